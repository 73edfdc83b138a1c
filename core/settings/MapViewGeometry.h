#pragma once
// What the map size and extract operations read of a map view: the size of its
// client area and of the bitmap it shows. The map view fills it in; tests and the
// studio (which has no editor map view) make their own.
#include <cstdint>
#include <functional>

struct TMapViewGeometry {
    int32_t ControlWidth = 0;
    int32_t ControlHeight = 0;
    int32_t BitmapWidth = 0;
    int32_t BitmapHeight = 0;
};

// The editor's main map view, for the operations that have no view argument. The
// editor installs it when its main window exists; until then there is none.
void SetMainMapViewGeometry(std::function<TMapViewGeometry()> source);
bool HasMainMapView();
TMapViewGeometry MainMapViewGeometry();
