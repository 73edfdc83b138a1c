#pragma once
// The six map projections behind one set of operations, by the projection number
// of the settings record:
//   0 plate carree, 1 Winkel tripel, 2 The Times, 3 equidistant conic,
//   4 azimuthal equal-area, 5 orthographic.
// Points are in degrees relative to the rotation centre (latitude positive to the
// south); projected coordinates are projected degrees, the unit of the extract.
// Each projection lives in its own file under projections/.
#include <cstdint>
#include <vector>

#include "core/settings/GeoBounds.h"
#include "core/settings/projections/Azimuthal.h"
#include "core/settings/projections/EquidistantConic.h"
#include "core/settings/projections/PlateCarree.h"
#include "core/settings/projections/ProjectionArgs.h"
#include "core/settings/projections/TimesProjection.h"
#include "core/settings/projections/WinkelTripel.h"

struct TMapSettingsRec;

enum TProjectionKind : uint8_t {
    PlateCarreeProjection = 0,
    WinkelTripelProjection = 1,
    TimesProjection = 2,
    EquidistantConicProjection = 3,
    AzimuthalEqualAreaProjection = 4,
    OrthographicProjection = 5,
};

// Relative geographic position -> projected coordinates. Projection 0 and unknown
// numbers leave the point unchanged.
void ProjectGeoPoint(double& x, double& y, uint8_t projection, double lonC, double latC,
                     double lonSpan, double latSpan, double rotLat);
void ProjectGeoPoint(double& x, double& y, uint8_t projection, const TProjectionArgs& a);

// Projected coordinates -> relative geographic position, with the side results of
// the inverse. The Winkel tripel iterates to the options' tolerance or reads its
// table. Nothing outside the result is written, so any thread may call it.
TInverseResult InverseProjected(double x, double y, uint8_t projection, const TProjectionArgs& a,
                                const TInverseOptions& options = {});
// The same, in place, with the default options.
void InverseProjectPoint(double& x, double& y, uint8_t projection, double lonC, double latC,
                         double lonSpan, double latSpan, double rotLat);
void InverseProjectPoint(double& x, double& y, uint8_t projection, const TProjectionArgs& a);

// InverseProjectPoint of (x, y) with a map's projection, extract centre and spans and
// rotation latitude; the relative longitude, respectively latitude.
double InverseProjectLon(const TMapSettingsRec& settings, double x, double y);
double InverseProjectLat(const TMapSettingsRec& settings, double x, double y);

// The outline of the projected world near (x0, y0), for projections 1, 2 and 5;
// false (and the bounds untouched) for the others. The globe's disc is relative to
// the extract centre, the other outlines to the rotation centre.
bool ProjectionOutlineBounds(double x0, double y0, uint8_t projection, const TProjectionArgs& a,
                             TOutlineBounds& bounds);

// The inverse of one pixel centre for the per-pixel drawing loops, with the share of
// the pixel that the projected world covers (0 outside, 1 inside, between on the
// outline). On entry weight 1.0 selects the Winkel tripel table, any other value is
// the tolerance of its iteration (for this call only). pixelSize is in projected degrees; the outline flag
// lets a centred Winkel tripel map fade along its curved edge. The drawing loops pass
// the projection of the drawing record; they call this only for projections other than 0.
void InverseProjectPixel(double& x, double& y, double& weight, double lonC, double latC,
                         double lonSpan, double latSpan, double pixelSize, bool outline,
                         double rotLat, uint8_t projection);

// InverseProjectPixel for all pixels of one drawing: what depends on the drawing
// alone (the cone, the globe's centre and horizon, the scale) is worked out once,
// and the Times inverse reuses the part it shares along a row. The results are
// those of InverseProjectPixel, bit for bit. It keeps caches of its own and writes
// nothing else, so each band of rows drawn on its own thread has its own.
class TPixelInverse {
public:
    TPixelInverse(double lonC, double latC, double lonSpan, double latSpan, double pixelSize, bool outline,
                  double rotLat, uint8_t projection);
    // x, y and weight as for InverseProjectPixel.
    void Invert(double& x, double& y, double& weight);

private:
    // What one pixel column shares, keyed by its projected x.
    struct TColumnPart {
        double X;
        bool HasCell;
        winkel_tripel::TTableCell Cell;
        bool HasOutline;
        TOutlineBounds Outline;
    };
    TColumnPart* ColumnPart(double x0, double y0);
    void ApplyOutline(double x0, double y0, double& weight, TColumnPart* column);

    TProjectionArgs Args;
    double PixelSize;
    uint8_t Projection;
    bool OutlineTest;
    bool AroundExtract;
    azimuthal::TInverseFrame Azimuthal{};
    double Horizon = 0;
    equidistant_conic::TCone Cone{};
    // What the last row shares, each keyed by the projected height it was worked out
    // for (NaN: not yet, and a NaN height never matches).
    double TimesRowY;
    times_projection::TInverseRow TimesRow{};
    double TableRowY;
    winkel_tripel::TTableCell TableRow{};
    double OutlineRowY;
    TOutlineBounds WinkelOutline{};
    // The Winkel tripel's column parts along the row, from the second row on (a single
    // inverse keeps nothing); a row that differs from the last one in x finds its own.
    std::vector<TColumnPart> Columns;
    std::size_t Column = 0;
    double ColumnRowY;
    bool KeepColumns = false;
};

// Whether a point returned by InverseProjected lies on the projected world of a map
// with this projection and extract (the globe tests the radius against its horizon,
// the cone whether the point lay beside it).
bool IsValidProjectedPoint(uint8_t projection, const TGeoBoundsRec& extract, const TInverseResult& point);
bool IsValidProjectedPoint(const TMapSettingsRec& settings, const TInverseResult& point);

// The longitude on the other side of the centre meridian: 180 - x, or -180 - x.
double MirrorLongitude(double x);

// The share of a pixel on the inner side of an outline at signed distance d
// (positive inside): a linear ramp across one pixel.
double RampOutlineWeight(double weight, double d, double pixelSize);

constexpr TProjectionTraits ProjectionTraitsOf(uint8_t projection)
{
    switch (projection) {
    case WinkelTripelProjection: return winkel_tripel::Traits;
    case TimesProjection: return times_projection::Traits;
    case EquidistantConicProjection: return equidistant_conic::Traits;
    case AzimuthalEqualAreaProjection: return azimuthal_equal_area::Traits;
    case OrthographicProjection: return orthographic::Traits;
    default: return plate_carree::Traits;
    }
}
