#pragma once
// Between geographic positions and pixels of the current map: a point placed on
// the map raster (once, or twice near the edges of a map that spans the date
// line and on The Times), a pixel of a raster, the terrain raster or a map view
// turned back into a position, and the box and scale operations the drawing
// code shares. Longitudes are east-positive, latitudes positive to the south,
// in degrees; a missing position is NoGeoPosition (12345.0) in both.
//
// Placing a point needs a drawn map: it reads the drawing settings of the last
// drawing (projection, rotation, drawing cache, visible box), the extract of
// the current settings and the size of the raster the map is drawn on (the
// terrain layer's main raster, which map drawing names: SetMapRasterSource).
#include <cstdint>

#include "core/settings/GeoBounds.h"
#include "core/settings/NumericHelpers.h"
#include "core/settings/projections/ProjectionArgs.h"

class TRG;
struct TMapSettingsHolder;
class TRGImage;
struct TMapSettingsRec;

struct TMapPixelCandidates {
    uint8_t Found1 = 0;
    int32_t X1 = 0;
    int32_t Y1 = 0;
    uint8_t Found2 = 0;
    int32_t X2 = 0;
    int32_t Y2 = 0;
};

// The projection arguments of a settings record: extract centre and spans,
// and the rotation latitude.
TProjectionArgs ProjectionArgsOf(const TMapSettingsRec& settings);

// The raster the current map is drawn on. Map drawing names it when it starts
// and clears it (nullptr) when it stops, so that these conversions need not
// reach up into it; without one no point lies on the map and pixels of the
// terrain raster have no position.
using TMapRasterSource = const TRG& (*)();
void SetMapRasterSource(TMapRasterSource source);

// The settings snapshot of the drawing the map's pixels come from, named and
// cleared by map drawing in the same way. Placing a point on the map without one
// raises std::logic_error.
using TDrawingSettingsSource = const TMapSettingsHolder& (*)();
void SetDrawingSettingsSource(TDrawingSettingsSource source);

// The pixel of a point on the current map; false when it is not on the map.
// Of two pixels the second is taken for longitudes >= 0, the first otherwise.
bool GeoToMapPixel(double lon, double lat, int32_t& x, int32_t& y);
TMapPixelCandidates GeoPointCandidates(double lon, double lat);
// Both pixels of a point; the box (the area a label or symbol occupies) serves
// the visibility test and the second pass of The Times.
TMapPixelCandidates FindMapPixelCandidates(const TGeoBoundsRec& box, double lon, double lat);

// The position of a pixel of a raster that shows the current extract; the
// result tells whether the pixel lies on the projected world (the position is
// returned either way).
bool RasterPixelToGeo(int32_t width, int32_t height, int32_t x, int32_t y, double& lon, double& lat);
bool TerrainPixelToGeo(int32_t x, int32_t y, double& lon, double& lat);
// The position under a map pixel of a view (x, y without the margins) that
// shows a map of the record; NoGeoPosition and false outside the bitmap or the
// projected world.
bool ViewPixelToGeo(const TRGImage& view, const TMapSettingsRec& settings, int32_t x, int32_t y, double& lon,
                    double& lat);
// ViewPixelToGeo on the editor's main map view with the current settings.
bool MainViewPixelToGeo(int32_t x, int32_t y, double& lon, double& lat);

// Projected coordinates to continuous pixel coordinates of a raster spanning the bounds.
void ScaleToRasterPixels(double& x, double& y, const TRG& raster, const TGeoBoundsRec& bounds);
// The pixel rectangle (x min, x max, y min, y max) of a box on a raster spanning the bounds.
TIntRectRec GeoBoundsToPixelRect(const TGeoBoundsRec& box, const TGeoBoundsRec& bounds, const TRG& raster);
// Whether an object box may show on a map whose visible box is given relative
// to the rotation, across the date line and the poles.
bool GeoBoundsOverlapWrapped(const TGeoBoundsRec& visible, const TGeoBoundsRec& box, uint8_t projection,
                             double rotationLon, double rotationLat);
double GeoDistanceDeg(double lon1, double lat1, double lon2, double lat2);
// False when both longitudes are at most 0.1 (or at least 359.9) apart and both
// latitudes at most 0.1 (or at least 179.9) apart, after one wrap each.
bool GeoPositionsDiffer(double lon1, double lon2, double lat1, double lat2);

// Tile column c and row r, 1..36 each (row 1 northernmost): 10 x 5 degrees.
double TileLonMin(int32_t c);
double TileLonMax(int32_t c);
double TileLatMin(int32_t r);
double TileLatMax(int32_t r);
TGeoBoundsRec TileBounds(int32_t c, int32_t r);

// Map pixels per degree of the current settings.
double PixelsPerDegreeX();
double PixelsPerDegreeY();
