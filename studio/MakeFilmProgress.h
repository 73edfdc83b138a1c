#pragma once
// The window shown while a film is made: the progress with its percentage,
// the task, and Cancel (the film loop asks before it stops).
#include <QDialog>

#include <string>

class QLabel;
class QProgressBar;
class QPushButton;
struct TFilmTarget;

class TMakeFilmProgressForm : public QDialog {
    Q_OBJECT
public:
    explicit TMakeFilmProgressForm(QWidget* parent = nullptr);

    // Shows the window (not modal), runs the target's film loop and hides the
    // window again; the loop's result.
    bool Run(const TFilmTarget& target);
    // The film's task (set by the loop) and the current step's text.
    void ShowTask(const std::string& text);
    void ShowProgress(int percent, const std::string& text);
    // Lets the window take its clicks while the loop runs.
    void ProcessMessages();

    std::string TaskText;
    // Cancel was pressed since the loop last looked; the loop clears it.
    bool Cancelled = false;

    QProgressBar* ProgressBar;
    QLabel* TaskLabel;
    QPushButton* CancelButton;
};
