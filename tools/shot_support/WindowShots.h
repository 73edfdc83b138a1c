#pragma once
// The pictures a development program takes of the program's windows (run under a
// display server): each is saved as NAME.png in one folder, and a line per picture
// says whether it was saved.
#include <QString>

#include <functional>

class QDialog;
class QWidget;

class TWindowShots {
public:
    // tool names the program in its report lines; folder is made when missing.
    TWindowShots(const char* tool, const char* folder);

    const QString& Folder() const { return folder_; }
    // True once any picture could not be saved.
    bool Failed() const { return failed_; }

    // The window as it draws itself.
    bool Grab(QWidget* window, const QString& name);
    // The screen, or only the part under the window's frame (title bar included).
    bool GrabScreen(const QString& name, QWidget* frameOf = nullptr);
    // Runs run (which shows the dialog modally); once the dialog shows, steps run,
    // its picture is taken and it is closed with Cancel.
    void Shoot(QDialog& dialog, const QString& name, const std::function<void()>& run,
               const std::function<void()>& steps = {}, int delayMs = 300);

private:
    bool Save(const class QPixmap& shot, const QString& name);

    const char* tool_;
    QString folder_;
    bool failed_ = false;
};
