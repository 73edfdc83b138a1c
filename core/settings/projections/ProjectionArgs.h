#pragma once
// What every projection of a map is handed besides the point. All values are
// degrees, relative to the map's rotation centre; latitude is positive to the south.
#include <cstdint>

struct TProjectionArgs {
    double LonC = 0;     // longitude of the extract's centre, relative to the rotation
    double LatC = 0;     // latitude of the extract's centre, relative to the rotation
    double LonSpan = 0;  // LonMax - LonMin of the extract
    double LatSpan = 0;  // LatMax - LatMin of the extract
    double RotLat = 0;   // the rotation latitude itself
};

// A point inverted by a projection, with what the inverse found out on the way:
// the extract and validity tests read these instead of asking the projection again.
struct TInverseResult {
    double Lon = 0;  // degrees relative to the rotation centre
    double Lat = 0;  // positive to the south
    double Radius = 0;      // azimuthal projections: projected distance from the centre
    double LonShift = 0;    // The Times: the wrap applied to the longitude (0, +360 or -360)
    bool BesideCone = false;  // equidistant conic: the point lies beside the cone, off the world
};

// How the Winkel tripel inverse is worked out: from the quarter-degree table, or
// iterated to the tolerance (projected degrees).
struct TInverseOptions {
    bool UseTable = false;
    double Tolerance = 0.0001;
};

// The projected world near one point: the x range at its height and the y range
// at its column, in projected degrees around the outline's own centre.
struct TOutlineBounds {
    double XMin = 0;
    double XMax = 0;
    double YMin = 0;
    double YMax = 0;
};

// What a drawing loop needs to know about a projection without switching on its number.
struct TProjectionTraits {
    bool CurvedOutline;     // pixels along the outline are partly covered (edge coverage is kept)
    bool HasOutlineBounds;  // ProjectionOutlineBounds knows the outline
    bool RepeatsInX;        // a point near the side edges can show a second time, 360 degrees on
    bool ClipsToWorld;      // inverted points outside -180..180 / -90..90 are off the map
    bool OutlineAroundExtractCentre;  // the outline moves with the extract (the globe), else it is
                                      // fixed around the rotation centre
};
