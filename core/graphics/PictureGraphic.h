#pragma once
// A picture of a style as the renderers see it: a raster or a vector picture
// (metafile), with its own size, drawn scaled into a rectangle over whatever
// the target already shows. Rasters are drawn without smoothing (each target
// pixel takes the nearest source pixel), so that the supersampled passes see
// the picture's own pixels; transparent raster pixels leave the target as it
// was, partly transparent ones blend with it. Vector pictures draw their
// shapes and leave the rest of the rectangle untouched.
//
// The graphic borrows its picture: the raster or metafile must outlive it.
#include <cstdint>

#include <QImage>
#include <QRect>

class QPainter;
class TRG;
struct TMetafile;

class TPictureGraphic {
public:
    TPictureGraphic() = default;
    explicit TPictureGraphic(const TRG* raster) : raster_(raster) {}
    explicit TPictureGraphic(const TMetafile* metafile) : metafile_(metafile) {}

    bool IsEmpty() const { return raster_ == nullptr && metafile_ == nullptr; }
    // The picture's own size in pixels (0 for an empty graphic or a vector
    // picture that tells none).
    int32_t Width() const;
    int32_t Height() const;
    // Draws the picture scaled into the rectangle. Nothing for an empty graphic
    // or a vector picture that cannot be drawn.
    void StretchDraw(QPainter& painter, const QRect& rect) const;

private:
    const TRG* raster_ = nullptr;
    const TMetafile* metafile_ = nullptr;
};
