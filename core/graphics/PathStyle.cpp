/*
 * Holds the values of a path style and moves them between memory, stream and editing dialog.
 * Reading, writing, comparing and copying work on raw values, so out-of-range numbers survive a
 * round trip; SanePathStyle returns a corrected copy for drawing and leaves its input alone. The
 * glyph functions give access to two pictures owned by the graphics module and load them by
 * resource name.
 */
#include "core/graphics/PathStyle.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/graphics/GraphicsModule.h"
#include "core/graphics/RasterImage.h"
#include "core/graphics/ResourceManager.h"
#include "core/graphics/StyleMerge.h"
#include "platform/BinaryStream.h"

// The constructor runs this, so a fresh TPath is also the source of the fallback values in
// SanePathStyle.
void TPath::SetDefaults()
{
    Color = clRed;
    Width = 5;
    Smoothing = 1.0;
    Progress = 100.0;
    PixelAspect = 1.0;
    DashKind = pdkSolid;
    StartCap = pckRound;
    EndCap = pckTriangle;
    BorderSize = 0;
    BorderColor = clBlack;
    ShadowDistance = 0;
    ShadowOpacity = 50;
    RestColor = clWhite;
    RestOpacity = 0;
}

// Compares stored values, not their drawn effect: widths 0 and 1 differ here although both are
// drawn as 1.
bool TPath::Equals(const TPath& o) const
{
    return Color == o.Color && Width == o.Width && Smoothing == o.Smoothing && Progress == o.Progress &&
           PixelAspect == o.PixelAspect && DashKind == o.DashKind && StartCap == o.StartCap &&
           EndCap == o.EndCap && BorderSize == o.BorderSize && BorderColor == o.BorderColor &&
           ShadowDistance == o.ShadowDistance && ShadowOpacity == o.ShadowOpacity &&
           RestColor == o.RestColor && RestOpacity == o.RestOpacity;
}

// The order of these calls is the stream format and must match ReadPathStyle. Eleven 4-byte
// integers and three 8-byte doubles make 44 + 24 = 68 bytes.
void WritePathStyle(BinaryStream& stream, const TPath& s)
{
    stream.WriteInt32(s.Color);
    stream.WriteInt32(s.Width);
    stream.WriteDouble(s.Smoothing);
    stream.WriteDouble(s.Progress);
    stream.WriteDouble(s.PixelAspect);
    stream.WriteInt32(s.DashKind);
    stream.WriteInt32(s.StartCap);
    stream.WriteInt32(s.EndCap);
    stream.WriteInt32(s.BorderSize);
    stream.WriteInt32(s.BorderColor);
    stream.WriteInt32(s.ShadowDistance);
    stream.WriteInt32(s.ShadowOpacity);
    stream.WriteInt32(s.RestColor);
    stream.WriteInt32(s.RestOpacity);
}

void ReadPathStyle(BinaryStream& stream, TPath& style)
{
    // The length is tested before the first read, so a short stream fails without consuming part
    // of a style.
    if (stream.Remaining() < PathStyleStreamSize)
        stream.Fail("path style needs 68 bytes");
    // Fields are collected in a local and assigned at the end, so a read that throws midway cannot
    // leave the caller's style half changed.
    TPath s;
    s.Color = stream.ReadInt32();
    s.Width = stream.ReadInt32();
    s.Smoothing = stream.ReadDouble();
    s.Progress = stream.ReadDouble();
    s.PixelAspect = stream.ReadDouble();
    s.DashKind = stream.ReadInt32();
    s.StartCap = stream.ReadInt32();
    s.EndCap = stream.ReadInt32();
    s.BorderSize = stream.ReadInt32();
    s.BorderColor = stream.ReadInt32();
    s.ShadowDistance = stream.ReadInt32();
    s.ShadowOpacity = stream.ReadInt32();
    s.RestColor = stream.ReadInt32();
    s.RestOpacity = stream.ReadInt32();
    style = s;
}

namespace {

double SaneDouble(double v, double lo, double hi, double fallback)
{
    // The finiteness test is needed because clamping passes a NaN through unchanged. An infinity
    // also takes the fallback rather than the nearer limit.
    return std::isfinite(v) ? std::clamp(v, lo, hi) : fallback;
}

} // namespace

TPath SanePathStyle(const TPath& style)
{
    const TPath defaults;
    TPath s = style;
    s.Width = std::clamp(s.Width, 1, 99);
    s.Smoothing = SaneDouble(s.Smoothing, 0.0, 4.0, defaults.Smoothing);
    s.Progress = SaneDouble(s.Progress, 0.0, 100.0, defaults.Progress);
    // Zero or a negative aspect would divide by zero or mirror the pen.
    s.PixelAspect = (std::isfinite(s.PixelAspect) && s.PixelAspect > 0)
                        ? std::clamp(s.PixelAspect, 0.05, 20.0)
                        : defaults.PixelAspect;
    s.BorderSize = std::clamp(s.BorderSize, 0, 99);
    s.ShadowDistance = std::clamp(s.ShadowDistance, 0, 99);
    s.ShadowOpacity = std::clamp(s.ShadowOpacity, 0, 100);
    s.RestOpacity = std::clamp(s.RestOpacity, 0, 100);
    return s;
}

// The test is between initial and edited, not against the target. If two paths have widths 3 and 8
// and the width was not edited, both keep their own. The changed flag is passed through the calls
// to gather the result over the fields.
bool ApplyPathChanges(const TPath& initial, const TPath& edited, TPath& target)
{
    bool changed = false;
    ApplyStyleFieldChange(changed, initial.Color, edited.Color, target.Color);
    ApplyStyleFieldChange(changed, initial.Width, edited.Width, target.Width);
    ApplyStyleFieldChange(changed, initial.Smoothing, edited.Smoothing, target.Smoothing);
    ApplyStyleFieldChange(changed, initial.Progress, edited.Progress, target.Progress);
    ApplyStyleFieldChange(changed, initial.DashKind, edited.DashKind, target.DashKind);
    ApplyStyleFieldChange(changed, initial.StartCap, edited.StartCap, target.StartCap);
    ApplyStyleFieldChange(changed, initial.EndCap, edited.EndCap, target.EndCap);
    ApplyStyleFieldChange(changed, initial.BorderSize, edited.BorderSize, target.BorderSize);
    ApplyStyleFieldChange(changed, initial.BorderColor, edited.BorderColor, target.BorderColor);
    ApplyStyleFieldChange(changed, initial.ShadowDistance, edited.ShadowDistance, target.ShadowDistance);
    ApplyStyleFieldChange(changed, initial.ShadowOpacity, edited.ShadowOpacity, target.ShadowOpacity);
    ApplyStyleFieldChange(changed, initial.RestColor, edited.RestColor, target.RestColor);
    ApplyStyleFieldChange(changed, initial.RestOpacity, edited.RestOpacity, target.RestOpacity);
    ApplyStyleFieldChange(changed, initial.PixelAspect, edited.PixelAspect, target.PixelAspect);
    return changed;
}

// Both return references to the module's own rasters, so LoadPathGlyphs fills those in place.
TRG& PathPointGlyph() { return GraphicsModule().PathPoint(); }
TRG& PathPlaceholderGlyph() { return GraphicsModule().PathPlaceholder(); }

void LoadPathGlyphs()
{
    RessourceManager().LoadBitmapRG(PathPointGlyph(), "PathPoint");
    RessourceManager().LoadBitmapRG(PathPlaceholderGlyph(), "NoRG");
}
