// Draws sheets of the symbol styles (every kind at several sizes, aspects,
// frames, borders and shadows), of picture styles and of the resource pictures
// over a checkered background, and saves them as PNG files in the folder given
// on the command line (default: the current folder).
//
//   style_gallery [folder]
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>
#include <functional>
#include <vector>

#include "core/graphics/GraphicsModule.h"
#include "core/graphics/Metafile.h"
#include "core/graphics/PictureStyle.h"
#include "core/graphics/RasterBlend.h"
#include "core/graphics/RasterImage.h"
#include "core/graphics/ResourcePictures.h"
#include "core/graphics/SymbolRender.h"

namespace {

// Light and dark grey squares, so that alpha shows.
void Checker(TRG& sheet)
{
    // Squares are 8 pixels wide: at y 0, x 0 to 7 gives an even sum and the light grey, x 8 to 15
    // an odd sum and the dark one. At x 8, y 8 the sum is 2, light again.
    for (int y = 0; y < sheet.Height(); ++y)
        for (int x = 0; x < sheet.Width(); ++x)
            sheet.SetPixelColor(x, y, ((x / 8 + y / 8) % 2) ? 0xC8C8C8 : 0xF0F0F0);
}

bool Save(TRG& sheet, const QDir& dir, const char* name)
{
    // The name is only joined to the folder. Nothing here creates the folder, so a missing one
    // ends in a FAILED line.
    const QString path = dir.filePath(name);
    const bool ok = sheet.Image().save(path, "PNG");
    std::printf("%s %s\n", ok ? "wrote" : "FAILED", path.toLocal8Bit().constData());
    return ok;
}

// Common start for every symbol on the sheet; frame, border, shadow and aspect are set by the
// caller for each variant.
TSymbolArt Symbol(uint8_t kind, int size)
{
    TSymbolArt art;
    ResetSymbolArt(art.Rec);
    art.Rec.Kind = kind;
    art.Rec.Size = size;
    // Red is the lowest byte: 0xD0 red, 0x50 green, 0x30 blue.
    art.Rec.Color = 0x3050D0;       // brick red
    art.Rec.FrameColor = 0x202020;
    return art;
}

// A small transparent picture: a green disc with a hole, drawn here.
std::unique_ptr<TRG> DonutRaster()
{
    QImage image(120, 80, QImage::Format_ARGB32);
    // A new QImage has undefined pixels, so it must be cleared before anything is painted on it.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 160, 60));
    // A painter path fills by the odd-even rule unless told otherwise, so the inner ellipse, lying
    // inside the outer one, becomes a hole.
    QPainterPath path;
    path.addEllipse(QRectF(10, 5, 100, 70));
    path.addEllipse(QRectF(45, 25, 30, 30));
    p.drawPath(path);
    // A band with alpha 160 over the lowest 20 rows. It crosses the foot of the disc, which ends
    // at y 75, and so gives the picture partial alpha as well as full and none.
    p.setBrush(QColor(240, 200, 40, 160));
    p.drawRect(QRectF(0, 60, 120, 20));
    // Painting has to be finished before the pixels are read below.
    p.end();
    auto raster = std::make_unique<TRG>();
    raster->AssignFromBitmap(image);
    // Alpha is carried over pixel by pixel: 0 in the hole, 255 inside the disc, 160 where the band
    // lies on nothing, and values between on smoothed edges.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            raster->SetAlpha(x, y, qAlpha(image.pixel(x, y)));
    return raster;
}

// The vector counterpart of the donut: a small flag on a pole, handed over as the bytes of an SVG
// text without a closing zero.
std::unique_ptr<TMetafile> FlagSvg()
{
    const std::string svg =
        "<svg xmlns='http://www.w3.org/2000/svg' width='90' height='60'>"
        "<rect x='0' y='0' width='6' height='60' fill='#503020'/>"
        "<path d='M6 4 L86 4 L70 22 L86 40 L6 40 Z' fill='#2060c0'/>"
        "<circle cx='40' cy='22' r='9' fill='#f0d020'/></svg>";
    auto mf = std::make_unique<TMetafile>();
    SetMetafileBytes(*mf, std::vector<uint8_t>(svg.begin(), svg.end()));
    return mf;
}

// Lays out one row per kind and one column per variant. The last row starts at 10 + 7 * 78 = 556,
// which leaves 84 of the 640 pixels for it.
void SymbolSheet(const QDir& dir)
{
    TRG sheet;
    sheet.Allocate(900, 640, rgkRGB);
    Checker(sheet);
    auto donut = DonutRaster();
    auto flag = FlagSvg();
    struct Variant { int size, frame, border, shadow; double aspect; };
    const Variant variants[] = {
        {12, 2, 0, 0, 1.0}, {24, 2, 0, 0, 1.0}, {40, 4, 0, 0, 1.0}, {40, 3, 3, 0, 1.0},
        {40, 3, 0, 5, 1.0}, {40, 2, 3, 4, 1.0}, {40, 0, 0, 0, 1.0}, {40, 3, 2, 3, 2.0}, {40, 3, 2, 3, 0.5},
    };
    for (int kind = 0; kind <= 7; ++kind) {
        int x = 10;
        for (const Variant& v : variants) {
            // Row 7 is not a kind of its own: it is kind 6 again, with the metafile in place of
            // the raster.
            TSymbolArt art = Symbol(static_cast<uint8_t>(kind == 7 ? 6 : kind), v.size);
            art.Rec.FrameSize = v.frame;
            art.Rec.BorderSize = v.border;
            art.Rec.BorderColor = 0x808080;
            art.Rec.ShadowDistance = v.shadow;
            art.Rec.PixelAspect = v.aspect;
            if (kind == 6) {
                // Each symbol owns its picture, so it gets a copy and the donut stays for the next
                // variant. The flag in the record is set along with the picture.
                art.Pictures.Raster = CloneRG(*donut);
                art.Rec.HasRaster = 1;
            } else if (kind == 7) {
                art.Pictures.Metafile = std::make_unique<TMetafile>(*flag);
                art.Rec.HasMetafile = 1;
            }
            TRG symbol;
            RenderSymbolArt(symbol, art);
            DrawRGOnCanvas(symbol, sheet.Canvas(), x, 10 + kind * 78);
            // Columns are at least 80 pixels apart: a symbol drawn 24 wide moves x by 80, one
            // drawn 56 wide by 96.
            x += std::max(symbol.Width(), 40) + 40;
        }
    }
    Save(sheet, dir, "symbols.png");
}

// Three rows with the same variants: the donut with its alpha, the donut made opaque, and the flag
// as a metafile.
void PictureSheet(const QDir& dir)
{
    TRG sheet;
    sheet.Allocate(900, 420, rgkRGB);
    Checker(sheet);
    struct Variant { int frame, border, shadow; double aspect; bool fixed; };
    const Variant variants[] = {
        {0, 0, 0, 1.0, false}, {4, 0, 0, 1.0, false}, {4, 3, 0, 1.0, false}, {3, 3, 6, 1.0, false},
        {3, 2, 4, 2.0, false}, {3, 2, 4, 1.0, true},
    };
    auto donut = DonutRaster();
    auto flag = FlagSvg();
    for (int row = 0; row < 3; ++row) {
        int x = 10;
        for (const Variant& v : variants) {
            TBild style;
            // 120 x 80 is the donut's own size. The 90 x 60 flag has the same 3:2 shape, so it is
            // enlarged without distortion.
            style.Width = 120;
            style.Height = 80;
            if (row == 0) {
                style.SetRaster(CloneRG(*donut));
                style.UpdateTransparency();
            } else if (row == 1) {
                // The copy is made opaque, not the donut itself, which is cloned again for the
                // following variants.
                auto opaque = CloneRG(*donut);
                opaque->SetOpaque();
                style.SetRaster(std::move(opaque));
                style.UpdateTransparency();
            } else {
                style.SetMetafile(std::make_unique<TMetafile>(*flag));
            }
            style.FrameSize = v.frame;
            style.FrameColor = 0x204080;
            style.BorderSize = v.border;
            style.BorderColor = 0x909090;
            style.ShadowDistance = v.shadow;
            style.PixelAspect = v.aspect;
            // Set for the last variant only, which otherwise differs from the one before it just
            // in its aspect.
            style.PreviewQuality = v.fixed ? 1 : 0;
            TRG picture;
            RenderBild(picture, style);
            DrawRGOnCanvas(picture, sheet.Canvas(), x, 10 + row * 135);
            x += picture.Width() + 20;
        }
    }
    Save(sheet, dir, "pictures.png");
}

void ResourceSheet(const QDir& dir)
{
    const QStringList buttons = ResourceButtonNames();
    const QStringList cursors = ResourceCursorNames();
    TRG sheet;
    // The sheet is 690 x 462: three rows of 20 buttons from y 10, cursors from y 112 and bitmaps
    // from y 192, with 270 pixels of height for these.
    sheet.Allocate(10 + 34 * 20, 10 + 34 * 3 + 40 * 2 + 270, rgkRGB);
    Checker(sheet);
    int i = 0;
    for (const QString& name : buttons) {
        TRG r;
        r.AssignFromBitmap(ResourceButtonPicture(name));
        const QImage image = ResourceButtonPicture(name);
        // Relies on button pictures of at least 24 x 24 pixels, since pixel() needs coordinates
        // inside the image. The cursor loop below needs 32 x 32 in the same way.
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 24; ++x)
                r.SetAlpha(x, y, qAlpha(image.pixel(x, y)));
        // Twenty to a row: button 25 falls in column 5 of row 1, at x 180, y 44.
        DrawRGOnCanvas(r, sheet.Canvas(), 10 + 34 * (i % 20), 10 + 34 * (i / 20));
        ++i;
    }
    i = 0;
    for (const QString& name : cursors) {
        const TCursorPicture cursor = ResourceCursor(name);
        TRG r;
        r.AssignFromBitmap(cursor.Image);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                r.SetAlpha(x, y, qAlpha(cursor.Image.pixel(x, y)));
        // Cursors do not wrap; 17 of them fill the width of the sheet.
        DrawRGOnCanvas(r, sheet.Canvas(), 10 + 40 * i, 10 + 34 * 3);
        ++i;
    }
    int x = 10;
    for (const QString& name : ResourceBitmapNames()) {
        TRG r;
        r.AssignFromBitmap(ResourceBitmap(name));
        PutRGOnCanvas(r, sheet.Canvas(), x, 10 + 34 * 3 + 40 * 2);
        x += r.Width() + 10;
    }
    Save(sheet, dir, "resources.png");
}

} // namespace

int main(int argc, char** argv)
{
    // Has to come before the application object, which picks its platform when it is built. An
    // unset or empty variable becomes offscreen; another value is kept.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv);
    const QDir dir(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath());
    // The module runs around all three sheets. Their rasters are local to the sheet functions, so
    // they are gone before it is stopped.
    StartGraphicsModule();
    SymbolSheet(dir);
    PictureSheet(dir);
    ResourceSheet(dir);
    StopGraphicsModule();
    return 0;
}
