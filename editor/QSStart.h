#pragma once
// A small window for the editor's developers: it repeats an editor operation on
// a timer (zooming, arranging, loading a document) to stress the map view,
// the stacking store and document loading, shows the ID of the path being
// edited, and the machine's memory figures. Only a hidden shortcut opens it.
#include <QDialog>

#include <cstdint>
#include <functional>
#include <string>

class QLabel;
class QListWidget;
class QPushButton;
class QTimer;
class TOrmelindMainForm;

// The machine's memory in bytes: free and total physical, free and total virtual (swap included).
struct TMemoryFigures {
    uint64_t PhysicalFree = 0;
    uint64_t PhysicalTotal = 0;
    uint64_t VirtualFree = 0;
    uint64_t VirtualTotal = 0;
};
TMemoryFigures ReadMemoryFigures();

// The document the load test opens: "Karte1.TIF" in the temporary folder.
std::string QSTestPicturePath();

class TQSForm : public QDialog {
    Q_OBJECT
public:
    explicit TQSForm(TOrmelindMainForm& mainForm);

    void StartButtonClick();
    void StopButtonClick();
    void TimerTimer();
    void Button2Click();
    void Button1Click();

    QListWidget* TestBox = nullptr;
    QPushButton* StartButton = nullptr;
    QPushButton* StopButton = nullptr;
    QLabel* CounterLabel = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* MemoryLabels[4] = {};
    QTimer* Timer = nullptr;
    int32_t Counter = 0;
    // The load test's document loader; the default opens the document beside
    // the picture and shows it.
    std::function<void(const std::string& picturePath)> Load;
    // The random source of the zoom test, [0, 1).
    std::function<double()> Random;

private:
    TOrmelindMainForm& main_;
};
