#pragma once
// The studio's information window: its picture above an OK button. Without the
// button it is the splash screen of the start-up; with it the modal about box,
// kept for the next time it is asked for.
#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;

class TProgramInfoForm : public QDialog {
    Q_OBJECT
public:
    explicit TProgramInfoForm(QWidget* parent = nullptr);
    QFrame* Panel;
    QLabel* Image;
    QPushButton* OKButton;
};

// The window of the running studio; null while none exists.
TProgramInfoForm* ProgramInfoForm();
// Creates the window (owned by the main window when there is one), sets its
// caption and localises it.
void CreateInfoWindow(const char* caption);
void FreeInfoWindow();
void ShowSplash();
void HideSplash();
// asAboutBox: modal with the OK button, centred on the main window; else the
// splash without the button, centred on the screen, shown without waiting.
void ShowInfo(bool asAboutBox);
