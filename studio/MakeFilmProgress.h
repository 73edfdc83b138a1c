#pragma once
// The window shown while a film is made: the progress with its percentage,
// the task, and Cancel (the film loop asks before it stops).
#include <QDialog>
#include <QPointer>

#include <string>

class QLabel;
class QProgressBar;
class QPushButton;
class TAnimationAction;
struct TFilmTarget;

class TMakeFilmProgressForm : public QDialog {
    Q_OBJECT
public:
    // The window the film is made from; the form is deleted with it.
    explicit TMakeFilmProgressForm(QWidget* owner = nullptr);

    // Clears the run's flags, shows the window (not modal) with the run's
    // progress, runs the target's film loop and hides the window again; the
    // loop's result. Cancel sets the run's Cancelled (the loop asks first).
    bool Run(const TFilmTarget& target);
    // The film's task and a step's text (the map drawing's progress).
    void ShowTask(const std::string& text);
    void ShowProgress(int percent, const std::string& text);

    QProgressBar* ProgressBar;
    QLabel* TaskLabel;
    QPushButton* CancelButton;

private:
    TAnimationAction* action_ = nullptr;
    QPointer<QWidget> owner_;
};
