#pragma once
// File > Print: the flattened map on one page. The user picks the printer,
// then fits the map to the printable area or prints it at its size in printer
// pixels, portrait or landscape, centred or not, with a preview of the page.
// Preview and print place the map by the same rectangle on the printable area.
#include <QDialog>
#include <QImage>
#include <QRect>
#include <QSize>

#include <functional>
#include <memory>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QPrinter;

class TRGImage;

struct TPrintOptions {
    bool OriginalSize = false;
    bool Landscape = false;
    bool Centered = true;
};

// The map's rectangle in printer pixels from the printable area's top left:
// fitted keeping its proportions, or one map pixel a printer pixel; centred in
// the area or at its top left. At original size a map larger than the area
// reaches past it (the print shows its middle when centred).
QRect MapRectOnPage(QSize map, QSize page, const TPrintOptions& options);

// The preview of a page: the paper's rectangle in a preview raster of the
// given size, and the map's rectangle on it (not yet cut to the paper).
struct TPreviewLayout {
    QRect Paper;
    QRect Map;
};
TPreviewLayout PreviewLayout(QSize preview, QSize page, QSize map, const TPrintOptions& options);

// The options window.
class TDruckFenster : public QDialog {
    Q_OBJECT
public:
    explicit TDruckFenster(QWidget* parent = nullptr);
    ~TDruckFenster() override;

    TPrintOptions Options() const;
    void SetOptions(const TPrintOptions& options);
    // The map and the printer the preview shows.
    void Prepare(const TRGImage& map, QPrinter& printer);
    void UpdatePrintPreview();
    // The preview as shown.
    QImage PreviewImage() const;

    QButtonGroup* GroessenGroup = nullptr;
    QButtonGroup* AusrichtungGroup = nullptr;
    QCheckBox* ZentriertBox = nullptr;
    QLabel* VorschauRGImage = nullptr;
    static constexpr int PreviewSize = 220;

private:
    QPrinter* printer_ = nullptr;
    QImage source_;   // the map reduced to about twice the preview's size
    QSize mapSize_;
};

// What printing asks of the user, replaceable by tests: the system print
// dialog and the options window (true for OK).
struct TPrintHooks {
    std::function<bool(QPrinter&)> PrintDialog;
    std::function<bool(TDruckFenster&)> OptionsDialog;
};
TPrintHooks& PrintHooks();
// The printer of the running program (its options kept between prints).
QPrinter& ProgramPrinter();

// The whole command on the flattened map; false when nothing was printed.
bool PrintMap(const TRGImage& map, QWidget* parent);
// Prints the map on the printer's open page with the options.
void PrintJob(const TRGImage& map, QPrinter& printer, const TPrintOptions& options);
