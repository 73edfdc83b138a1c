#pragma once
// A small window for the studio's developers: a timer repeats one operation of
// the main window (loading two test documents in turn, making a film with the
// stored settings, refreshing the map) for endurance runs. Only a hidden
// shortcut of the main window (Ctrl+Alt+Shift+Q) shows it; its texts are fixed.
#include <QDialog>

#include <cstdint>
#include <string>

class QAction;
class QComboBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QTimer;
class TWorkFlowManager;

// What the window runs on the main window.
class TQSStudioHost {
public:
    virtual ~TQSStudioHost() = default;
    // Opens QSTestAnimationPath(n) like an opened document.
    virtual void LoadTestAnimation(int32_t n) = 0;
    // The film of the current document with its stored settings, without questions.
    virtual void MakeFilmSilently() = 0;
    // The Refresh command.
    virtual void RefreshFromTest() = 0;
};

// "Animation0.OLA" or "Animation1.OLA" (n mod 2) in the temporary folder.
std::string QSTestAnimationPath(int32_t n);

class TQSStudioForm : public QDialog {
    Q_OBJECT
public:
    // The operations are skipped while the workflow reports a render (a film
    // frame or the preview), so that no document is swapped under it.
    TQSStudioForm(TQSStudioHost& host, TWorkFlowManager& workFlow, QWidget* parent = nullptr);

    void ShowCounter();
    void StartTimer(int interval);
    void StartButtonClick();
    void StopButtonClick();
    void TimerTimer();

    QTabWidget* PageControl1;
    QComboBox* TestBox;
    QPushButton* StartButton;
    QPushButton* StopButton;
    QLabel* CounterLabel;
    QTimer* Timer;
    int32_t Counter = 0;
    // Ticks whose operation was skipped because a render ran.
    int32_t Skipped = 0;

private:
    TQSStudioHost& host_;
    TWorkFlowManager& workFlow_;
};

// The main window's invisible "QS" item: the shortcut shows and raises the form.
QAction* AddQSShortcut(QWidget& mainWindow, TQSStudioForm& form);
