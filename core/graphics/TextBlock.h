#pragma once
// The blend image of the smooth text drawers: a block of 24-bit pixels taken from
// a canvas (or filled with the brush colour), coloured by the text and put back.
// It only grows, so drawing many labels allocates once.
#include <cstdint>
#include <vector>

#include "core/graphics/ColorHelpers.h"

class TCanvas;

struct TBlockPixel {
    uint8_t R;
    uint8_t G;
    uint8_t B;
};

class TTextBlock {
public:
    // Makes room for w x h pixels and sets the block size (w, h at least 0).
    void Resize(int32_t w, int32_t h);
    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }
    TBlockPixel* Row(int32_t y) { return pixels_.data() + size_t(y) * size_t(width_); }

    // The background: the canvas brush colour when the brush is solid, else the
    // canvas pixels at (x, y) (pixels outside the canvas read as black).
    void TakeBackground(const TCanvas& canvas, int32_t x, int32_t y);
    void Fill(TColor colour);
    // Copies the block onto the canvas at (x, y), clipped to the canvas; the
    // canvas's alpha (where its surface has one) is kept.
    void PutOnto(TCanvas& canvas, int32_t x, int32_t y) const;

private:
    std::vector<TBlockPixel> pixels_;
    int32_t width_ = 0;
    int32_t height_ = 0;
};

// The font colour of a canvas as channels (system colours resolved).
TBlockPixel CanvasFontPixel(const TCanvas& canvas);
TBlockPixel ColorPixel(TColor colour);
