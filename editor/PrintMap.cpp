/*
 * Places the flattened map on a printer page, previews the result in an options window and prints
 * it. PrintMap leads the flow: it lets the user choose the printer, fills a TDruckFenster through
 * SetOptions, Prepare and UpdatePrintPreview in that order, reads the options back after OK and
 * hands them to PrintJob. MapRectOnPage serves both preview and print, so the two agree on the
 * placement. Window and job work on the same printer, whose orientation has to be set before its
 * page size is read.
 */
#include "editor/PrintMap.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cmath>
#include <exception>

#include "core/services/AppServices.h"
#include "core/services/Help.h"
#include "ui/HelpKey.h"
#include "core/services/Messages.h"
#include "core/document/MapDocumentFlows.h"
#include "core/graphics/MapView.h"
#include "core/graphics/RasterQImage.h"
#include "core/settings/Folders.h"
#include "ui/LocalizeForm.h"
#include "platform/MessageBoxes.h"
#include "base/RangeError.h"

namespace {

// The Help button and the window's own help context use the same number, so both lead to one
// topic.
constexpr int PrintHelpContext = 30;

int Round(double v) { return checked::Round(v); }

// The printable area in printer pixels.
QSize PageSize(QPrinter& printer)
{
    // The result follows the orientation in the page layout, so read it after setPageOrientation,
    // not before.
    return printer.pageLayout().paintRectPixels(printer.resolution()).size();
}

} // namespace

QRect MapRectOnPage(QSize map, QSize page, const TPrintOptions& options)
{
    // An empty map or page gives an empty rectangle, which also keeps zero divisors out of the
    // ratios below.
    if (map.isEmpty() || page.isEmpty())
        return {};
    QSize size = map;
    // A page wider in proportion than the map limits it by height, otherwise by width. A 2000 x
    // 1000 map on a 1000 x 1000 page takes the second case and becomes 1000 x 500, at (0, 250)
    // when centred. The lower bound of 1 keeps a very thin map from rounding to nothing.
    if (!options.OriginalSize) {
        // Fitted, keeping the proportions.
        if (double(page.width()) / page.height() >= double(map.width()) / map.height())
            size = QSize(std::max(1, Round(double(map.width()) * page.height() / map.height())), page.height());
        else
            size = QSize(page.width(), std::max(1, Round(double(map.height()) * page.width() / map.width())));
    }
    QPoint at(0, 0);
    // At original size the offset can be negative: a 1200 x 800 map on a 1000 x 1000 page starts
    // at (-100, 100) and loses an equal strip on the left and right.
    if (options.Centered)
        at = QPoint(Round((page.width() - size.width()) / 2.0), Round((page.height() - size.height()) / 2.0));
    return QRect(at, size);
}

TPreviewLayout PreviewLayout(QSize preview, QSize page, QSize map, const TPrintOptions& options)
{
    TPreviewLayout layout;
    // Two pixels come off a side below, so 3 is the least that leaves any paper. Otherwise both
    // rectangles stay empty.
    if (page.isEmpty() || preview.width() < 3 || preview.height() < 3)
        return layout;
    // The paper's long side spans the preview less 2 pixels and the short side follows from the
    // ratio. In a 216 x 216 raster a 5000 x 8000 page gives r = 1.6 and a paper of 134 x 214 at
    // (41, 1). As r is at least 1, the short side fits a square raster too.
    const double r = double(std::max(page.width(), page.height())) / std::min(page.width(), page.height());
    int pw = 0, ph = 0;
    if (page.width() > page.height()) {
        pw = preview.width() - 2;
        ph = Round(pw / r);
    } else {
        ph = preview.height() - 2;
        pw = Round(ph / r);
    }
    layout.Paper = QRect(Round((preview.width() - pw) / 2.0), Round((preview.height() - ph) / 2.0), pw, ph);
    // The map's rectangle on the page, brought to the paper's scale.
    const QRect onPage = MapRectOnPage(map, page, options);
    const double sx = double(pw) / page.width(), sy = double(ph) / page.height();
    // The sides are at least 1 even for an empty map, which is why UpdatePrintPreview tests its
    // source image as well.
    layout.Map = QRect(layout.Paper.left() + Round(onPage.left() * sx), layout.Paper.top() + Round(onPage.top() * sy),
                       std::max(1, Round(onPage.width() * sx)), std::max(1, Round(onPage.height() * sy)));
    return layout;
}

TDruckFenster::TDruckFenster(QWidget* parent) : QDialog(parent)
{
    setObjectName("DruckFenster");
    setWindowTitle("stePrintMap");
    auto* layout = new QHBoxLayout(this);
    auto* previewBox = new QGroupBox("stePreview", this);
    auto* previewLayout = new QVBoxLayout(previewBox);
    VorschauRGImage = new QLabel(previewBox);
    VorschauRGImage->setFixedSize(PreviewSize, PreviewSize);
    VorschauRGImage->setStyleSheet("background: black");
    previewLayout->addWidget(VorschauRGImage);
    layout->addWidget(previewBox);

    auto* right = new QVBoxLayout;
    // Numbers the two buttons 0 and 1 in caption order; Options and SetOptions rely on 1 meaning
    // original size or landscape. idClicked answers clicks and not setChecked, so checking a
    // button from code does not redraw the preview.
    auto radioGroup = [&](const char* title, const char* first, const char* second) {
        auto* box = new QGroupBox(title, this);
        auto* boxLayout = new QVBoxLayout(box);
        auto* group = new QButtonGroup(box);
        int id = 0;
        for (const char* caption : {first, second}) {
            auto* button = new QRadioButton(caption, box);
            group->addButton(button, id++);
            boxLayout->addWidget(button);
        }
        group->button(0)->setChecked(true);
        right->addWidget(box);
        connect(group, &QButtonGroup::idClicked, this, [this] { UpdatePrintPreview(); });
        return group;
    };
    GroessenGroup = radioGroup("steSize", "steAdaptToPrintArea", "steOriginalSize");
    AusrichtungGroup = radioGroup("steJustification", "stePortrait", "steLandscape");
    ZentriertBox = new QCheckBox("steCentered", this);
    ZentriertBox->setChecked(true);
    connect(ZentriertBox, &QCheckBox::toggled, this, [this] { UpdatePrintPreview(); });
    right->addWidget(ZentriertBox);
    right->addStretch();
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton("ste&OK", QDialogButtonBox::AcceptRole);
    ok->setDefault(true);
    buttons->addButton("ste&Cancel", QDialogButtonBox::RejectRole);
    QPushButton* help = buttons->addButton("ste&Help", QDialogButtonBox::HelpRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this, [] { ShowHelpContext(PrintHelpContext); });
    right->addWidget(buttons);
    layout->addLayout(right);
    SetHelpContext(this, PrintHelpContext);
}

TDruckFenster::~TDruckFenster() = default;

TPrintOptions TDruckFenster::Options() const
{
    return {GroessenGroup->checkedId() == 1, AusrichtungGroup->checkedId() == 1, ZentriertBox->isChecked()};
}

void TDruckFenster::SetOptions(const TPrintOptions& options)
{
    // Unlike idClicked, toggled also fires on setChecked and would redraw here. The caller redraws
    // once with UpdatePrintPreview when everything is set.
    const QSignalBlocker block(ZentriertBox);
    GroessenGroup->button(options.OriginalSize ? 1 : 0)->setChecked(true);
    AusrichtungGroup->button(options.Landscape ? 1 : 0)->setChecked(true);
    ZentriertBox->setChecked(options.Centered);
}

// Keeps the printer's address, so the printer must outlive later redraws. The preview itself
// changes at the next UpdatePrintPreview.
void TDruckFenster::Prepare(const TRGImage& map, QPrinter& printer)
{
    BeginBusy();
    printer_ = &printer;
    const QImage image = RasterToQImage(map.Bitmap());
    // Taken before the scaling, because placement counts in full map pixels while source_ just
    // supplies the drawing.
    mapSize_ = image.size();
    // About twice the preview's size, so that option changes redraw quickly.
    const int side = 2 * PreviewSize;
    // The shorter side becomes 440 and the longer one follows: 4000 x 2000 turns into 880 x 440.
    source_ = image.isNull() ? QImage()
              : image.height() < image.width()
                  ? image.scaledToHeight(side, Qt::SmoothTransformation)
                  : image.scaledToWidth(side, Qt::SmoothTransformation);
    EndBusy();
}

void TDruckFenster::UpdatePrintPreview()
{
    const TPrintOptions options = Options();
    QImage raster(PreviewSize - 4, PreviewSize - 4, QImage::Format_RGB32);
    raster.fill(Qt::black);
    if (printer_) {
        // Turns the printer's page itself, so that PageSize in the next step returns the sides for
        // the chosen orientation.
        printer_->setPageOrientation(options.Landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
        const TPreviewLayout layout = PreviewLayout(raster.size(), PageSize(*printer_), mapSize_, options);
        // The painter ends with this block, before the raster is turned into a pixmap.
        QPainter painter(&raster);
        painter.fillRect(layout.Paper, Qt::white);
        if (!source_.isNull() && !layout.Map.isEmpty()) {
            // A map larger than the page is cut to the paper.
            painter.setClipRect(layout.Paper);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawImage(layout.Map, source_);
        }
    }
    VorschauRGImage->setPixmap(QPixmap::fromImage(raster));
    VorschauRGImage->setAlignment(Qt::AlignCenter);
}

QImage TDruckFenster::PreviewImage() const { return VorschauRGImage->pixmap().toImage(); }

TPrintHooks& PrintHooks()
{
    // A hook left empty makes PrintMap open the real dialog in its place.
    static TPrintHooks hooks;
    return hooks;
}

QPrinter& ProgramPrinter()
{
    static QPrinter printer(QPrinter::HighResolution);
    return printer;
}

// Takes the orientation as the printer has it, so the caller sets that first. A failed start or
// end is thrown for PrintMap to report.
void PrintJob(const TRGImage& map, QPrinter& printer, const TPrintOptions& options)
{
    const QImage image = RasterToQImage(map.Bitmap());
    const QRect target = MapRectOnPage(image.size(), PageSize(printer), options);
    QPainter painter;
    if (!painter.begin(&printer))
        throw std::runtime_error("the print job could not be started");
    // The painter's origin is the printable area's top left; what lies past
    // the area is cut off.
    painter.setClipRect(QRect(QPoint(0, 0), PageSize(printer)));
    // A fitted map is resampled and gains from smoothing; at original size each map pixel meets
    // one printer pixel.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, !options.OriginalSize);
    painter.drawImage(target, image);
    if (!painter.end())
        throw std::runtime_error("the print job failed");
}

bool PrintMap(const TRGImage& map, QWidget* parent)
{
    static TPrintOptions options;   // kept from one print to the next
    QPrinter& printer = ProgramPrinter();
    if (printer.printerState() == QPrinter::Active) {
        ShowInfoMessage("stePrinterIsBusy");
        return false;
    }
    // Any std::exception from the dialogs or the job ends in one message and false, while
    // cancelling returns false without a message.
    try {
        const bool chosen = PrintHooks().PrintDialog ? PrintHooks().PrintDialog(printer)
                                                     : QPrintDialog(&printer, parent).exec() == QDialog::Accepted;
        if (!chosen)
            return false;
        TDruckFenster window(parent);
        LocalizeForm(&window);
        window.SetOptions(options);
        window.Prepare(map, printer);
        window.UpdatePrintPreview();
        const bool ok = PrintHooks().OptionsDialog ? PrintHooks().OptionsDialog(window)
                                                   : window.exec() == QDialog::Accepted;
        if (!ok)
            return false;
        // Stored after OK only, so a cancelled window leaves the earlier choice for the next
        // print.
        options = window.Options();
        printer.setDocName(QString::fromStdString(MapFileName));
        // Set again from the final options, because SetOptions alone does not turn the page when a
        // hook uses it without a redraw.
        printer.setPageOrientation(options.Landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
        BeginBusy();
        QApplication::processEvents();
        // The busy state must end on the failing path too; the rethrow then reaches the handler
        // that tells the user.
        try {
            PrintJob(map, printer, options);
        } catch (...) {
            EndBusy();
            throw;
        }
        EndBusy();
        QApplication::processEvents();
        // The printer may still report an error after the painter has ended without one.
        if (printer.printerState() == QPrinter::Error)
            throw std::runtime_error("printer error");
        return true;
    } catch (const std::exception&) {
        ShowInfoMessage("steNoPrinterAccess");
        return false;
    }
}
