#pragma once
// The studio's file dialogs behind one interface: the program shows Qt's
// dialogs (the map dialog with the preview of a map document's picture),
// tests answer them. The three dialogs of the studio (choose a map, open an
// animation, save an animation) are asked through TFileModule.
#include <string>

class QWidget;

// What a file dialog is asked: its title, the folder it opens in, the file
// name it presets, its filter ("Text|*.EXT|Other|*.A;*.B"), and whether it
// previews the picture of a chosen map document.
struct TFileDialogRequest {
    std::string Title;
    std::string Folder;
    std::string FileName;
    std::string Filter;
    bool MapPreview = false;
};

class TFileDialogs {
public:
    virtual ~TFileDialogs() = default;
    // The chosen file, or empty when the user cancelled.
    virtual std::string ChooseOpenFile(const TFileDialogRequest& request) = 0;
    // The chosen name as typed (the caller adds a missing extension and asks
    // before replacing a file), or empty when the user cancelled.
    virtual std::string ChooseSaveFile(const TFileDialogRequest& request) = 0;
};

// Qt's dialogs, not the desktop's own, over the parent window.
class TQtFileDialogs : public TFileDialogs {
public:
    explicit TQtFileDialogs(QWidget* parent = nullptr) : Parent(parent) {}
    std::string ChooseOpenFile(const TFileDialogRequest& request) override;
    std::string ChooseSaveFile(const TFileDialogRequest& request) override;
    QWidget* Parent;
};

// "Text|*.a;*.b|Other|*.c" as Qt's "Text (*.a *.A *.b *.B);;Other (*.c *.C)": each
// pattern in both letter cases, as file names are matched without regard to case.
std::string QtDialogFilter(const std::string& filter);
