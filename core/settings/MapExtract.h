#pragma once
// The extract of a map around its rotation centre: the relative extract turned back
// into true positions, the rotation centre moved onto the extract before a drawing,
// and the extract changed by zooming, moving or a rectangle on the map view.
#include "core/settings/MapSettingsRec.h"
#include "core/settings/MapViewGeometry.h"

// Whether the extract shows less than the whole world (360 x 180 degrees; 180 x 180
// on the orthographic globe).
bool IsPartialWorld(const TMapSettingsRec& settings);

// A relative position of the current map made true: longitude wrapped into
// -180..180, latitude folded over the poles.
double RotateLon(double lon);
double RotateLat(double lat);

// Keeps the extract within the poles and moves the rotation latitude onto the
// extract's centre in 5-degree steps.
void FitExtractLatitude(TMapSettingsRec& settings);
// Moves the rotation centre onto the extract's centre (10-degree steps of longitude,
// 5-degree steps of latitude for the azimuthal projections) and the extract to
// match, so that the map shows the same place. Run before every drawing.
void NormalizeExtractRotation(TMapSettingsRec& settings);
void NormalizeExtractRotation(); // the current map's

// Widens (factor > 0) or narrows (factor < 0) the extract around its centre by
// factor x span, as far as the projection can draw it.
void ZoomExtract(TMapSettingsRec& settings, double factor);
// Moves the extract by fractions of its spans, through the projection.
void MoveExtract(TMapSettingsRec& settings, double fx, double fy);
void MoveExtract(double fx, double fy); // the current map's
// Makes a rectangle of view pixels the new extract and fits the map size to the view.
void SetExtractFromRect(const TMapViewGeometry& view, TMapSettingsRec& settings, double x,
                        double y, double width, double height);

// The largest longitude span a projection can draw (as the projection dialog limits it).
double MaxLonSpanOf(uint8_t projection);
// The smallest span zooming in reaches, degrees.
constexpr double MinExtractSpan = 0.001;
