/*
 * Loads a tool button's icon from a TIFF file below the program folder and reports through the
 * return value whether it did.
 */
#include "ui/SmoothButton.h"

#include <QPainter>
#include <QPixmap>

#include <exception>

#include "core/graphics/RasterFiles.h"
#include "core/graphics/RasterImage.h"
#include "core/graphics/RasterQImage.h"
#include "core/settings/Folders.h"

TSmoothButton::TSmoothButton(QWidget* parent) : QToolButton(parent) { setAutoRaise(true); }

bool TSmoothButton::Loaded()
{
    if (GlyphName.isEmpty())
        return false;
    try {
        TRG raster;
        LoadRGFromTIFF(raster, QString::fromStdString(ProgramFolder) + GlyphName);
        const QImage picture = RasterToQImage(raster);
        if (picture.isNull())
            return false;
        // Flattened onto the button colour of this moment; a later palette change does not reach
        // the icon.
        QImage glyph(picture.size(), QImage::Format_RGB32);
        glyph.fill(palette().color(QPalette::Button));
        QPainter p(&glyph);
        p.drawImage(0, 0, picture);
        p.end();
        setIcon(QIcon(QPixmap::fromImage(glyph)));
        setIconSize(glyph.size());
        return true;
    } catch (const std::exception&) {
        // A file that cannot be read ends here, with the former icon still set.
        return false;
    }
}
