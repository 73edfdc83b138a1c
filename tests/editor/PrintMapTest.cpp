// Printing: where the map goes on the page (one rectangle for the preview
// and the print), the preview of a map larger than the page, and a real
// print to PDF, rendered back by Ghostscript and measured.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QFile>
#include <QImage>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "core/graphics/MapView.h"
#include "core/graphics/RasterImage.h"
#include "editor/PrintMap.h"

TEST(PrintPlacement, TheMapRectangleOnThePrintableArea)
{
    struct Case {
        QSize map, page;
        bool original, centred;
        QRect expected;
    } cases[] = {
        // 3000 pixels on 2400: its middle when centred, its left part otherwise.
        {{3000, 1000}, {2400, 3400}, true, true, {-300, 1200, 3000, 1000}},
        {{3000, 1000}, {2400, 3400}, true, false, {0, 0, 3000, 1000}},
        // A square map fitted to a portrait page fills the width, centred vertically.
        {{500, 500}, {2400, 3400}, false, true, {0, 500, 2400, 2400}},
        {{500, 500}, {2400, 3400}, false, false, {0, 0, 2400, 2400}},
        // A wide page takes a tall map by its height.
        {{100, 400}, {3400, 2400}, false, true, {1400, 0, 600, 2400}},
        {{1000, 500}, {2400, 3400}, true, true, {700, 1450, 1000, 500}},
        // 1397 pixels of air halved: 698.5, a tie, rounded to even.
        {{1003, 500}, {2400, 3400}, true, true, {698, 1450, 1003, 500}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.map.width() << "x" << c.map.height() << " original " << c.original
                                        << " centred " << c.centred);
        EXPECT_EQ(MapRectOnPage(c.map, c.page, {c.original, false, c.centred}), c.expected);
    }
    EXPECT_TRUE(MapRectOnPage({0, 10}, {100, 100}, {}).isEmpty());
}

TEST(PrintPreview, AMapWiderThanThePageShowsItsMiddleOrLeftEightyPercent)
{
    const QSize preview(216, 216), page(2400, 3400), map(3000, 1000);
    const TPreviewLayout centred = PreviewLayout(preview, page, map, {true, false, true});
    // Portrait paper: the full height less 2, the width by the page's proportions.
    EXPECT_EQ(centred.Paper.height(), 214);
    EXPECT_EQ(centred.Paper.width(), 151);
    EXPECT_NEAR(centred.Paper.center().x(), 108, 1);
    const double paperShare = double(centred.Paper.width()) / centred.Map.width();
    EXPECT_NEAR(paperShare, 0.8, 0.01);
    EXPECT_NEAR(centred.Paper.left() - centred.Map.left(), centred.Map.right() - centred.Paper.right(), 1);
    const TPreviewLayout left = PreviewLayout(preview, page, map, {true, false, false});
    EXPECT_EQ(left.Map.left(), left.Paper.left());
    EXPECT_EQ(left.Map.top(), left.Paper.top());
    // Landscape exchanges the paper's sides.
    const TPreviewLayout wide = PreviewLayout(preview, page.transposed(), map, {true, true, true});
    EXPECT_EQ(wide.Paper.size(), centred.Paper.size().transposed());
}

namespace {

// The bounding box of the pixels that are not white.
QRect InkBox(const QImage& page)
{
    QRect box;
    for (int y = 0; y < page.height(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(page.constScanLine(y));
        for (int x = 0; x < page.width(); ++x)
            if (qRed(row[x]) < 128)
                box |= QRect(x, y, 1, 1);
    }
    return box;
}

} // namespace

TEST(PrintToPdf, A3000PixelMapIsPrintedAtItsSizeInTheMiddleOfThePage)
{
    const QString gs = QStandardPaths::findExecutable("gs");
    if (gs.isEmpty())
        GTEST_SKIP() << "Ghostscript is not installed";
    QTemporaryDir dir;
    TRG raster;
    raster.Allocate(3000, 1500, rgkRGB);
    raster.Fill(0x000000);
    TRGImage map;
    map.ShowRG(raster);

    struct Case {
        TPrintOptions options;
        QSize size;   // 0: fitted to the printable width
    } cases[] = {{{true, true, true}, {3000, 1500}}, {{false, false, true}, {}}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(n);
        const QString pdf = dir.filePath(QString("print%1.pdf").arg(n)), png = dir.filePath(QString("print%1.png").arg(n));
        ++n;
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        printer.setResolution(300);
        printer.setPageSize(QPageSize(QPageSize::A4));
        printer.setPageOrientation(c.options.Landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
        PrintJob(map, printer, c.options);
        ASSERT_EQ(QProcess::execute(gs, {"-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=png16m", "-r300",
                                         "-o", png, pdf}),
                  0);
        const QImage page = QImage(png).convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(page.isNull());
        const QRect printable = printer.pageLayout().paintRectPixels(300);
        const QRect ink = InkBox(page);
        QSize expected = c.size;
        if (expected.isEmpty())
            expected = QSize(printable.width(), printable.width() / 2);
        EXPECT_NEAR(ink.width(), expected.width(), 3);
        EXPECT_NEAR(ink.height(), expected.height(), 3);
        // Centred on the printable area, which is centred on the paper.
        EXPECT_NEAR(ink.center().x(), printable.center().x(), 3);
        EXPECT_NEAR(ink.center().y(), printable.center().y(), 3);
        EXPECT_NEAR(ink.left(), page.width() - 1 - ink.right(), 4);
        EXPECT_NEAR(ink.top(), page.height() - 1 - ink.bottom(), 4);
    }
}

TEST(PrintCommand, CancelInThePrintDialogShowsNoOptionsAndOkPrintsWithTheChosenOptions)
{
    QTemporaryDir dir;
    TRG raster;
    raster.Allocate(3000, 1000, rgkRGB);
    TRGImage map;
    map.ShowRG(raster);
    bool optionsShown = false;
    PrintHooks().PrintDialog = [](QPrinter&) { return false; };
    PrintHooks().OptionsDialog = [&](TDruckFenster&) { return optionsShown = true; };
    EXPECT_FALSE(PrintMap(map, nullptr));
    EXPECT_FALSE(optionsShown);

    const QString pdf = dir.filePath("map.pdf");
    PrintHooks().PrintDialog = [&](QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        printer.setPageSize(QPageSize(QPageSize::A4));
        return true;
    };
    QImage preview;
    PrintHooks().OptionsDialog = [&](TDruckFenster& window) {
        optionsShown = true;
        EXPECT_FALSE(window.Options().OriginalSize);   // fit, portrait, centred at first
        EXPECT_FALSE(window.Options().Landscape);
        EXPECT_TRUE(window.Options().Centered);
        window.AusrichtungGroup->button(1)->click();
        preview = window.PreviewImage();
        return true;
    };
    EXPECT_TRUE(PrintMap(map, nullptr));
    EXPECT_TRUE(optionsShown);
    EXPECT_TRUE(QFile::exists(pdf));
    // The landscape paper is wider than high, with the black map on it.
    ASSERT_FALSE(preview.isNull());
    EXPECT_EQ(preview.size(), QSize(TDruckFenster::PreviewSize - 4, TDruckFenster::PreviewSize - 4));
    // Paper 214 x 151 from y 33, the map 214 x 71 across its middle.
    EXPECT_EQ(preview.pixelColor(preview.width() / 2, 38), QColor(Qt::white));
    EXPECT_EQ(preview.pixelColor(2, preview.height() / 2), QColor(Qt::black));
    EXPECT_EQ(preview.pixelColor(preview.width() / 2, preview.height() / 2), QColor(Qt::black));
    EXPECT_EQ(preview.pixelColor(preview.width() / 2, 2), QColor(Qt::black));   // outside the paper
    PrintHooks() = {};
}
