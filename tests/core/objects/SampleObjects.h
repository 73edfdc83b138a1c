/*
 * The factories join a small raster as the object's look, an init record and, where the kind has
 * one, a style, and hand the new object to the caller as a unique_ptr. Raster and Init supply the
 * shared parts, and AllKinds gathers the results in one list. Sizes, colours and positions are
 * fixed or come from the arguments, so tests can compare them exactly.
 */
#pragma once
// One object of every kind with distinct content, for stream and list tests.
#include <memory>
#include <string>
#include <vector>

#include "core/graphics/PathStyle.h"
#include "core/graphics/PictureStyle.h"
#include "core/graphics/RasterImage.h"
#include "core/graphics/SymbolArt.h"
#include "core/graphics/TextArt.h"
#include "core/objects/PathObject.h"
#include "core/objects/PathPointObject.h"
#include "core/objects/PictureObject.h"
#include "core/objects/SymbolObject.h"
#include "core/objects/TextObject.h"

namespace samples {

// The colour depends on the position with different factors for x and y, so swapped axes show up:
// (2, 1) gets base + 14 + 13 = base + 27, but (1, 2) gets base + 33. The mask keeps the sum within
// 24 bits.
inline std::unique_ptr<TRG> Raster(int32_t w, int32_t h, TColor base)
{
    auto r = std::make_unique<TRG>();
    r->Allocate(w, h, 3);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            r->SetPixelColor(x, y, (base + TColor(x * 7 + y * 13)) & 0xFFFFFF);
    return r;
}

inline TObjectInitRec Init(int32_t x = 40, int32_t y = 30, uint8_t genKind = GenKindUser,
                           const char* key = "noID")
{
    return MakeObjectInitRec(x, y, genKind, 8.25, 47.5, key, true, false);
}

// The same record serves as both styles, so the object starts with the two equal. The raster is a
// temporary destroyed at the end of the return statement, so this relies on the constructor
// copying it.
inline std::unique_ptr<TTextObject> Text(const char* text, uint8_t genKind = GenKindUser,
                                         const char* key = "noID")
{
    TTextArtRec style{};
    InitTextArt(style);
    style.Text.set(text);
    return std::make_unique<TTextObject>(*Raster(9, 5, 0x102030), Init(40, 30, genKind, key), style, style);
}

inline std::unique_ptr<TSymbolObject> Symbol(uint8_t genKind = GenKindUser, const char* key = "noID")
{
    TSymbolArt style;
    InitSymbolArt(style.Rec);
    style.Rec.Name.set("Kirche");
    return std::make_unique<TSymbolObject>(*Raster(7, 7, 0x405060), Init(60, 20, genKind, key), style, style);
}

inline std::unique_ptr<TSymbolObject> PictureSymbol()
{
    TSymbolArt style;
    InitSymbolArt(style.Rec);
    style.Rec.Kind = 6;
    style.Rec.HasRaster = 1;
    style.Pictures.Raster = Raster(4, 3, 0x00A0B0);
    TSymbolArt current;
    AssignSymbolArt(current, style);
    // Size is the one value changed after the copy, so a mix-up of the two styles can be noticed.
    current.Rec.Size = 30;
    return std::make_unique<TSymbolObject>(*Raster(6, 6, 0x00A0B0), Init(), style, current);
}

inline std::unique_ptr<TPictureObject> Picture()
{
    TBild style;
    style.SetRaster(Raster(8, 4, 0x7F1010));
    style.FrameSize = 2;
    style.FrameColor = 0x0000FF;
    auto object = std::make_unique<TPictureObject>(*Raster(12, 8, 0x203040),
                                                   MakeObjectInitRec(80, 50, GenKindUser, 8.0, 47.0, "noID", true, true),
                                                   style);
    return object;
}

inline std::unique_ptr<TPathObject> Path(int32_t points)
{
    TPath style;
    style.Width = 3;
    style.BorderSize = 1;
    auto path = std::make_unique<TPathObject>(*Raster(5, 5, 0x0F0F0F),
                                              MakeObjectInitRec(0, 0, GenKindUser, NoGeoPosition, 0, "noID", false, false),
                                              style);
    for (int32_t i = 0; i < points; ++i)
        path->Points.Add(1000 + i, TObjectPositionRec{10 * i, 5 * i, 8.0 + i, 47.0 - i});
    return path;
}

inline std::unique_ptr<TPathPointObject> PathPoint(int32_t pathId)
{
    return std::make_unique<TPathPointObject>(*Raster(7, 7, 0x000080), Init(15, 25), pathId);
}

// The list holds six objects, since symbols appear twice, once with a raster of their own. The
// text has a non-ASCII letter and a line break, so streams meet both. The path point's 4242 is a
// fixed number, not taken from the path before it.
inline std::vector<std::unique_ptr<TVectorObject>> AllKinds()
{
    std::vector<std::unique_ptr<TVectorObject>> all;
    all.push_back(Text("Zürich\r\nHB", GenKindTown, "T17"));
    all.push_back(Symbol(GenKindTown, "S17"));
    all.push_back(PictureSymbol());
    all.push_back(Picture());
    all.push_back(Path(3));
    all.push_back(PathPoint(4242));
    return all;
}

} // namespace samples
