/*
 * Repeats one chosen operation of the main window on a timer, for long unattended runs. The start
 * button sets the interval for the entry picked in TestBox and clears both counters; each timeout
 * then counts, shows the count and calls the host, unless the workflow reports a render. The box
 * is read again at every tick, so a change during a run switches the operation but keeps the old
 * interval until the next start. The shortcut action is built separately and just shows the form.
 */
#include "studio/QSStudioForm.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QFormLayout>

#include "studio/WorkFlow.h"

std::string QSTestAnimationPath(int32_t n)
{
    // The second remainder keeps negative numbers in 0..1: for n = -3 the first gives -1, adding 2
    // gives 1, so the file is Animation1.OLA.
    const int32_t which = ((n % 2) + 2) % 2;
    return QDir(QDir::tempPath()).filePath(QString("Animation%1.OLA").arg(which)).toStdString();
}

TQSStudioForm::TQSStudioForm(TQSStudioHost& host, TWorkFlowManager& workFlow, QWidget* parent)
    : QDialog(parent), host_(host), workFlow_(workFlow)
{
    setObjectName("QSStudioForm");
    setWindowTitle("QS");
    setGeometry(725, 0, 299, 148);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName("PageControl1");
    layout->addWidget(PageControl1);

    auto* test = new QWidget;
    test->setObjectName("TabSheet1");
    auto* t = new QFormLayout(test);
    TestBox = new QComboBox;
    TestBox->setObjectName("TestBox");
    TestBox->addItems({"Load", "MakeFlash", "Refresh"});
    // Filling the box selects its first entry; -1 undoes that, so Start and Stop do nothing until
    // an operation is picked.
    TestBox->setCurrentIndex(-1);
    t->addRow("Test:", TestBox);
    StartButton = new QPushButton("Start");
    StartButton->setObjectName("StartButton");
    StopButton = new QPushButton("Stop");
    StopButton->setObjectName("StopButton");
    CounterLabel = new QLabel("0");
    CounterLabel->setObjectName("CounterLabel");
    CounterLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* row = new QHBoxLayout;
    row->addWidget(StartButton);
    row->addWidget(StopButton);
    row->addWidget(CounterLabel, 1);
    t->addRow(row);
    PageControl1->addTab(test, "Test");

    auto* debug = new QWidget;
    debug->setObjectName("TabSheet2");
    auto* d = new QVBoxLayout(debug);
    d->addWidget(new QLabel("DebugText"));
    d->addWidget(new QPushButton("Refresh"));
    PageControl1->addTab(debug, "Debug");

    auto* memory = new QWidget;
    memory->setObjectName("TabSheet3");
    auto* m = new QFormLayout(memory);
    for (const char* caption : {"Phys. Frei:", "Phys. Gesamt:", "Virt. Frei:", "Virt. Gesamt:"})
        m->addRow(caption, new QLabel("Bytes"));
    m->addRow(new QPushButton("Refresh"));
    PageControl1->addTab(memory, "Memory");

    Timer = new QTimer(this);
    Timer->setInterval(10000);
    connect(Timer, &QTimer::timeout, this, &TQSStudioForm::TimerTimer);
    connect(StartButton, &QPushButton::clicked, this, &TQSStudioForm::StartButtonClick);
    connect(StopButton, &QPushButton::clicked, this, &TQSStudioForm::StopButtonClick);
}

void TQSStudioForm::ShowCounter() { CounterLabel->setText(QString::number(Counter)); }

// Starting a running QTimer restarts its period, so a second Start gives a full interval before
// the next tick.
void TQSStudioForm::StartTimer(int interval)
{
    Timer->setInterval(interval);
    Timer->start();
    Counter = 0;
    Skipped = 0;
    ShowCounter();
}

void TQSStudioForm::StartButtonClick()
{
    switch (TestBox->currentIndex()) {
    case 0:
    case 2:
        StartTimer(10000);
        break;
    case 1:
        StartTimer(20000);
        break;
    default:
        break;
    }
}

void TQSStudioForm::StopButtonClick()
{
    if (TestBox->currentIndex() >= 0)
        Timer->stop();
}

void TQSStudioForm::TimerTimer()
{
    // Skipped ticks count too. As the load uses Counter for its file, ticks 1 and 3 open the same
    // document when tick 2 falls into a render.
    ++Counter;
    ShowCounter();
    // A tick that arrives while a film or the preview renders (their progress
    // lets messages through) would swap or reload the document under them.
    if (workFlow_.Rendering || workFlow_.PreviewBusy) {
        ++Skipped;
        return;
    }
    switch (TestBox->currentIndex()) {
    case 0:
        host_.LoadTestAnimation(Counter);
        break;
    case 1:
        host_.MakeFilmSilently();
        break;
    case 2:
        host_.RefreshFromTest();
        break;
    default:
        break;
    }
}

QAction* AddQSShortcut(QWidget& mainWindow, TQSStudioForm& form)
{
    auto* action = new QAction("QS", &mainWindow);
    action->setObjectName("QSMenu");
    action->setShortcut(QKeySequence("Ctrl+Alt+Shift+Q"));
    action->setShortcutContext(Qt::ApplicationShortcut);
    // With the form as context object Qt drops the connection when the form is destroyed, so the
    // captured reference is not used after that.
    QObject::connect(action, &QAction::triggered, &form, [&form] {
        form.show();
        form.raise();
    });
    // Adding the action to the widget itself is enough to arm the shortcut; no menu has to show
    // it.
    mainWindow.addAction(action);
    return action;
}
