/*
 * Runs a selected editor operation over and over against the main window, and reads out a few
 * figures on request. The constructor builds the tabs and wires the buttons and the timer to the
 * handlers below. Start arms the timer; from then on a tick counts itself, looks up the selected
 * test and calls into the main window. Load and Random are replaceable functions whose defaults
 * the constructor sets, so a caller can swap either one without touching the tick.
 */
#include "editor/QSStart.h"

#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QFormLayout>

#include <sys/sysinfo.h>

#include <cmath>
#include <random>

#include "core/document/MapDocumentFlows.h"
#include "core/graphics/MapView.h"
#include "base/RangeError.h"
#include "editor/EditingSeam.h"
#include "editor/FileCommands.h"
#include "editor/MainForm.h"

TMemoryFigures ReadMemoryFigures()
{
    struct sysinfo info {};
    TMemoryFigures m;
    // On failure the figures keep their zero defaults, so the caller sees 0 in all four and gets
    // no error.
    if (sysinfo(&info) != 0)
        return m;
    // sysinfo counts in blocks of mem_unit bytes: 1000 free blocks of 4096 come out as 4096000
    // bytes. A unit of 0 is taken as 1, since multiplying by it would wipe out the counts.
    const uint64_t unit = info.mem_unit ? info.mem_unit : 1;
    m.PhysicalFree = uint64_t(info.freeram) * unit;
    m.PhysicalTotal = uint64_t(info.totalram) * unit;
    m.VirtualFree = (uint64_t(info.freeram) + info.freeswap) * unit;
    m.VirtualTotal = (uint64_t(info.totalram) + info.totalswap) * unit;
    return m;
}

std::string QSTestPicturePath() { return QDir(QDir::tempPath()).filePath("Karte1.TIF").toStdString(); }

// The main window is the Qt parent, which deletes this dialog with itself, and also the reference
// that the handlers work on.
TQSForm::TQSForm(TOrmelindMainForm& mainForm) : QDialog(&mainForm), main_(mainForm)
{
    setObjectName("QSForm");
    setWindowTitle("QS");
    auto* tabs = new QTabWidget(this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs);

    auto* test = new QWidget;
    auto* t = new QVBoxLayout(test);
    t->addWidget(new QLabel("Test:"));
    TestBox = new QListWidget;
    TestBox->setObjectName("TestBox");
    TestBox->addItems({"Zoom", "Arrange", "Load"});
    t->addWidget(TestBox);
    StartButton = new QPushButton("Start");
    StopButton = new QPushButton("Stop");
    CounterLabel = new QLabel("0");
    CounterLabel->setAlignment(Qt::AlignRight);
    t->addWidget(StartButton);
    t->addWidget(StopButton);
    t->addWidget(CounterLabel);
    tabs->addTab(test, "Test");

    auto* debug = new QWidget;
    auto* d = new QVBoxLayout(debug);
    Label2 = new QLabel("DebugText");
    auto* button2 = new QPushButton("Refresh");
    d->addWidget(Label2);
    d->addWidget(button2);
    tabs->addTab(debug, "Debug");

    auto* memory = new QWidget;
    auto* m = new QFormLayout(memory);
    const char* captions[4] = {"Phys. Frei:", "Phys. Gesamt:", "Virt. Frei:", "Virt. Gesamt:"};
    for (int i = 0; i < 4; ++i) {
        MemoryLabels[i] = new QLabel("Bytes");
        m->addRow(captions[i], MemoryLabels[i]);
    }
    auto* button1 = new QPushButton("Refresh");
    m->addRow(button1);
    tabs->addTab(memory, "Memory");

    Timer = new QTimer(this);
    connect(Timer, &QTimer::timeout, this, [this] { TimerTimer(); });
    connect(StartButton, &QPushButton::clicked, this, [this] { StartButtonClick(); });
    connect(StopButton, &QPushButton::clicked, this, [this] { StopButtonClick(); });
    connect(button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(button1, &QPushButton::clicked, this, [this] { Button1Click(); });

    // The engine is static, so it is seeded once per process and carries on its sequence when the
    // window is made again.
    Random = [] {
        static std::mt19937 engine{std::random_device{}()};
        return std::uniform_real_distribution<double>(0.0, 1.0)(engine);
    };
    // The main window's test load: the document beside the picture, opened and
    // shown as any open does (a missing one says so, and the map stays).
    Load = [this](const std::string& picturePath) {
        std::string path = picturePath;
        if (LoadMapDocumentFile(path))
            ShowLoadedMap(main_, path, true);
    };
}

void TQSForm::StartButtonClick()
{
    const QListWidgetItem* item = TestBox->currentItem();
    if (!item)
        return;
    // The interval is settled here and not at the tick: selecting another test while the timer
    // runs changes the operation but keeps the old pace until Start is pressed again.
    Timer->setInterval(item->text() == "Load" ? 10000 : 2000);
    Timer->start();
    Counter = 0;
    CounterLabel->setText("0");
}

void TQSForm::StopButtonClick()
{
    if (TestBox->currentItem())
        Timer->stop();
}

void TQSForm::TimerTimer()
{
    ++Counter;
    CounterLabel->setText(QString::number(Counter));
    // Looked up afresh at each tick and after the counting, so a tick without a selected test
    // still counts.
    const QListWidgetItem* item = TestBox->currentItem();
    if (!item)
        return;
    const QString test = item->text();
    if (test == "Zoom") {
        // f lies in [1, 5). With Random() at 0.5 it is 3: a zoom above 100 % goes to 33, any other
        // goes to 300. Dividing in one case and multiplying in the other makes the view swing
        // between small and large.
        const double f = Random() * 4 + 1;
        if (main_.MapImage().ZoomPercent() > 100)
            main_.ZoomSet(checked::Round(100 / f));
        else
            main_.ZoomSet(checked::Round(f * 100));
    } else if (test == "Arrange") {
        editing::Arrange(main_.MapImage(), editing::TArrange::ToBack);
        main_.MapImageCopy().AssignFlattened(main_.MapImage());
    } else if (test == "Load") {
        if (Load)
            Load(QSTestPicturePath());
    }
}

void TQSForm::Button2Click() { Label2->setText(QString::number(main_.GetCurrentPathID())); }

void TQSForm::Button1Click()
{
    const TMemoryFigures m = ReadMemoryFigures();
    // The order must match the captions in the constructor, because label and value are paired by
    // index alone.
    const uint64_t values[4] = {m.PhysicalFree, m.PhysicalTotal, m.VirtualFree, m.VirtualTotal};
    for (int i = 0; i < 4; ++i)
        MemoryLabels[i]->setText(QString::number(values[i]));
}
