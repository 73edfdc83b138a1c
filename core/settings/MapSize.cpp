/*
 * Works out map pixel sizes from the view's free area, the extract's spans and the pixel aspect. A
 * map that follows its extract takes the extract's proportions and needs no margins; otherwise the
 * picture's proportions are kept, the extract is widened to match and the remainder becomes a
 * margin. The functions that set margins clear both first, because the margin calculation writes
 * only one of them.
 */
#include "core/settings/MapSize.h"

#include <algorithm>

#include "core/settings/HostedInStudio.h"
#include "core/settings/MapSettings.h"
#include "base/RangeError.h"

int32_t AvailableMapWidth(const TMapViewGeometry& view) { return view.ControlWidth - 4; }
int32_t AvailableMapHeight(const TMapViewGeometry& view) { return view.ControlHeight - 4; }

void EnsureMinMapSize(int32_t& size)
{
    if (size < MinMapSize)
        size = MinMapSize;
}

namespace {

// The outputs may be the record's own MapWidth and MapHeight, since only Extract and PixelAspect
// are read from it.
void FittedMapSize(const TMapViewGeometry& view, const TMapSettingsRec& s, int32_t& width,
                   int32_t& height)
{
    const double aw = AvailableMapWidth(view);
    const double ah = AvailableMapHeight(view);
    const TGeoBoundsRec& e = s.Extract;
    // Height per unit of width. For 360 by 180 degrees at aspect 1, r is 0.5; an available area of
    // 1000 x 800 has 0.8, so width is the limit and the map becomes 1000 x 500.
    const double r = (e.LatMax - e.LatMin) / (e.LonMax - e.LonMin) * s.PixelAspect;
    if (ah / aw > r) {
        width = checked::Round(aw);
        height = checked::Round(aw * r);
    } else {
        width = checked::Round(ah / r);
        height = checked::Round(ah);
    }
    EnsureMinMapSize(width);
    EnsureMinMapSize(height);
}

} // namespace

int32_t FittedMapWidth(const TMapViewGeometry& view, const TMapSettingsRec& settings)
{
    int32_t w, h;
    FittedMapSize(view, settings, w, h);
    return w;
}

int32_t FittedMapHeight(const TMapViewGeometry& view, const TMapSettingsRec& settings)
{
    int32_t w, h;
    FittedMapSize(view, settings, w, h);
    return h;
}

int32_t CurrentFittedMapWidth(const TMapViewGeometry& view)
{
    return FittedMapWidth(view, CurrentMapSettings().Rec);
}

int32_t CurrentFittedMapHeight(const TMapViewGeometry& view)
{
    return FittedMapHeight(view, CurrentMapSettings().Rec);
}

bool MapNeedsRefit(const TMapViewGeometry& view, const TMapSettingsRec& s)
{
    if (!s.FitToExtract)
        return false;
    // Summed in 64 bits so that large stored sizes cannot overflow.
    const int64_t w = int64_t(s.MapWidth) + s.MarginX;
    const int64_t h = int64_t(s.MapHeight) + s.MarginY;
    const int32_t aw = AvailableMapWidth(view);
    const int32_t ah = AvailableMapHeight(view);
    // Snug means touching at least one side and exceeding neither. In 1000 x 800, a 1000 x 500 map
    // stays, while 900 x 450 and 1001 x 500 need a refit.
    return (w < aw && h < ah) || w > aw || h > ah;
}

void ComputeMapMargins(const TMapViewGeometry&, TMapSettingsRec& s)
{
    const double w = s.MapWidth;
    const double h = s.MapHeight;
    TGeoBoundsRec& e = s.Extract;
    const double ea = (e.LonMax - e.LonMin) / (e.LatMax - e.LatMin) / s.PixelAspect;
    const double sa = w / h;
    if (ea > sa) {
        // Too wide for the picture: latitude is added above and below, as far as the
        // poles allow; beyond them the picture gets a margin.
        const double f = (e.LatMax - e.LatMin) * (ea / sa - 1) / 2;
        // f is the latitude missing on each side, room what the world still has, g the excess. For
        // 360 by 180 degrees in 600 x 400, f = 30, room = 0 and g = 30, so MarginY = (1 - 180/240)
        // * 400 = 100 and MapHeight = 300.
        const double room = (180 - e.LatMax + e.LatMin) / 2;
        const double g = std::max(f - room, 0.0);
        s.MarginY = checked::Round((1 - 180 / (2 * g + 180)) * h);
        s.MapHeight = checked::Round(h) - s.MarginY;
        const double d = std::min(f, room);
        e.LatMin -= d;
        e.LatMax += d;
    } else {
        const double world = s.Projection == 5 ? 180 : 360;
        const double f = (e.LonMax - e.LonMin) * (sa / ea - 1) / 2;
        // An extract of 90 by 90 degrees in 600 x 300 needs f = 45 and has room = 135, so there is
        // no margin and the longitude span grows to 180.
        const double room = (world - e.LonMax + e.LonMin) / 2;
        const double g = std::max(f - room, 0.0);
        s.MarginX = checked::Round((1 - world / (2 * g + world)) * w);
        s.MapWidth = checked::Round(w) - s.MarginX;
        const double d = std::min(f, room);
        e.LonMin -= d;
        e.LonMax += d;
    }
    EnsureMinMapSize(s.MapWidth);
    EnsureMinMapSize(s.MapHeight);
}

void UpdateMapMargins(const TMapViewGeometry& view, TMapSettingsRec& s)
{
    s.MarginX = 0;
    s.MarginY = 0;
    if (s.FixedSize)
        ComputeMapMargins(view, s);
}

void FitMapSize(const TMapViewGeometry& view, TMapSettingsRec& s)
{
    s.MarginX = 0;
    s.MarginY = 0;
    if (s.FitToExtract) {
        FittedMapSize(view, s, s.MapWidth, s.MapHeight);
        return;
    }
    const double aw = AvailableMapWidth(view);
    const double ah = AvailableMapHeight(view);
    const double va = aw / ah;
    // The cast avoids integer division. A stored 600 x 300 gives 2; in an available 1000 x 800
    // (1.25) the width is the limit, and the height becomes 800 * 1.25 / 2 = 500.
    const double sa = double(s.MapWidth) / s.MapHeight;
    if (va > sa) {
        s.MapWidth = checked::Round(aw * sa / va);
        s.MapHeight = checked::Round(ah);
    } else {
        s.MapWidth = checked::Round(aw);
        s.MapHeight = checked::Round(ah * va / sa);
    }
    // Must follow the scaling, as it takes the new size as the whole picture.
    ComputeMapMargins(view, s);
}

void ResetMapSizeToView()
{
    TMapSettingsRec& s = CurrentMapSettings().Rec;
    // Without a map view of its own (the studio, or an editor whose window is not
    // there yet) a map starts at the studio's size.
    if (HostedInStudio || !HasMainMapView()) {
        s.MapWidth = StudioStartMapWidth;
        s.MapHeight = StudioStartMapHeight;
        return;
    }
    FittedMapSize(MainMapViewGeometry(), s, s.MapWidth, s.MapHeight);
}
