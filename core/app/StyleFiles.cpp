/*
 * Asks for a style file and returns its path, or an empty string when none was chosen.
 * ChooseStyleFile fills a request with translated texts, hands it to the current chooser and
 * checks the answer. Two small helpers derive a folder and trim text.
 */
#include "core/app/StyleFiles.h"

#include <QFileDialog>
#include <QFileInfo>

#include "core/app/Messages.h"
#include "core/settings/Localization.h"

namespace {

QString AskWithFileDialog(QWidget* parent, const TStyleFileRequest& request)
{
    QFileDialog dialog(parent, request.Title, request.Folder, request.Filter);
    dialog.setDefaultSuffix(request.Extension);
    dialog.setAcceptMode(request.Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(request.Save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().front();
}

// "Text styles (*.OTX)|*.OTX" as the stored filters write them, or already Qt's form.
QString QtFilter(const QString& filter)
{
    const QStringList parts = filter.split('|');
    // Without a '|' there is nothing to pair, and the text is passed on as it is.
    if (parts.size() < 2)
        return filter;
    QStringList filters;
    // A name that already shows its patterns in brackets is kept; "Styles|*.A;*.B" becomes "Styles
    // (*.A *.B)".
    for (int i = 0; i + 1 < parts.size(); i += 2)
        filters << (parts[i].contains('(') ? parts[i] : parts[i] + " (" + QString(parts[i + 1]).replace(';', ' ') + ")");
    return filters.join(";;");
}

} // namespace

TStyleFileChooser& StyleFileChooser()
{
    // Returned by reference, so a caller can assign another chooser and later requests open no
    // dialog.
    static TStyleFileChooser chooser = AskWithFileDialog;
    return chooser;
}

QString ChooseStyleFile(QWidget* parent, bool save, const char* titleKey, const char* filterKey,
                        const QString& extension, const std::string& folder)
{
    TStyleFileRequest request;
    request.Save = save;
    request.Title = QString::fromStdString(Translate(titleKey));
    request.Folder = QString::fromStdString(folder);
    request.Extension = extension;
    request.Filter = QtFilter(QString::fromStdString(Translate(filterKey)));
    const QString file = StyleFileChooser()(parent, request);
    if (file.isEmpty())
        return {};
    // Checked here too because a replaced chooser may return a path that does not exist; when
    // saving, a new name is normal.
    if (!save && !QFileInfo::exists(file)) {
        ShowErrorMessage("steFileNotFound", file.toStdString());
        return {};
    }
    return file;
}

// absolutePath leaves out the closing slash, so it is added: "C:/Styles/a.OTX" gives "C:/Styles/".
std::string FolderOf(const QString& file) { return QFileInfo(file).absolutePath().toStdString() + "/"; }

QString TrimTrailingControlChars(const QString& text)
{
    qsizetype n = text.size();
    // Cuts codes 0 to 31 from the end only: "Name\r\n" becomes "Name", while spaces and inner
    // control characters stay. Text made of nothing else becomes empty.
    while (n > 0 && text[n - 1].unicode() <= 31)
        --n;
    return text.left(n);
}
