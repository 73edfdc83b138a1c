#pragma once
// TRG, the one raster type of the program: map layers, the finished map, every
// supersampled text, symbol, picture and path, tiles and clipboard pictures.
//
// Planes. The colour plane is one flat buffer in a layout that QImage can wrap
// without copying:
//   kind 0  1 bit per pixel, most significant bit first, bit set = white (QImage::Format_Mono)
//   kind 1  8-bit grey, also masks and heights (QImage::Format_Grayscale8)
//   kind 2  16-bit grey (QImage::Format_Grayscale16)
//   kind 3  RGB, one 32-bit word 0xFFRRGGBB per pixel (QImage::Format_RGB32); the low
//           24 bits are the packed pixel 0x00RRGGBB, the top byte is always 0xFF.
// Rows are 4-byte aligned; RGBRow, Row8, Row16 and Bits give direct access for loops.
// A raster may carry a separate 8-bit alpha plane (0 transparent .. 255 opaque), one
// byte per pixel, rows of exactly Width bytes. Allocate drops it; the first read or
// write of any alpha value creates it filled with 255, so reading alpha never finds
// it missing (GetAlpha and AlphaRow are therefore not const). Drawing through the
// canvas or Image() changes colour only, never alpha.
//
// Colours at the interface are stored colours (TColor 0x00BBGGRR). Rounding is to
// nearest, ties to even; a result that leaves its range raises RangeError.
//
// A TRG is owned by whoever created it; no function here frees its arguments, and
// functions returning a new raster hand it over as a unique_ptr.
#include <cstddef>
#include <cstdint>
#include <memory>

#include <QImage>

#include "core/graphics/Canvas.h"
#include "core/graphics/ColorHelpers.h"
#include "core/graphics/SystemColors.h"

// Pixel kinds, the Kind argument of TRG::Allocate.
enum TRGKind : int32_t {
    rgkBlackWhite = 0,
    rgkGrey8 = 1,
    rgkGrey16 = 2,
    rgkRGB = 3,
};

// One 24-bit pixel as its bytes, in memory order.
struct TPixel24 {
    uint8_t Blue;
    uint8_t Green;
    uint8_t Red;
};

// Converts between a stored colour 0x00BBGGRR and a packed pixel 0x00RRGGBB (both ways).
int32_t SwapRedBlue(int32_t value);
// The bytes of a colour 0..0xFFFFFF; RangeError for any other value.
TPixel24 ColorToPixel(TColor colour);
// RangeError unless each argument is 0..255.
TPixel24 MakePixel(int32_t r, int32_t g, int32_t b);
// Equal red, green and blue of two packed pixel values (bits above 24 ignored).
bool SamePixel(uint32_t a, uint32_t b);

class TRG {
public:
    TRG();
    ~TRG();
    // Rasters are shared by pointer and copied only by AssignRG and CloneRG.
    TRG(const TRG&) = delete;
    TRG& operator=(const TRG&) = delete;

    // Sizes the raster: kind 0..3 as the table above, every pixel black (0), no
    // alpha plane. RangeError for a negative size or another kind.
    void Allocate(int32_t width, int32_t height, int32_t kind);
    // The same, but the pixels (and the row padding) are left unset: for a caller
    // that writes every byte of the plane before anything reads it.
    void AllocateForOverwrite(int32_t width, int32_t height, int32_t kind);

    // Exchanges size, kind, colour and alpha with another raster without copying
    // pixels; each keeps its own canvas state (pen, brush, font).
    void Swap(TRG& other);

    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }
    // -1 until the first Allocate.
    int32_t Kind() const { return kind_; }
    bool IsEmpty() const { return width_ == 0 || height_ == 0; }
    bool Contains(int32_t x, int32_t y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

    // Fills: colour only, alpha untouched.
    void Fill(TColor colour);
    void FillWhite() { Fill(clWhite); }
    // Alpha 0, respectively 255, on every pixel.
    void ClearAlpha();
    void SetOpaque();
    // Fill, then ClearAlpha when transparent, else SetOpaque.
    void Clear(TColor colour, bool transparent);

    // The canvas over the colour plane. It lives as long as the raster and keeps its
    // pen, brush and font across Allocate.
    TCanvas& Canvas() { return canvas_; }
    const TCanvas& Canvas() const { return canvas_; }
    // Pen colour, solid brush of the same colour.
    void SetPenBrushColor(TColor colour);
    // SetPenBrushColor, then the canvas rectangle (x1, y1)-(x2, y2), right and bottom
    // exclusive.
    void FillRectColor(int32_t x1, int32_t y1, int32_t x2, int32_t y2, TColor colour);
    // Allocate (width, height, 3) and copy the picture's colours; alpha untouched.
    void AssignFromBitmap(const QImage& bitmap);

    // Bounded access: (x, y) 0-based; outside the raster reads give the stated value
    // and writes do nothing. Colour reads and writes work on every kind (grey kinds
    // read as grey colours and store the mean of the channels, kind 0 stores white for
    // a mean of 128 and above).
    TColor GetPixelColor(int32_t x, int32_t y) const;               // outside: 0xFFFFFF
    void SetPixelColor(int32_t x, int32_t y, TColor colour);         // RangeError above 0xFFFFFF
    // 8-bit access for kind 1 rasters; std::invalid_argument on another kind.
    uint8_t GetPixel8(int32_t x, int32_t y) const;                   // outside: 0
    void SetPixel8(int32_t x, int32_t y, int32_t value);             // low byte
    uint8_t GetAlpha(int32_t x, int32_t y);                          // outside: 255
    void SetAlpha(int32_t x, int32_t y, int32_t value);              // low byte
    void MaxAlpha(int32_t x, int32_t y, int32_t value);              // max(alpha, value)
    void AddAlpha(int32_t x, int32_t y, int32_t value);              // min(255, alpha + low byte)
    // The canvas pixel is white; false outside.
    bool IsWhitePixel(int32_t x, int32_t y) const;

    // Some alpha value differs from 255 (false without a plane).
    bool HasTransparency() const;
    // Divides the colour of every partly transparent pixel by its alpha.
    void UnpremultiplyAlpha();
    // Every pixel becomes the grey of its alpha.
    void AlphaToGrey();

    // Direct access to the planes.
    bool HasAlpha() const { return hasAlpha_; }
    uint8_t* AlphaRow(int32_t y);                                    // creates the plane
    const uint8_t* ExistingAlphaRow(int32_t y) const;                // nullptr without a plane
    void DropAlpha();
    // A new alpha plane whose values are left unset, for a caller that writes all
    // of them; the old plane, if any, is dropped.
    uint8_t* NewAlphaForOverwrite();
    uint32_t* RGBRow(int32_t y) { return reinterpret_cast<uint32_t*>(bits_ + std::ptrdiff_t(y) * bytesPerLine_); }
    const uint32_t* RGBRow(int32_t y) const { return reinterpret_cast<const uint32_t*>(bits_ + std::ptrdiff_t(y) * bytesPerLine_); }
    uint8_t* Row8(int32_t y) { return bits_ + std::ptrdiff_t(y) * bytesPerLine_; }
    const uint8_t* Row8(int32_t y) const { return bits_ + std::ptrdiff_t(y) * bytesPerLine_; }
    uint16_t* Row16(int32_t y) { return reinterpret_cast<uint16_t*>(bits_ + std::ptrdiff_t(y) * bytesPerLine_); }
    const uint16_t* Row16(int32_t y) const { return reinterpret_cast<const uint16_t*>(bits_ + std::ptrdiff_t(y) * bytesPerLine_); }
    uint8_t* Bits() { return bits_; }
    const uint8_t* Bits() const { return bits_; }
    int32_t BytesPerLine() const { return bytesPerLine_; }

    // A QImage over the colour plane (no copy), for QPainter and for Qt's readers and
    // writers. Keep it as a local and paint on that object: painting on a copy of it
    // detaches the copy. It keeps the plane's memory alive even past Allocate, but
    // then no longer shows the raster. Null for an empty raster.
    QImage Image();
    // The same over a raster that is only read (Qt copies before any write to it).
    QImage ReadOnlyImage() const;
    QImage::Format ImageFormat() const;

    // Throws std::invalid_argument naming the operation unless the raster has the kind.
    void RequireKind(int32_t kind, const char* operation) const;

private:
    QImage Wrap(bool readOnly) const;
    void RebuildSurface();
    uint8_t* EnsureAlpha();
    void AllocatePlane(int32_t width, int32_t height, int32_t kind, bool clear);
    // Every alpha value set to value, the plane created when missing; large planes
    // on every core.
    void FillAlpha(uint8_t value);

    int32_t width_ = 0;
    int32_t height_ = 0;
    int32_t kind_ = -1;
    int32_t bytesPerLine_ = 0;
    std::shared_ptr<uint8_t[]> plane_;
    uint8_t* bits_ = nullptr;
    std::unique_ptr<uint8_t[]> alpha_;
    bool hasAlpha_ = false;
    QImage surface_;
    TCanvas canvas_;
};

// The canvas of a raster.
inline TCanvas& GetRGCanvas(TRG& raster) { return raster.Canvas(); }

// Target becomes a copy of source: size, kind, colour, alpha plane when the source
// has one; then the canvas font and brush of the source when both are not empty.
void AssignRG(TRG& target, const TRG& source);
// A new copy of source (AssignRG).
std::unique_ptr<TRG> CloneRG(const TRG& source);
// Same logical size and equal colours; alpha is compared only when both have a plane.
bool SameRG(const TRG& a, const TRG& b);
// Every colour and alpha value of source written into target at (x, y); the parts
// that fall outside the target are left out.
void PasteRG(TRG& source, int32_t x, int32_t y, TRG& target);

// Canvas copies (colour only). CopyRGInto fills the whole target from the source's
// canvas rectangle at (x, y) of the target's size; GrabCanvasToRG fills the raster
// from the canvas rectangle at (x, y) of the raster's size (pixels the canvas does not
// have keep their colour); PutRGOnCanvas copies the whole raster onto the canvas at
// (x, y), clipped to the canvas.
void CopyRGInto(const TRG& source, TRG& target, int32_t x, int32_t y);
void GrabCanvasToRG(const TCanvas& canvas, TRG& raster, int32_t x, int32_t y);
void PutRGOnCanvas(const TRG& raster, TCanvas& canvas, int32_t x, int32_t y);

// Process-wide rasters: the 10 x 10 measuring raster whose canvas other code uses to
// measure text. InitRasterGlobals creates it (again after FreeRasterGlobals);
// MeasuringRaster creates it on first use when the start-up has not.
void InitRasterGlobals();
void FreeRasterGlobals();
TRG& MeasuringRaster();
