// Usage: text_sheet OUTPUT.png
// Every kind (plain, outlined, framed in three shapes, 3D with three shadows) at
// several sizes and alignments, each label rendered with RenderTextArt and laid
// over a checkered background with its alpha, its measured box drawn in grey.
#include <QDir>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdio>
#include <string>

#include "core/graphics/RasterBlend.h"
#include "core/graphics/RasterImage.h"
#include "core/graphics/TextArt.h"
#include "core/graphics/TextArtRender.h"

namespace {

// Loads the Liberation fonts for the labels. A missing folder gives an empty list, so nothing is
// added and no error is raised. The font database needs the application object, so this runs after
// main has made it.
void LoadFonts()
{
    const QDir dir(QStringLiteral("/usr/share/fonts/truetype/liberation"));
    for (const QString& f : dir.entryList({QStringLiteral("Liberation*.ttf")}, QDir::Files))
        QFontDatabase::addApplicationFont(dir.filePath(f));
}

// Text, kind and size are set after InitTextArt so that its defaults cannot overwrite them.
TTextArtRec Style(uint8_t kind, int32_t size, const char* text)
{
    TTextArtRec s{};
    InitTextArt(s);
    s.Text.set(text);
    s.Kind = kind;
    s.Font.Size = size;
    return s;
}

} // namespace

int main(int argc, char** argv)
{
    // The platform plugin is picked when the application object is made, so the variable must be
    // set before that. A value from the environment wins.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: text_sheet OUTPUT.png\n");
        return 2;
    }
    LoadFonts();
    TRG sheet;
    sheet.Allocate(1400, 3000, rgkRGB);
    // Cells of 16 pixels: at (20, 5) the cell numbers are 1 + 0, odd, which gives the first
    // colour; at (20, 20) they are 1 + 1, even, which gives the second.
    for (int y = 0; y < sheet.Height(); ++y)
        for (int x = 0; x < sheet.Width(); ++x)
            sheet.SetPixelColor(x, y, ((x / 16 + y / 16) % 2) ? 0x99B0C0 : 0x7090A0);

    // The top left corner of the next label and the tallest label of the current row. The place
    // lambda changes all three by reference.
    int x = 10, y = 10, rowHeight = 0;
    auto place = [&](const TTextArtRec& s) {
        TRG label;
        RenderTextArt(label, s);
        // A label 300 wide at x = 1100 would need 1410 of the 1400 pixels, so it starts a new row
        // below the tallest label of this one.
        if (x + label.Width() + 10 > sheet.Width()) {
            x = 10;
            y += rowHeight + 10;
            rowHeight = 0;
        }
        BlendRGAt(label, x, y, 100, sheet);
        QImage image = sheet.Image();
        QPainter p(&image);
        p.setPen(QColor(60, 60, 60));
        p.drawRect(x - 1, y - 1, label.Width() + 1, label.Height() + 1);
        x += label.Width() + 12;
        rowHeight = std::max(rowHeight, label.Height());
    };

    // The second text holds a two-byte UTF-8 letter; the third has a line break, so that alignment
    // shows.
    const char* texts[] = {"Wj Hamburg", "\xC3\x84rhus 1234", "Two lines\r\nright aligned"};
    for (const int32_t size : {8, 12, 20, 36, 66}) {
        for (const char* text : texts) {
            TTextArtRec plain = Style(TextKindPlain, size, text);
            plain.Font.Color = 0x202020;
            plain.Font.Alignment = 1;
            place(plain);
            TTextArtRec outlined = Style(TextKindOutlined, size, text);
            outlined.OutlineSize = size > 20 ? 3 : 1;
            outlined.Font.Alignment = 2;
            outlined.Font.Style = size == 20 ? TextStyleItalic : 0;
            place(outlined);
            for (int32_t shape = 0; shape < 3; ++shape) {
                TTextArtRec framed = Style(TextKindFramed, size, text);
                framed.FrameShape = shape;
                framed.FrameSize = 2;
                framed.FrameDistance = 2;
                framed.FrameBorderSize = 3;
                framed.FrameBorderColor = 0x404040;
                framed.FillColor = 0x803000;
                framed.FillOpacity = 70;
                framed.Font.Alignment = 1;
                place(framed);
            }
            for (int32_t shadow = 0; shadow < 3; ++shadow) {
                TTextArtRec d3 = Style(TextKind3D, size, text);
                d3.ShadowType3D = shadow;
                d3.Altitude3D = 3;
                d3.BorderSize3D = 2;
                d3.BorderColor3D = 0x0040A0;
                d3.Font.Color = 0x00D0FF;
                place(d3);
            }
        }
        // Each size starts on a new row. Clearing rowHeight keeps the next wrap from counting the
        // finished row again.
        x = 10;
        y += rowHeight + 20;
        rowHeight = 0;
    }
    // y already lies 20 below the last row, so the cut leaves 30 pixels under it, but never
    // reaches past the sheet. The file name's suffix decides the image format.
    if (!sheet.Image().copy(0, 0, sheet.Width(), std::min(sheet.Height(), y + 10)).save(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
