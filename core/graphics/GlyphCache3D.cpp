/*
 * Renders characters as flying, raised or engraved 3D letters with a shadow and caches them by
 * font and 3D style. EnsureFont3D yields a slot, then Glyph calls Render3DGlyph for a code not
 * rendered yet. That method finds the offsets of shadow and extrusion with ViewVector, stamps the
 * layers into an enlarged raster through TGlyphStamp and reduces it to three coverage bytes a
 * pixel: shadow, extrusion, face. Each entry also carries a Lift, which is handed back through the
 * caller's style. The disk functions store the same bytes behind a header extended by the 3D
 * style.
 */
#include "core/graphics/GlyphCache3D.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include <QFileInfo>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include "core/graphics/FontDiskCache.h"
#include "core/graphics/GraphicsModule.h"
#include "core/graphics/TextArt.h"
#include "platform/BinaryStream.h"
#include "base/RangeError.h"
#include "base/Win1252.h"

namespace {

// Limit for altitude and border height in output pixels, since both are added to the cell size.
constexpr double kOffsetMax = 1000.0;

// Values that are not finite take the fallback and the rest are cut to the range, which keeps the
// later integer conversions small: an altitude of 2500 becomes 1000, -2500 becomes -1000 and NaN
// becomes 3.
double Bounded(double v, double fallback)
{
    if (!std::isfinite(v))
        return fallback;
    return std::clamp(v, -kOffsetMax, kOffsetMax);
}

double TanDeg(int32_t degrees) { return std::tan(degrees * std::numbers::pi / 180.0); }

// A glyph drawn once at N-fold size, as runs of set pixels per row, laid as copies
// at any offset: the same as drawing the character there, since aliased glyphs are
// the same at every whole-pixel position.
class TGlyphStamp {
public:
    // Draws the character white on black into a mask with a margin of pad on every side, because
    // ink can reach beyond the advance width, and then turns each row into runs. The origin is the
    // point in the mask that corresponds to the top-left corner of the text.
    TGlyphStamp(const QFont& font, const QString& ch, bool underlineSpaces)
    {
        const QFontMetrics m(font);
        const int32_t adv = m.horizontalAdvance(ch);
        const int32_t five = m.horizontalAdvance(QStringLiteral("     "));
        const int32_t pad = m.height() + 2;
        // Five spaces on each side lengthen the underline past the glyph. With adv = 40 and five =
        // 50 the left ones run from -40 to 10 and the right ones from 32 to 82, so both overlap
        // the glyph and leave no gap in the line.
        const int32_t leftSpaces = underlineSpaces ? checked::Round(0.8 * five) : 0;
        const int32_t rightSpaces = underlineSpaces ? checked::Round(0.8 * adv) + five : 0;
        originX_ = pad + leftSpaces;
        originY_ = pad;
        QImage mask(originX_ + adv + rightSpaces + pad, originY_ + m.height() + pad, QImage::Format_Grayscale8);
        mask.fill(0);
        QPainter p(&mask);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setRenderHint(QPainter::TextAntialiasing, false);
        p.setFont(font);
        p.setPen(Qt::white);
        if (underlineSpaces) {
            p.drawText(originX_ - leftSpaces, originY_ + m.ascent(), QStringLiteral("     "));
            p.drawText(originX_ + checked::Round(0.8 * adv), originY_ + m.ascent(), QStringLiteral("     "));
        }
        p.drawText(originX_, originY_ + m.ascent(), ch);
        p.end();
        runs_.resize(size_t(mask.height()));
        for (int32_t y = 0; y < mask.height(); ++y) {
            const uint8_t* row = mask.constScanLine(y);
            for (int32_t x = 0; x < mask.width();) {
                // The mask is drawn without antialiasing, so the threshold merely tells ink from
                // background.
                if (row[x] < 128) {
                    ++x;
                    continue;
                }
                const int32_t start = x;
                while (x < mask.width() && row[x] >= 128)
                    ++x;
                // Runs are half-open: start is the first set pixel and x the one after the last.
                runs_[size_t(y)].push_back({start, x});
            }
        }
    }

    // Writes the pixel value into every pixel the glyph at (x, y) covers (text drawn
    // with its top-left corner there), clipped to the w x h raster of 3-byte pixels.
    void Lay(std::vector<uint8_t>& raster, int32_t w, int32_t h, int32_t x, int32_t y, const uint8_t value[3]) const
    {
        // Mask row r lands on raster row y + r - originY_. With originX_ = 30 and x = 5 a run [32,
        // 36) fills columns 7 to 10. A run wholly outside the raster ends up with x1 <= x0 and
        // writes nothing.
        for (size_t r = 0; r < runs_.size(); ++r) {
            const int32_t ty = y + int32_t(r) - originY_;
            if (ty < 0 || ty >= h)
                continue;
            uint8_t* row = raster.data() + size_t(ty) * size_t(w) * 3;
            for (const auto& [a, b] : runs_[r]) {
                const int32_t x0 = std::max(0, x + a - originX_), x1 = std::min(w, x + b - originX_);
                // Replaces all three bytes instead of blending, so the layer laid last wins.
                // Render3DGlyph depends on this for its drawing order.
                for (int32_t tx = x0; tx < x1; ++tx) {
                    row[tx * 3] = value[0];
                    row[tx * 3 + 1] = value[1];
                    row[tx * 3 + 2] = value[2];
                }
            }
        }
    }

    // Whether the glyph at (x, y) covers (px, py).
    bool Covers(int32_t x, int32_t y, int32_t px, int32_t py) const
    {
        // The mapping of Lay in reverse, from raster position back to mask position.
        const int32_t r = py - y + originY_;
        if (r < 0 || r >= int32_t(runs_.size()))
            return false;
        const int32_t c = px - x + originX_;
        for (const auto& [a, b] : runs_[size_t(r)])
            if (c >= a && c < b)
                return true;
        return false;
    }

private:
    // One list per mask row, its runs in ascending order and without overlap.
    std::vector<std::vector<std::pair<int32_t, int32_t>>> runs_;
    int32_t originX_ = 0;
    int32_t originY_ = 0;
};

} // namespace

double Bounded3DAltitude(double altitude) { return Bounded(altitude, 3.0); }
double Bounded3DBorderHeight(double height) { return Bounded(height, 1.0); }

// Altitude and border height are kept as whole hundredths, so keys compare exactly and tiny
// differences share an entry: 3.0 and 3.004 both give 300.
TFont3DKey Font3DKeyOf(const TFont3D& style)
{
    TFont3DKey key;
    key.Altitude100 = checked::Round(Bounded3DAltitude(style.Altitude()) * 100);
    key.BorderHeight100 = checked::Round(Bounded3DBorderHeight(style.Border().Height()) * 100);
    key.ShadowColor = style.Shadow().Color();
    key.ShadowStyle = style.Shadow().Style();
    key.Site = style.Site();
    // Kept as given, so 360 and 0 are different keys although Render3DGlyph draws them alike.
    key.ViewDirection = style.ViewDirection();
    key.Antialiasing = style.Antialiasing();
    return key;
}

// Turns a direction in whole degrees into an offset: 0 points up, 90 right, 180 down, 270 left.
// The longer component has length a, so the ends lie on a square and not on a circle. For a = 10,
// a direction of 30 gives (6, -10) and 120 gives (10, 6). Each branch uses the angle to its
// nearest axis, which is at most 45 degrees, so the tangent does not pass 1. A negative a reverses
// the offset.
void ViewVector(int32_t vd, int32_t a, int32_t& dx, int32_t& dy)
{
    if (vd <= 45) {
        dx = checked::Round(TanDeg(vd) * a);
        dy = -a;
    } else if (vd <= 89) {
        dx = a;
        dy = -checked::Round(TanDeg(90 - vd) * a);
    } else if (vd <= 135) {
        dx = a;
        dy = checked::Round(TanDeg(vd - 90) * a);
    } else if (vd <= 180) {
        dx = checked::Round(TanDeg(180 - vd) * a);
        dy = a;
    } else if (vd <= 225) {
        dx = -checked::Round(TanDeg(vd - 180) * a);
        dy = a;
    } else if (vd <= 270) {
        dx = -a;
        dy = checked::Round(TanDeg(270 - vd) * a);
    } else if (vd <= 314) {
        dx = -a;
        dy = -checked::Round(TanDeg(vd - 270) * a);
    } else {
        dx = -checked::Round(TanDeg(360 - vd) * a);
        dy = -a;
    }
}

int32_t TGlyphCache3D::FindCachedFont3D(const TSmoothFontKey& font, TFont3D& style) const
{
    const TFont3DKey key = Font3DKeyOf(style);
    const int32_t slot =
        slots_.Find([&](const TSmoothFontEntry3D& e) { return SameFontKey(e.Font, font) && e.Style == key; });
    // A hit also hands the entry's Lift to the caller, as no glyph may need rendering afterwards.
    // On a miss the style keeps its old value.
    if (slot != 0)
        style.Lift = slots_.At(slot)->Lift;
    return slot;
}

int64_t TGlyphCache3D::GlyphMemoryInUse3D() const
{
    int64_t total = 0;
    slots_.ForEach([&](const TSmoothFontEntry3D& e) {
        // Three coverage bytes a pixel.
        for (const TGlyphEntry3D& g : e.Glyphs)
            if (g.Rendered())
                total += int64_t(g.Width) * g.Height * 3;
    });
    return total;
}

int32_t TGlyphCache3D::EvictCachedFont3D()
{
    const int32_t victim = slots_.NextVictim();
    if (settings_.UseDiskCache) {
        // Has to run while the old entry still holds its glyphs. If it throws, AddCachedFont3D
        // stops before the slot is replaced.
        SaveFontToDiskCache3D(victim);
        TrimDiskCache3D();
    }
    return victim;
}

int32_t TGlyphCache3D::AddCachedFont3D(const TSmoothFontKey& font, TFont3D& style)
{
    const int64_t inUse = GlyphMemoryInUse3D();
    auto entry = std::make_unique<TSmoothFontEntry3D>();
    entry->Font = font;
    entry->Style = Font3DKeyOf(style);
    int32_t slot;
    // The count check keeps an empty cache from evicting, and no more than one font is replaced
    // per call.
    if (slots_.Full() || (inUse > settings_.MemoryCacheSizeMax && slots_.Count() > 0))
        slot = slots_.ReplaceVictim(EvictCachedFont3D(), std::move(entry));
    else
        slot = slots_.Append(std::move(entry));
    if (settings_.UseDiskCache && DiskCacheHasFont3D(font, slots_.At(slot)->Style)) {
        LoadFontFromDiskCache3D(slot);
        // Glyphs from disk skip Render3DGlyph, which would otherwise set the Lift of the style.
        style.Lift = slots_.At(slot)->Lift;
    }
    return slot;
}

int32_t TGlyphCache3D::EnsureFont3D(const TSmoothFontKey& font, TFont3D& style)
{
    const int32_t slot = FindCachedFont3D(font, style);
    return slot != 0 ? slot : AddCachedFont3D(font, style);
}

// The style must be the one the slot was found or added with: Render3DGlyph takes the 3D settings
// from it and just the font from the entry, so another style would mix different looks under one
// key.
const TGlyphEntry3D& TGlyphCache3D::Glyph(TFont3D& style, int32_t slot, uint8_t code)
{
    TSmoothFontEntry3D* entry = slots_.At(slot);
    if (!entry)
        throw RangeError("range check error: 3D glyph cache slot");
    if (!entry->Glyphs[code].Rendered())
        Render3DGlyph(style, slot, code);
    return entry->Glyphs[code];
}

void TGlyphCache3D::Render3DGlyph(TFont3D& style, int32_t slot, uint8_t code)
{
    TSmoothFontEntry3D* entry = slots_.At(slot);
    if (!entry)
        throw RangeError("range check error: 3D glyph cache slot");
    const TSmoothFontKey& key = entry->Font;
    // Brings 360 back to 0.
    const int32_t vd = style.ViewDirection() % 360;
    const double altitude = Bounded3DAltitude(style.Altitude());
    const double border = Bounded3DBorderHeight(style.Border().Height());
    const TSmoothFontShadowStyle shadowStyle = style.Shadow().Style();
    const TSmoothFontSite site = style.Site();
    const QString ch = GlyphCharacter(code);

    const QFontMetrics normal(SmoothQFont(key, 1));
    const int32_t h = normal.height();
    const int32_t w = normal.horizontalAdvance(ch);
    // A diffuse shadow spreads beyond the letter, so the cell gets 5% of the height as extra room.
    const int32_t d = shadowStyle == TSmoothFontShadowStyle::sfssDiffuse ? checked::Round(0.05 * h) : 0;
    const int32_t italic = (key.Style & TextStyleItalic) != 0 ? checked::Round(0.1 * h) : 0;
    // The cell holds the text plus the room for shadow, extrusion and blur, with 2 pixels to
    // spare. An upright letter of 12 x 20 with altitude 3, border 1 and no diffuse shadow gets a
    // cell of 18 x 26.
    const int32_t cellH = checked::Trunc(h + std::abs(altitude) + std::abs(border) + 2.0 + d);
    const int32_t cellW = checked::Trunc(w + std::abs(altitude) + std::abs(border) + 2.0 + d + italic);
    // The room added to the width, without the 2 spare pixels, as a negative number: -4 in the
    // same example. It does not depend on the character, so the glyphs of an entry agree on it.
    const int32_t lift = -checked::Trunc(std::abs(altitude) + std::abs(border) + d + italic);
    style.Lift = lift;
    entry->Lift = lift;

    int32_t n = 1;
    // Small text gets the largest factor, as it suffers most from coarse coverage steps. Without
    // antialiasing n stays 1 and each coverage byte is simply the value laid last.
    if (style.Antialiasing())
        n = h > 50 ? 4 : h > 12 ? 8 : 16;
    n = BoundWorkFactor(n, cellW, cellH);

    const QFont big = SmoothQFont(key, n);
    const int32_t hN = QFontMetrics(big).height();
    const bool underline = (key.Style & TextStyleUnderline) != 0;
    const TGlyphStamp stamp(big, ch, underline);

    const int32_t bw = cellW * n, bh = cellH * n;
    std::vector<uint8_t> raster(size_t(bw) * size_t(bh) * 3, 0);

    int32_t p, q, bx, by;
    // A flying letter casts its shadow over the altitude, the other sites over the border height.
    // Lengths from here on are in enlarged pixels.
    const int32_t shadowLength = checked::Round(n * (site == TSmoothFontSite::sfpFlying ? altitude : border));
    ViewVector(vd, shadowLength, p, q);
    ViewVector(vd, checked::Round(n * border), bx, by);
    // Moves the face so that offsets pointing up or left still land inside the raster. With
    // direction 45, n = 8, altitude 3 and border 1, q is -24 and by is -8, so y0 becomes 32 and a
    // flying shadow starts at row 32 - 8 - 24 = 0. Directions from 90 to 180 point right and down
    // and need no shift.
    int32_t x0 = 0, y0 = 0;
    if (vd <= 89) {
        y0 = -by - q;
    } else if (vd <= 180) {
    } else if (vd <= 270) {
        x0 = -bx - p;
    } else {
        x0 = -bx - p;
        y0 = -by - q;
    }

    // Each layer owns one byte of the pixel: 0 for shadow, 1 for extrusion, 2 for face. The others
    // are written as 0, so a layer also wipes what lies beneath it.
    const uint8_t extrusionValue[3] = {0, 255, 0};
    const uint8_t faceValue[3] = {0, 0, 255};
    auto layShadow = [&](int32_t x, int32_t y, uint8_t level) {
        const uint8_t v[3] = {level, 0, 0};
        stamp.Lay(raster, bw, bh, x, y, v);
    };
    // The rings of a diffuse shadow, outermost (faintest) first.
    auto forRings = [&](auto&& lay) {
        // The levels rise from 25 to 200 in steps of 25 while the radius shrinks to 0. The faint
        // rings must come first, because a later copy overwrites an earlier one.
        for (int32_t i = -7; i <= 0; ++i) {
            const auto level = static_cast<uint8_t>(checked::Round((i + 8) * 200 / 8.0));
            const int32_t r = checked::Round(hN * (-i / 7.0) * 0.05);
            for (int32_t j = -1; j <= 1; ++j)
                for (int32_t k = -1; k <= 1; ++k) {
                    // Stretches the four straight offsets so that they lie about as far out as the
                    // diagonal ones. With r = 8 the straight copies sit at 11 and the diagonal
                    // ones at (8, 8), a distance of 11.3.
                    const double f = std::abs(j) + std::abs(k) == 1 ? 1.41 : 1.0;
                    lay(checked::Round(r * j * f), checked::Round(r * k * f), level);
                }
        }
    };
    auto layExtrusion = [&] {
        // Without a positive border height there is no body to draw, and the divisions below would
        // have no usable divisor.
        if (!(n * border > 0.001))
            return;
        const double sx = bx / (n * border), sy = by / (n * border);
        // Neighbouring copies are one pixel apart along the longer axis, which leaves no gaps.
        // With n = 8, border 1 and direction 45 nine copies run from (x0, y0) to (x0 + 8, y0 - 8).
        const int32_t copies = checked::Round(n * border) + 1;
        for (int32_t c = 0; c < copies; ++c)
            stamp.Lay(raster, bw, bh, checked::Round(x0 + c * sx), checked::Round(y0 + c * sy), extrusionValue);
    };

    if (site == TSmoothFontSite::sfpFlying) {
        // The shadow starts at the far end of the extrusion and is moved on by the altitude, which
        // separates it from the letter.
        const int32_t sx = x0 + bx + p, sy = y0 + by + q;
        if (shadowStyle == TSmoothFontShadowStyle::sfssSharp)
            layShadow(sx, sy, 255);
        else if (shadowStyle == TSmoothFontShadowStyle::sfssDiffuse)
            forRings([&](int32_t ox, int32_t oy, uint8_t level) { layShadow(sx + ox, sy + oy, level); });
        // The order matters: the body covers the shadow, and the face then covers the front of the
        // body.
        layExtrusion();
        stamp.Lay(raster, bw, bh, x0, y0, faceValue);
    } else if (site == TSmoothFontSite::sfpRaised) {
        // The longer component of the shadow offset sets the number of smear steps.
        const int32_t m = std::abs(p) > std::abs(q) ? p : q;
        auto smear = [&](int32_t mm, int32_t ox, int32_t oy, uint8_t level) {
            // Lays copies from the full shadow offset back to the far end of the body, so the
            // shadow stays attached to the letter. For mm = 8 there are nine, with frac going from
            // 1 down to 0; for mm = 0 there is one copy at the full offset.
            for (int32_t t = -std::abs(mm); t <= 0; ++t) {
                const double frac = mm == 0 ? 1.0 : double(-t) / std::abs(mm);
                layShadow(x0 + bx + checked::Round(p * frac) + ox, y0 + by + checked::Round(q * frac) + oy, level);
            }
        };
        if (shadowStyle == TSmoothFontShadowStyle::sfssSharp)
            smear(m, 0, 0, 255);
        else if (shadowStyle == TSmoothFontShadowStyle::sfssDiffuse)
            forRings([&](int32_t ox, int32_t oy, uint8_t level) { smear(m / n, ox, oy, level); });
        layExtrusion();
        stamp.Lay(raster, bw, bh, x0, y0, faceValue);
    } else {
        // The face lies at the far end of the extrusion, as the floor of the cut, and no shadow is
        // laid.
        layExtrusion();
        stamp.Lay(raster, bw, bh, x0 + bx, y0 + by, faceValue);
        // Engraved: only what lies inside the letter at the front position stays.
        const TGlyphStamp opening(big, ch, false);
        for (int32_t y = 0; y < bh; ++y)
            for (int32_t x = 0; x < bw; ++x)
                if (!opening.Covers(x0, y0, x, y))
                    std::fill_n(raster.data() + (size_t(y) * size_t(bw) + size_t(x)) * 3, 3, uint8_t{0});
    }

    TGlyphEntry3D& glyph = entry->Glyphs[code];
    glyph.Data.reset(new uint8_t[size_t(cellW) * size_t(cellH) * 3 + 1]);
    // Each channel is averaged on its own, so the three bytes are shares of the pixel. Of 64
    // samples at n = 8, 32 of face and 16 of extrusion give 127 and 63; the uncovered rest adds
    // nothing.
    BoxReduce(raster.data(), int64_t(bw) * 3, 3, cellW, cellH, n, glyph.Data.get());
    // Set after the data is complete, since Rendered() decides by the sizes whether Glyph may
    // return the entry.
    glyph.Width = cellW;
    glyph.Height = cellH;
}

TGlyphCache3D& SmoothGlyphCache3D() { return GraphicsModule().GlyphCache3D(); }

// --- disk cache ---

QByteArray EncodeFontCacheHeader3D(const TFontCacheHeader3D& header)
{
    const QByteArray plain = EncodeFontCacheHeader(header.Plain);
    BinaryStream s;
    // The 3D fields go in as a block of 24 bytes between the first 116 bytes of the plain header
    // and its remaining 2048, which then start at offset 140.
    s.WriteBytes(plain.constData(), 116);
    s.WriteInt32(header.Style.Altitude100);
    s.WriteInt32(header.Style.BorderHeight100);
    s.WriteInt32(header.Style.ShadowColor);
    s.WriteInt32(header.Style.ViewDirection);
    s.WriteInt32(header.Lift);
    s.WriteUInt8(static_cast<uint8_t>(header.Style.ShadowStyle));
    s.WriteUInt8(static_cast<uint8_t>(header.Style.Site));
    // Fills the block up to 24 bytes; the decoder relies on that length.
    s.WriteUInt16(0);
    s.WriteBytes(plain.constData() + 116, 2048);
    return s.Data();
}

TFontCacheHeader3D DecodeFontCacheHeader3D(const QByteArray& bytes, const QString& source)
{
    if (bytes.size() < kFontCacheHeader3DSize)
        throw StreamError("font cache header too short: " + source.toStdString());
    TFontCacheHeader3D header;
    // Takes the 3D block out again, so the plain decoder sees its own layout.
    header.Plain = DecodeFontCacheHeader(bytes.left(116) + bytes.mid(140, 2048), source);
    BinaryStream s(bytes.mid(116, 24), source);
    header.Style.Altitude100 = s.ReadInt32();
    header.Style.BorderHeight100 = s.ReadInt32();
    const int32_t shadow = s.ReadInt32();
    const int32_t view = s.ReadInt32();
    header.Lift = s.ReadInt32();
    const uint8_t shadowStyle = s.ReadUInt8();
    const uint8_t site = s.ReadUInt8();
    // Checked before the casts, which would otherwise cut a large shadow value to 8 bits or
    // produce an enum value without a name. A Lift above 0 cannot come from Render3DGlyph, which
    // negates a sum of sizes.
    if (shadow < 0 || shadow > 255 || view < 0 || view > 360 || shadowStyle > 2 || site > 2 ||
        header.Lift > 0 || header.Lift < -100000)
        throw StreamError("3D font cache header out of range: " + source.toStdString());
    header.Style.ShadowColor = static_cast<uint8_t>(shadow);
    header.Style.ViewDirection = view;
    header.Style.ShadowStyle = static_cast<TSmoothFontShadowStyle>(shadowStyle);
    header.Style.Site = static_cast<TSmoothFontSite>(site);
    return header;
}

QString TGlyphCache3D::DiskCacheStem(const TSmoothFontKey& font, const TFont3DKey& style) const
{
    // All style fields that Font3DKeyOf fills go into the name, so styles that differ in one of
    // them do not share files.
    const std::string fields =
        std::to_string(font.Style) + "_" + std::to_string(font.Pitch) + "_" + std::to_string(font.Size) + "_" +
        std::to_string(font.Height) + "_" + std::to_string(style.Altitude100) + "_" +
        std::to_string(style.BorderHeight100) + "_" + std::to_string(int32_t(style.ShadowColor) * 100) + "_" +
        std::to_string(style.ViewDirection * 100) + "_" + std::to_string(style.Antialiasing ? 1 : 0) + "_" +
        std::to_string(int32_t(style.ShadowStyle)) + "_" + std::to_string(int32_t(style.Site));
    return FontCacheStem(settings_.DiskCacheDirectory, fields, font.Name);
}

bool TGlyphCache3D::DiskCacheHasFont3D(const TSmoothFontKey& font, const TFont3DKey& style) const
{
    const QString header = DiskCacheStem(font, style) + QStringLiteral(".Hdr");
    if (!QFileInfo(header).isFile())
        return false;
    try {
        TFontCacheHeader3D stored =
            DecodeFontCacheHeader3D(ReadCacheFile(header, kFontCacheHeader3DSize), header);
        TSmoothFontKey wanted = font;
        wanted.Name = win1252::ToUtf8(HeaderFontName(font.Name));
        stored.Style.Antialiasing = style.Antialiasing;   // not in the header: part of the stem
        return SameFontKey(stored.Plain.Font, wanted) && stored.Style == style;
    } catch (const std::exception&) {
        // An unreadable or damaged header counts as not cached, and the font is rendered instead.
        return false;
    }
}

void TGlyphCache3D::SaveFontToDiskCache3D(int32_t slot)
{
    const TSmoothFontEntry3D* entry = slots_.At(slot);
    if (!entry)
        throw RangeError("range check error: 3D glyph cache slot");
    TFontCacheHeader3D header;
    header.Plain.Font = entry->Font;
    header.Style = entry->Style;
    // Saved with the font because loaded glyphs do not pass through Render3DGlyph, where it is
    // worked out.
    header.Lift = entry->Lift;
    QByteArray data;
    // Unrendered codes are stored as -1 x -1 and add no bytes. The data has no offsets, so the
    // loader must walk the codes in this same order.
    for (size_t c = 0; c < 256; ++c) {
        const TGlyphEntry3D& g = entry->Glyphs[c];
        header.Plain.Widths[c] = g.Rendered() ? g.Width : -1;
        header.Plain.Heights[c] = g.Rendered() ? g.Height : -1;
        if (g.Rendered())
            data.append(reinterpret_cast<const char*>(g.Data.get()), qsizetype(g.Width) * g.Height * 3);
    }
    const QString stem = DiskCacheStem(entry->Font, entry->Style);
    WriteCacheFile(stem + QStringLiteral(".Hdr"), EncodeFontCacheHeader3D(header));
    WriteCacheFile(stem + QStringLiteral(".Dat"), data);
}

void TGlyphCache3D::LoadFontFromDiskCache3D(int32_t slot)
{
    TSmoothFontEntry3D* entry = slots_.At(slot);
    if (!entry)
        throw RangeError("range check error: 3D glyph cache slot");
    const QString stem = DiskCacheStem(entry->Font, entry->Style);
    const QString headerPath = stem + QStringLiteral(".Hdr");
    const QString dataPath = stem + QStringLiteral(".Dat");
    const TFontCacheHeader3D header =
        DecodeFontCacheHeader3D(ReadCacheFile(headerPath, kFontCacheHeader3DSize), headerPath);
    const int64_t need = GlyphDataSize(header.Plain.Widths, header.Plain.Heights, 3);
    // One byte beyond the expected size is requested so that an overlong file fails the check as
    // well.
    const QByteArray data = ReadCacheFile(dataPath, need + 1);
    if (data.size() != need)
        throw StreamError("font cache data does not match its header: " + dataPath.toStdString());
    // Filled apart from the entry, so a failure on the way leaves the cached font as it was.
    std::array<TGlyphEntry3D, 256> glyphs;
    int64_t at = 0;
    for (size_t c = 0; c < 256; ++c) {
        TGlyphEntry3D& g = glyphs[c];
        g.Width = header.Plain.Widths[c];
        g.Height = header.Plain.Heights[c];
        if (!g.Rendered())
            continue;
        const size_t bytes = size_t(g.Width) * size_t(g.Height) * 3;
        g.Data.reset(new uint8_t[bytes + 1]);
        std::copy_n(data.constData() + at, bytes, g.Data.get());
        at += int64_t(bytes);
    }
    // Glyphs and Lift change together, once everything has been read.
    entry->Glyphs = std::move(glyphs);
    entry->Lift = header.Lift;
}

void TGlyphCache3D::TrimDiskCache3D()
{
    TrimFontCacheFolder(settings_.DiskCacheDirectory, kFontCacheHeader3DSize, settings_.DiskCacheSizeMax);
}

void TGlyphCache3D::WriteMemoryCacheToDiskCache()
{
    // Covers slots 1 to Count, whatever UseDiskCache says, and does no trimming. An exception from
    // one save ends the loop.
    for (int32_t slot = 1; slot <= slots_.Count(); ++slot)
        SaveFontToDiskCache3D(slot);
}
