#pragma once
// The small progress windows of the object import and export and of the map
// documents: a caption, a progress bar and (for most) a Cancel button. They
// are windows of their own, never children of the main window, so that the
// main window can be disabled while they show and their Cancel still works;
// they appear centred on the main window with a fixed border.
#include <QDialog>

class QProgressBar;
class QPushButton;

class TProgressForm : public QDialog {
    Q_OBJECT
public:
    // Result of the dialog when Cancel was clicked.
    static constexpr int CancelResult = 2;

    TProgressForm(const char* objectName, const char* caption, bool withCancel, bool staysOnTop,
                  QWidget* mainWindow);

    // Centred on the main window (the active window when there is none), shown, not modal.
    void ShowCentred();

    QProgressBar* ProgressBar;
    QPushButton* CancelButton = nullptr;   // "ste&Cancel": Cancelled, and the result 2
    bool Cancelled = false;
    QWidget* MainWindow;
};
