#pragma once
// Small hand-made rasters for the raster tests.
#include <initializer_list>
#include <memory>
#include <vector>

#include "core/graphics/RasterImage.h"

inline TColor Rgb(int r, int g, int b) { return r | (g << 8) | (b << 16); }

// A kind 3 raster of w x h with the colours given row by row (missing ones black).
inline std::unique_ptr<TRG> MakeRG(int w, int h, std::initializer_list<TColor> colours = {})
{
    auto r = std::make_unique<TRG>();
    r->Allocate(w, h, rgkRGB);
    int i = 0;
    for (TColor c : colours) {
        r->SetPixelColor(i % w, i / w, c);
        ++i;
    }
    return r;
}

inline std::unique_ptr<TRG> MakeFilled(int w, int h, TColor colour)
{
    auto r = MakeRG(w, h);
    r->Fill(colour);
    return r;
}

// The colours row by row.
inline std::vector<TColor> Colours(const TRG& r)
{
    std::vector<TColor> out;
    for (int y = 0; y < r.Height(); ++y)
        for (int x = 0; x < r.Width(); ++x)
            out.push_back(r.GetPixelColor(x, y));
    return out;
}

inline std::vector<int> Alphas(TRG& r)
{
    std::vector<int> out;
    for (int y = 0; y < r.Height(); ++y)
        for (int x = 0; x < r.Width(); ++x)
            out.push_back(r.GetAlpha(x, y));
    return out;
}
