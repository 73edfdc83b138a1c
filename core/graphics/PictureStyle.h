#pragma once
// The style of a picture object: a raster or vector picture, the size at which
// it is shown and its decorations (a frame following the picture's silhouette,
// a border of diagonal copies below and right, a shadow). Rendered with colour
// and alpha by RenderBild; stored in object streams in the form of
// WriteBildStyle.
//
// Stream form (little-endian, no padding): width, height (int32), keep aspect,
// natural size, has raster, has metafile (bytes), frame size, frame colour,
// border size, border colour, shadow distance, shadow opacity (int32), pixel
// aspect (float64), has transparency (byte) = 45 bytes; then the raster in the
// raster stream form (uncompressed TIFF) when it has one, then the metafile as
// int32 length and bytes when it has one.
#include <cstdint>
#include <memory>

#include "core/graphics/ColorHelpers.h"

class BinaryStream;
class TCanvas;
class TRG;
struct TMetafile;

// The largest side a picture style is drawn at; larger sizes read from a file
// are brought down to it when drawing.
constexpr int32_t kMaxPictureStyleSide = 4096;

class TBild {
public:
    TBild();
    ~TBild();
    TBild(const TBild&) = delete;
    TBild& operator=(const TBild&) = delete;

    // Everything but the preview-quality flag, pictures as deep copies reusing
    // this style's picture objects.
    void Assign(const TBild& other);
    std::unique_ptr<TBild> Clone() const;
    void AssignRaster(const TBild& other);
    void AssignMetafile(const TBild& other);
    // Takes the picture (null removes it); the flag follows.
    void SetRaster(std::unique_ptr<TRG> raster);
    void SetMetafile(std::unique_ptr<TMetafile> metafile);

    bool HasRasterPicture() const { return HasRaster != 0 && Raster != nullptr; }
    bool HasMetafilePicture() const { return HasMetafile != 0 && Metafile != nullptr; }

    // The metafile's size when there is one, else the raster's, else 0.
    int32_t PictureWidth() const;
    int32_t PictureHeight() const;
    // Height := round(picture height x width / picture width); nothing for a
    // picture of no width.
    void FitHeight();
    int32_t OuterWidth() const;
    int32_t OuterHeight() const;
    // Resamples the raster so that its longer side is `size`.
    void ResampleRaster(int32_t size);
    void UpdateTransparency();
    // Bytes the style takes with its pictures.
    int64_t MemorySize() const;

    int32_t Width = 50;
    int32_t Height = 30;
    uint8_t KeepAspect = 1;
    uint8_t NaturalSize = 0;
    uint8_t HasRaster = 0;
    std::unique_ptr<TRG> Raster;
    uint8_t HasMetafile = 0;
    std::unique_ptr<TMetafile> Metafile;
    int32_t FrameSize = 0;
    TColor FrameColor = 0;
    int32_t BorderSize = 0;
    TColor BorderColor = 0;
    int32_t ShadowDistance = 0;
    int32_t ShadowOpacity = 50;
    double PixelAspect = 1.0;
    uint8_t PreviewQuality = 0;     // metafiles supersampled at a fixed 4 x
    uint8_t HasTransparency = 1;
};

// width / aspect rounded; an aspect of 0 or 1 leaves the width.
int32_t ScaledPictureWidth(int32_t width, double pixelAspect);

void WriteBildStyle(BinaryStream& stream, const TBild& style);
// Reads a whole style into a new object and takes it over only when all was
// read (the preview-quality flag keeps its value); on an error (StreamError)
// the style is unchanged.
void ReadBildStyle(BinaryStream& stream, TBild& style);

// Copy-if-changed of a multi-object edit; a new picture of the same kind
// refits the target's height. Returns whether any field differed.
bool ApplyBildChanges(const TBild& initial, const TBild& edited, TBild& target);

// The style drawn into the raster at its outer size, with colour and alpha. A
// style without picture gives a transparent raster.
void RenderBild(TRG& raster, const TBild& style);
// The rendered style blended onto the canvas with its centre at (x, y).
void DrawBildCentered(TCanvas& canvas, const TBild& style, int32_t x, int32_t y);
