/*
 * Answers size questions and draws for whichever picture the graphic borrows. The raster is asked
 * first, then the metafile, and an empty graphic gives size 0 and draws nothing.
 */
#include "core/graphics/PictureGraphic.h"

#include <QPainter>

#include "core/graphics/Metafile.h"
#include "core/graphics/MetafileRenderer.h"
#include "core/graphics/RasterImage.h"
#include "core/graphics/RasterQImage.h"

int32_t TPictureGraphic::Width() const
{
    if (raster_ != nullptr)
        return raster_->Width();
    return metafile_ != nullptr ? metafile_->Width : 0;
}

int32_t TPictureGraphic::Height() const
{
    if (raster_ != nullptr)
        return raster_->Height();
    return metafile_ != nullptr ? metafile_->Height : 0;
}

void TPictureGraphic::StretchDraw(QPainter& painter, const QRect& rect) const
{
    if (rect.isEmpty())
        return;
    if (raster_ != nullptr) {
        if (raster_->IsEmpty())
            return;
        // The painter belongs to the caller, so the hints changed here are undone by restore().
        // With smoothing off, scaling takes source pixels as they are instead of mixing
        // neighbours.
        painter.save();
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.drawImage(rect, RasterToQImage(*raster_));
        painter.restore();
        return;
    }
    if (metafile_ != nullptr) {
        painter.save();
        RenderMetafile(painter, *metafile_, QRectF(rect));
        painter.restore();
    }
}
