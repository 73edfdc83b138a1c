/*
 * Asks the user for a style or picture file and checks the answer before a dialog uses it.
 * ChooseStyleFile and ChoosePictureFile fill a request with translated texts and pass it to the
 * function held by StyleFileChooser, by default AskWithFileDialog. An empty text means that there
 * is nothing to load or save, whether the user cancelled or the file was missing, so callers
 * simply stop on it.
 */
#include "ui/StyleFiles.h"
#include "platform/FileFilters.h"

#include <QFileDialog>
#include <QFileInfo>

#include "core/services/Messages.h"
#include "core/settings/Localization.h"
#include "platform/widgets/ImageDialogs.h"

namespace {

QString AskWithFileDialog(QWidget* parent, const TStyleFileRequest& request)
{
    // A picture request is for opening, so Save and Extension are not looked at on this path.
    if (request.Picture) {
        TOpenImageDialog dialog(parent);
        dialog.setWindowTitle(request.Title);
        dialog.setDirectory(request.Folder);
        dialog.setNameFilter(request.Filter);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return {};
        return dialog.selectedFiles().front();
    }
    QFileDialog dialog(parent, request.Title, request.Folder, request.Filter);
    // Qt appends this to a name typed without a suffix: "town" becomes "town.OTX" for the
    // extension "OTX".
    dialog.setDefaultSuffix(request.Extension);
    dialog.setAcceptMode(request.Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // AnyFile accepts the name of a file that is yet to be created; ExistingFile would refuse it.
    dialog.setFileMode(request.Save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().front();
}

// "Text styles (*.OTX)|*.OTX" as the stored filters write them, or already Qt's form.
QString QtFilter(const QString& filter)
{
    return platform::FileDialogFilter(filter);
}

} // namespace

TStyleFileChooser& StyleFileChooser()
{
    // Made at the first call and handed out by reference, so assigning to the result changes the
    // chooser for later calls too.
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
    // Tested before the existence check, or a cancelled dialog would be reported as a missing
    // file.
    if (file.isEmpty())
        return {};
    // A file to save may be new, so this is for loading alone. It also covers a chooser that does
    // not check for itself.
    if (!save && !QFileInfo::exists(file)) {
        ShowErrorMessage("steFileNotFound", file.toStdString());
        return {};
    }
    return file;
}

QString PictureFileFilter()
{
    static const char* const formats[][2] = {
        {"TIFF", "*.tif *.tiff"}, {"GIF", "*.gif"}, {"JPEG", "*.jpg *.jpeg"}, {"PCX", "*.pcx"}, {"BMP", "*.bmp"},
        {"ICO", "*.ico"}, {"PNG", "*.png"}, {"WMF", "*.wmf"}, {"EMF", "*.emf"}, {"TGA", "*.tga"},
        {"Portable Pixmap", "*.pxm *.pbm *.pgm *.ppm"}, {"JPEG 2000", "*.jp2"}, {"JPEG 2000 code stream", "*.j2k *.j2c"},
    };
    QStringList all;
    QStringList filters;
    for (const auto& f : formats) {
        all << QString(f[1]);
        filters << QString("%1 (%2)").arg(f[0], f[1]);
    }
    // Goes in after the loop because it needs the patterns of the whole table. A single entry
    // reads "TIFF (*.tif *.tiff)", and ";;" is what Qt expects between entries.
    filters.prepend(QString("%1 (%2)").arg(QString::fromStdString(Translate("steAllPictureFiles")), all.join(' ')));
    return filters.join(";;");
}

QString ChoosePictureFile(QWidget* parent, const char* titleKey, const std::string& folder)
{
    TStyleFileRequest request;
    request.Picture = true;
    request.Title = QString::fromStdString(Translate(titleKey));
    request.Folder = QString::fromStdString(folder);
    request.Filter = PictureFileFilter();
    const QString file = StyleFileChooser()(parent, request);
    if (file.isEmpty())
        return {};
    if (!QFileInfo::exists(file)) {
        ShowErrorMessage("steFileNotFound", file.toStdString());
        return {};
    }
    return file;
}

// "/art/star.OSY" gives "/art/"; a relative name is first resolved against the current directory.
std::string FolderOf(const QString& file) { return QFileInfo(file).absolutePath().toStdString() + "/"; }

// Stops at the first character above 31 from the end: "ab\r\n" goes from length 4 to 2. A closing
// space (32) and control characters further inside stay, and a text of nothing but control
// characters becomes empty.
QString TrimTrailingControlChars(const QString& text)
{
    qsizetype n = text.size();
    while (n > 0 && text[n - 1].unicode() <= 31)
        --n;
    return text.left(n);
}
