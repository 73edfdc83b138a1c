/*
 * Carries pictures from the name lookups of ResourcePictures.h into rasters, glyph images and Qt
 * cursors. A null image from a lookup becomes a ResourceError in the two load methods, and
 * LoadResourceGlyph swallows it. Cursors sit in one table shared by LoadCursors, which fills it,
 * and ScreenCursor, which only reads it.
 */
#include "core/graphics/ResourceManager.h"

#include <QPixmap>

#include <array>
#include <optional>

#include "core/graphics/RasterBlend.h"
#include "core/graphics/RasterImage.h"
#include "core/graphics/RasterQImage.h"
#include "core/graphics/ResourcePictures.h"
#include "core/graphics/SystemColors.h"

// The extern declaration in the header gives this const array external linkage. The order is the
// numbering: entry 0 is cursor 1.
const char* const kCursorNames[13] = {
    "CROSSHAIRS", "EXTRACT",  "HAND", "TEXT", "SYMBOL",           "PICTURE",          "PATHNEW",
    "PATHADD",    "PATHINSERT", "PATHMOVE", "ZOOM", "TLPOINTPLUSLARGE", "TLPOINTPLUSSMALL",
};

void TRessourceManager::LoadBitmapRG(TRG& raster, const QString& name) const
{
    const QImage bitmap = ResourceBitmap(name);
    if (bitmap.isNull())
        throw ResourceError("bitmap resource not found: " + name.toStdString());
    raster.AssignFromBitmap(bitmap);
    raster.DropAlpha();
}

void TRessourceManager::LoadTIFRG(TRG& raster, const QString& name) const
{
    const QImage picture = ResourceButtonPicture(name);
    if (picture.isNull())
        throw ResourceError("picture resource not found: " + name.toStdString());
    // Converted into a raster of its own first, then copied into the caller's.
    const auto loaded = QImageToRaster(picture);
    AssignRG(raster, *loaded);
}

TRessourceManager& RessourceManager()
{
    static TRessourceManager manager;
    return manager;
}

void LoadResourceGlyph(QImage& bitmap, const QString& name)
{
    try {
        const TColor face = SysColorToRGB(SystemColor(sciButtonFace));
        TRG picture;
        RessourceManager().LoadTIFRG(picture, name);
        TRG glyph;
        glyph.Allocate(picture.Width(), picture.Height(), rgkRGB);
        glyph.Fill(face);
        BlendRG(picture, glyph);
        // The bitmap is assigned last, so an exception from an earlier step leaves it untouched.
        bitmap = RasterToQImage(glyph);
    } catch (...) {
        // The button keeps the picture it had.
    }
}

namespace {

std::array<std::optional<QCursor>, 14>& CursorTable()
{
    // Index 0 stays empty, so a cursor's number is its index.
    static std::array<std::optional<QCursor>, 14> table;
    return table;
}

} // namespace

void LoadCursors()
{
    auto& table = CursorTable();
    // Cursor 1 is the first one filled and serves as the mark that loading has run.
    if (table[1])
        return;
    for (int i = 0; i < 13; ++i) {
        const TCursorPicture picture = ResourceCursor(kCursorNames[i]);
        table[static_cast<size_t>(i + 1)] = QCursor(QPixmap::fromImage(picture.Image), picture.HotSpot.x(),
                                                    picture.HotSpot.y());
    }
}

QCursor ScreenCursor(int number)
{
    auto& table = CursorTable();
    // The range is tested before the table is indexed; an entry not yet filled falls through to
    // the arrow.
    if (number >= 1 && number <= 13 && table[static_cast<size_t>(number)])
        return *table[static_cast<size_t>(number)];
    return QCursor(Qt::ArrowCursor);
}
