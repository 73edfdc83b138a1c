#pragma once
// The style of a path object (a road, river or travel route drawn over the map):
// line colour and width, how smooth the curve through its points is, how much of
// it is drawn (progress), dashes, end caps, a border of diagonal copies below and
// right of the line, a shadow, and the look of the part not yet drawn (the rest
// path).
//
// Values are kept as they were set or read; a stream from a file can carry any
// value. Drawing goes through SanePathStyle, which brings every value into the
// range the path dialog allows (a NaN or an infinity counts as the default).
//
// The stream form is 68 bytes, little-endian, without padding:
//   0 colour, 4 width, 8 smoothing (double), 16 progress (double),
//   24 pixel aspect (double), 32 dash kind, 36 start cap, 40 end cap,
//   44 border size, 48 border colour, 52 shadow distance, 56 shadow opacity,
//   60 rest colour, 64 rest opacity.
#include <cstdint>
#include <memory>

#include "core/graphics/ColorHelpers.h"

class BinaryStream;
class TRG;

// Dash kinds: any value other than 0..3 draws dash-dot-dot.
enum TPathDashKind : int32_t {
    pdkSolid = 0,
    pdkDash = 1,
    pdkDot = 2,
    pdkDashDot = 3,
    pdkDashDotDot = 4,
};

// Cap kinds: any value other than 0..3 draws an arrow anchor. With an arrow cap the
// line end is lengthened by the line width where the path is drawn into a raster.
enum TPathCapKind : int32_t {
    pckSquare = 0,
    pckRound = 1,
    pckTriangle = 2,
    pckRoundAnchor = 3,
    pckArrowAnchor = 4,
};

// Bytes of the stream form.
constexpr int64_t PathStyleStreamSize = 68;

class TPath {
public:
    TPath() { SetDefaults(); }

    void SetDefaults();
    void Assign(const TPath& other) { *this = other; }
    std::unique_ptr<TPath> Clone() const { return std::make_unique<TPath>(*this); }
    // Every field equal; the three doubles by exact equality (a NaN is never equal).
    bool Equals(const TPath& other) const;

    TColor Color;            // line colour
    int32_t Width;           // pixels
    double Smoothing;        // the cardinal-spline tension is Smoothing / 4
    double Progress;         // percent of the path length that is drawn
    double PixelAspect;      // width-to-height ratio of a map pixel; pens are 1 / aspect as wide
    int32_t DashKind;        // TPathDashKind
    int32_t StartCap;        // TPathCapKind at the first point
    int32_t EndCap;          // TPathCapKind at the last point
    int32_t BorderSize;      // number of diagonal copies below and right of the line
    TColor BorderColor;
    int32_t ShadowDistance;  // pixels, down and right
    int32_t ShadowOpacity;   // percent
    TColor RestColor;        // colour of the part not yet drawn
    int32_t RestOpacity;     // percent; 0 hides the rest path
};

// Writes the 68 bytes at the stream's position.
void WritePathStyle(BinaryStream& stream, const TPath& style);
// Reads 68 bytes into the style. A stream that ends early raises StreamError and
// leaves the style as it was.
void ReadPathStyle(BinaryStream& stream, TPath& style);

// Copy-if-changed for editing several paths at once: every field where the dialog's
// edited style differs from the style it started with is copied into the target
// (colour, width, smoothing, progress, dash kind, caps, border, shadow, rest path,
// pixel aspect). True when something was copied.
bool ApplyPathChanges(const TPath& initial, const TPath& edited, TPath& target);

// The style as drawing uses it: width 1..99, smoothing 0..4, progress 0..100,
// border and shadow 0..99, opacities 0..100, pixel aspect 0.05..20; a NaN or an
// infinity gives the default. Dash and cap kinds are kept (their drawing maps
// every unknown value to the last kind). Colours are kept as stored colours.
TPath SanePathStyle(const TPath& style);

// The two marker pictures of path objects: the marker on each point of a path
// being edited ("PathPoint") and the placeholder a path shows before it has been
// rendered ("NoRG"), kept by the graphics module, which loads them when it starts.
TRG& PathPointGlyph();
TRG& PathPlaceholderGlyph();
void LoadPathGlyphs();
