#pragma once
// TFlashMaker, the one door through which the studio and the animated objects
// write a Flash film. Callers think in pixels, percent opacity and colour
// integers (0x00BBGGRR); the maker turns them into twips, RGBA colours, bitmap
// characters on rectangle shapes, placements at display depths, path line
// shapes with dash patterns and end markers, frames, the compressed movie
// (version 7) and an HTML page that embeds it.
//
// A film is built in four phases: the maker with the picture size and rate;
// registration of the background, the map picture and every animated object
// (each gets its display depths once: the map 1, then a raster object the next
// depth, a path 3 depths per layer); per frame one call per object, which
// places it again only when it changed, then ShowFrames; SaveToFile and
// WriteHtmlPage.
//
// Range violations (a colour outside 0..0xFFFFFF, an opacity outside 0..100, a
// depth above 65535, a line too wide for its dash pattern, more frames or
// characters than a movie holds) raise RangeError and stop the call. Calls for
// an object that was never registered do nothing.
//
// The raster side (the map picture and raster objects as TRG) is in
// core/graphics/GraphicsFlash.h; this part is free of Qt.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "flash/FlashPathLayer.h"
#include "flash/FlashImage.h"
#include "flash/FlashObjects.h"

// The Flash state of one placed thing: its depths and what was placed last.
class TFlashObj {
public:
    virtual ~TFlashObj() = default;
    int32_t Depth = -1; // first display depth; -1 not registered
    int32_t Layers = 0; // path layers; a path owns 3 depths per layer
    bool Placed = false;
    TFlashShape* Shape = nullptr; // the bitmap's rectangle, owned by the movie
    int32_t LastOpacity = 0, LastX = 0, LastY = 0;
    int32_t LastOffsetX = 0, LastOffsetY = 0;
    double LastProgress = 0;
};
// A raster object (text, symbol, picture ...) and a path: only the class tells them apart.
class TFlashObjRG : public TFlashObj {};
class TFlashObjPath : public TFlashObj {};

// Colour integer 0x00BBGGRR to RGB; RangeError outside 0..0xFFFFFF.
TSWFRGB SplitColor(int32_t color);
// With alpha = opacity percent of 255 (nearest, halves to even); RangeError outside 0..100.
TSWFRGBA ColorToFlashRGBA(int32_t color, int32_t opacity);
// Exactly three points (-w div 2, b), (0, b - w), (w div 2, b).
void MakeMarkerTriangle(TPolyLinePoints& points, int32_t w, int32_t b);

class TFlashMaker {
public:
    // The player addresses of the HTML page's object and embed elements.
    static constexpr const char* kDefaultCabinetAddress =
        "http://download.macromedia.com/pub/shockwave/cabs/flash/swflash.cab";
    static constexpr const char* kDefaultDownloadPage = "http://www.macromedia.com/go/getflashplayer";

    // A frame of width x height pixels (in twips), fps frames a second; version
    // 7, compressed. A rate the movie cannot carry (below 0, from 256 on) raises RangeError.
    TFlashMaker(int32_t width, int32_t height, float fps);

    TFlashObj* MapObj = nullptr; // the map picture's state; not owned
    int32_t Width = 0, Height = 0;
    int32_t DepthCounter = 0; // the last depth handed out; 0 again after every ShowFrames
    std::string CabinetAddress = kDefaultCabinetAddress;
    std::string DownloadPage = kDefaultDownloadPage;

    TFlashMovie& Movie() { return *movie_; }

    // A transparent map writes no background tag.
    void SetBackground(int32_t color, bool transparent);

    // The image adders: a new bitmap character, a rectangle shape filled with it
    // (one bitmap pixel per pixel), and the object's depth.
    // A BMP file image (an opaque picture).
    void AddGraphicImage(TFlashObj& obj, std::span<const uint8_t> bmpFile);
    // A bitmap of 24 or 32 bits; 32-bit pixels keep their (premultiplied) alpha.
    void AddBitmapHandleImage(TFlashObj& obj, const TFlashBitmap& bitmap);
    // JPEG data of a picture of that size (no alpha).
    void AddJpegImage(TFlashObj& obj, std::span<const uint8_t> jpeg, int32_t height, int32_t width);
    // A path builds its shapes frame by frame: depths only.
    void ReservePathDepths(TFlashObj& obj, int32_t layers);

    // False for an unregistered object. Otherwise, when changed and placed, the
    // depths Depth + first .. Depth + last are removed; true when it is to be placed now.
    bool RemovePlacedDepths(TFlashObj& obj, bool changed, int32_t first, int32_t last);
    bool RemovePlacedObject(TFlashObj& obj, bool changed) { return RemovePlacedDepths(obj, changed, 0, 0); }
    // x, y: the shape's top-left corner in frame pixels; opacity in percent.
    void PlaceWithOpacity(TFlashObj& obj, int32_t x, int32_t y, int32_t opacity);
    void Place(TFlashObj& obj, int32_t x, int32_t y) { PlaceWithOpacity(obj, x, y, 100); }
    // One drawn layer of a path: its outline in twips at its place in the frame.
    void PlacePathLayer(TFlashObj& obj, const TPolyLinePoints& twips, const TFlashPathLayerRec& layer);
    // count 0 counts as 1.
    void ShowFrames(int32_t count = 1);

    // The movie, replacing a file of that name only once it is complete.
    void SaveToFile(const std::string& fileName);
    // The page baseName + pageExt naming the movie by its bare file name + movieExt.
    void WriteHtmlPage(const std::string& baseName, const std::string& pageExt, const std::string& movieExt);
    // The movie file's bytes and the page's text, for a caller that puts
    // both files in place itself.
    std::vector<uint8_t> MovieFileBytes();
    std::string HtmlPageText(const std::string& baseName, const std::string& movieExt) const;
    // The page's lines (without line ends).
    std::vector<std::string> HtmlPageLines(const std::string& baseName, const std::string& movieExt) const;

private:
    void CommonTail(TFlashObj& obj, TFlashImage& image);
    void SetPathLineStyle(TFlashShape& shape, const TFlashPathLayerRec& layer, const TSWFRGBA& rgba);
    void PlaceEndMarker(int32_t x, int32_t y, int32_t width, const TSWFRGBA& rgba, int32_t kind, int64_t depth,
                        float angle);
    TFlashImage& AddLoadedImage(std::unique_ptr<TFlashImage> image);
    std::unique_ptr<TFlashMovie> movie_;
};

// The path renderer's calls for one path object, straight into the maker.
class TFlashPathLayerPlacer : public TFlashPathLayerTarget {
public:
    TFlashPathLayerPlacer(TFlashMaker& maker, TFlashObj& obj) : maker_(maker), obj_(obj) {}
    void PlacePathLayer(const TPolyLinePoints& twips, const TFlashPathLayerRec& layer) override
    {
        maker_.PlacePathLayer(obj_, twips, layer);
    }

private:
    TFlashMaker& maker_;
    TFlashObj& obj_;
};
