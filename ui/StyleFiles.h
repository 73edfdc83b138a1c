#pragma once
// Choosing style files (".OTX", ".OSY", ...) from the style dialogs: the file
// dialogs and the messages around loading and saving. Tests replace the chooser.
#include <QString>

#include <functional>
#include <string>

class QWidget;

struct TStyleFileRequest {
    bool Save = false;
    QString Title;       // translated
    QString Folder;      // initial folder
    QString Extension;   // default extension without the dot, "OTX"
    QString Filter;      // translated name filter
    bool Picture = false;  // a picture to open: the dialog with a preview
};

// Returns the chosen file, or an empty text when the user cancelled. The default
// asks with Qt's file dialogs, which ask before replacing an existing file.
using TStyleFileChooser = std::function<QString(QWidget* parent, const TStyleFileRequest& request)>;
TStyleFileChooser& StyleFileChooser();

// Asks for a style file to load or save (titles and filter given as "ste" keys).
// A file to load that does not exist is reported ("steFileNotFound") and gives an
// empty text.
QString ChooseStyleFile(QWidget* parent, bool save, const char* titleKey, const char* filterKey,
                        const QString& extension, const std::string& folder);
// Asks for a picture file to open (the picture dialog with its preview and the
// filters of every picture format the program reads); a chosen file that does not
// exist is reported and gives an empty text.
QString ChoosePictureFile(QWidget* parent, const char* titleKey, const std::string& folder);
// The name filters of the picture open dialog, all picture files first.
QString PictureFileFilter();

// The file's folder with a closing "/", as the templates folders are kept.
std::string FolderOf(const QString& file);

// The text without the characters of codes 31 and less at its end.
QString TrimTrailingControlChars(const QString& text);
