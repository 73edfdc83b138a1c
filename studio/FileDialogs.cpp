/*
 * Shows Qt's file dialogs for the studio and turns the program's filter text into the form Qt
 * expects. ChooseOpenFile and ChooseSaveFile build a dialog on the stack, let Prepare fill it from
 * the request, and hand it to Chosen, which runs it and returns one file name or an empty string.
 * A request with MapPreview set takes its own path, with a picture preview.
 */
#include "studio/FileDialogs.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QStringList>

#include <exception>
#include <memory>

#include "core/graphics/MapPictureLookup.h"
#include "core/graphics/PictureFiles.h"
#include "core/graphics/RasterImage.h"
#include "core/settings/Localization.h"
#include "platform/widgets/ImageDialogs.h"

namespace {
QString Q(const std::string& s) { return QString::fromStdString(s); }

void Prepare(QFileDialog& dialog, const TFileDialogRequest& request)
{
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setWindowTitle(Q(request.Title));
    if (!request.Folder.empty())
        dialog.setDirectory(Q(request.Folder));
    const QString filter = Q(QtDialogFilter(request.Filter));
    if (!filter.isEmpty())
        dialog.setNameFilters(filter.split(";;"));
    // Set after the folder, so that a name without a path is looked for there.
    if (!request.FileName.empty())
        dialog.selectFile(Q(request.FileName));
}

std::string Chosen(QFileDialog& dialog)
{
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first().toStdString();
}
} // namespace

std::string QtDialogFilter(const std::string& filter)
{
    const QStringList parts = Q(filter).split('|');
    QStringList filters;
    // Parts go in pairs of text and patterns; a last part without a partner is dropped, and an
    // empty filter gives an empty result. "Animation (*.OLA)|*.OLA" becomes "Animation (*.OLA
    // *.ola)", the upper-case form being there already.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns;
        for (const QString& pattern : parts[i + 1].split(';', Qt::SkipEmptyParts)) {
            patterns << pattern;
            for (const QString& other : {pattern.toLower(), pattern.toUpper()})
                if (!patterns.contains(other))
                    patterns << other;
        }
        QString text = parts[i];
        // The text names the patterns already ("Animation (*.OLA)"): they go once.
        const qsizetype open = text.lastIndexOf(" (");
        // A text that begins with the bracket is kept, as cutting it would leave nothing to show.
        if (open > 0 && text.endsWith(')'))
            text.truncate(open);
        filters << text + " (" + patterns.join(' ') + ")";
    }
    return filters.join(";;").toStdString();
}

std::string TQtFileDialogs::ChooseOpenFile(const TFileDialogRequest& request)
{
    if (request.MapPreview) {
        TOpenImageDialog dialog(Parent);
        // As the editor's map dialog: only the preview switch (with its text)
        // and the picture's size are shown, and the picture is read by our own
        // readers, which know every map picture type.
        dialog.CustomStyle = true;
        dialog.MapStyle = true;
        dialog.MapPictureLookup = [](const QString& file) { return FindMapPicture(file); };
        dialog.PreviewCheck->setText(Q(Translate("stePreview")));
        dialog.PreviewLoader = [](const QString& file) {
            try {
                const std::unique_ptr<TRG> picture = ReadPictureFile(file);
                // The copy owns its pixels, as picture is destroyed when the loader returns.
                return picture ? picture->ReadOnlyImage().copy() : QImage();
            } catch (const std::exception&) {
                // A picture that cannot be read gives a null image, so the error does not run
                // through Qt's event handling.
                return QImage();
            }
        };
        Prepare(dialog, request);
        return Chosen(dialog);
    }
    QFileDialog dialog(Parent);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    Prepare(dialog, request);
    return Chosen(dialog);
}

std::string TQtFileDialogs::ChooseSaveFile(const TFileDialogRequest& request)
{
    QFileDialog dialog(Parent);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // Qt would ask about the name as typed, before the caller has added a missing extension.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    Prepare(dialog, request);
    return Chosen(dialog);
}
