/*
 * Keeps one process-wide callback for the main view and calls it at each query, so sizes are
 * current; without one they are zero.
 */
#include "core/settings/MapViewGeometry.h"

namespace {
std::function<TMapViewGeometry()>& Source()
{
    static std::function<TMapViewGeometry()> source;
    return source;
}
} // namespace

void SetMainMapViewGeometry(std::function<TMapViewGeometry()> source) { Source() = std::move(source); }

bool HasMainMapView() { return bool(Source()); }

TMapViewGeometry MainMapViewGeometry()
{
    return Source() ? Source()() : TMapViewGeometry{};
}
