/*
 * Builds a Flash movie in memory and turns it into tags. The movie owns one ordered list of
 * objects, and MakeStream writes them in that order, so a character must stand before its
 * placement and a placement before the frame that shows it. A shape gathers its outline through
 * TFlashEdges, which appends straight into the shape's record list, while fills and lines are
 * numbered from 1 and selected in the first record. Coordinates are scaled once to movie units,
 * computed in 64 bits and narrowed with a check. At write time a shape lends its styles to a tag
 * and, when a dash pattern is set, has its outline cut into dashes.
 */
#include "flash/FlashObjects.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "base/RangeError.h"
#include "flash/FlashImage.h"
#include "flash/FlashSound.h"
#include "flash/VideoPlacement.h"

namespace {

// Sums and products of coordinates are formed in 64 bits and pass through here on their way back,
// so an overflow raises RangeError instead of wrapping to a coordinate on the other side of the
// picture.
int32_t Checked32(int64_t v)
{
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
        throw RangeError("shape coordinate out of the 32-bit range");
    return static_cast<int32_t>(v);
}

// Rounds up, for a of 0 or more and b above 0: 65535 / 65535 gives 1, 65536 / 65535 gives 2, and 0
// gives 0.
int64_t CeilDiv(int64_t a, int64_t b) { return (a + b - 1) / b; }

} // namespace

// ---- builder objects ----

void TFlashObject::Assign(const TBasedSWFObject& source)
{
    const auto* s = dynamic_cast<const TFlashObject*>(&source);
    if (!s)
        throw std::invalid_argument("Assign from an object of another class");
    // An object that already belongs to a movie stays with it; only an ownerless one takes over
    // the source's movie.
    if (!Owner)
        SetOwner(s->Owner);
}

void TFlashObject::SetOwner(TFlashMovie* movie)
{
    Owner = movie;
    OwnerChanged();
}

void TFlashIDObject::Assign(const TBasedSWFObject& source)
{
    TFlashObject::Assign(source);
    SetCharacterId(dynamic_cast<const TFlashIDObject&>(source).GetCharacterId());
}

// The factor from the caller's units to movie units. OwnUnit means the caller already passes movie
// units, so nothing is scaled; an object without a movie has no factor to ask for and is treated
// the same way.
int32_t TFlashVisualObject::UnitMultiplier() const { return OwnUnit || !Owner ? 1 : Owner->UnitMultiplier; }

void TFlashVisualObject::Assign(const TBasedSWFObject& source)
{
    TFlashIDObject::Assign(source);
    OwnUnit = dynamic_cast<const TFlashVisualObject&>(source).OwnUnit;
}

TFlashPlaceObject::TFlashPlaceObject(TFlashMovie* movie, TFlashIDObject* character, uint16_t depth)
    : TFlashObject(movie), Character(character)
{
    Tag.Depth = depth;
    // The id is copied into the tag here, and writing does not look it up again, so the character
    // must have received its id before it is placed.
    if (character)
        Tag.SetCharacterId(character->GetCharacterId());
}

void TFlashPlaceObject::SetTranslate(int32_t x, int32_t y)
{
    // A new placement without a matrix already sits at the origin, so no matrix is made for it.
    // With a matrix present, or when the tag moves something already on display, 0, 0 is a real
    // target and has to be stored.
    if (x == 0 && y == 0 && !Tag.HasMatrix && !Tag.Move)
        return;
    const int64_t unit = Owner ? Owner->UnitMultiplier : 1;
    Tag.GetMatrix().SetTranslate(Checked32(x * unit), Checked32(y * unit));
}

void TFlashPlaceObject::Assign(const TBasedSWFObject& source)
{
    TFlashObject::Assign(source);
    const auto& s = dynamic_cast<const TFlashPlaceObject&>(source);
    Tag.Assign(s.Tag);
    Character = s.Character;
}

bool TFlashPlaceObject::NeedsPlaceObject3() const
{
    // These features exist only in the third form of the place tag. Blend modes 0 and 1 both mean
    // normal drawing and need nothing special.
    return Tag.BlendMode > 1 || Tag.HasFilterList || Tag.HasCacheAsBitmap;
}

uint8_t TFlashPlaceObject::MinVersion() const
{
    if (Tag.BlendMode > 1)
        return 8;
    if (Tag.HasClipActions)
        return 5;
    return 3;
}

void TFlashPlaceObject::WriteToStream(TBitsEngine& engine)
{
    // The form is chosen at every write, not when the object is made, because blend mode, filters
    // and caching may still change until then. Both branches set both fields, so a later write can
    // also go back to the older form.
    if (NeedsPlaceObject3()) {
        Tag.PlaceObject2Form = false;
        Tag.TagID = 70;
    } else {
        Tag.PlaceObject2Form = true;
        Tag.TagID = 26;
    }
    Tag.WriteToStream(engine);
}

TFlashActionScript::TFlashActionScript(TFlashMovie* movie, TSWFActionList* actions) : TFlashObject(movie)
{
    // Without a list the object makes and keeps its own. A list passed in is only pointed to, so
    // it must live until the movie has been written.
    if (!actions) {
        owned_ = std::make_unique<TSWFActionList>();
        actions = owned_.get();
        OwnsActions = true;
    }
    Actions = actions;
}

void TFlashActionScript::Assign(const TBasedSWFObject& source)
{
    TFlashObject::Assign(source);
    const auto& s = dynamic_cast<const TFlashActionScript&>(source);
    OwnsActions = s.OwnsActions;
    // The source's actions are copied to a separate list first, so assigning an object to itself
    // does not walk a list that is growing. They are appended to the actions already here, not put
    // in their place.
    TSWFActionList copy;
    CopyActionList(*s.Actions, copy);
    for (auto& a : copy.Items)
        Actions->Items.push_back(a);
}

uint8_t TFlashActionScript::MinVersion() const
{
    uint8_t v = 1;
    for (const auto& a : Actions->Items)
        v = std::max(v, a->MinVersion());
    return v;
}

void TFlashActionScript::WriteToStream(TBitsEngine& engine)
{
    TSWFDoAction tag(*Actions);
    tag.WriteToStream(engine);
}

// ---- edges ----

TFlashEdges::TFlashEdges(TSWFShapeRecords& records, TFlashMovie* movie) : Movie(movie), records_(records)
{
    // With an empty record list this creates the leading style change. TFlashShape looks for
    // exactly that record when it selects a fill or line, so it has to exist before the first
    // edge.
    LastStyleChange().StateFillStyle1 = true;
}

TSWFStyleChangeRecord& TFlashEdges::LastStyleChange()
{
    // Only a style change at the very end is reused, which lets a style choice and a move share
    // one record. After an edge a new record is needed, or the change would reach back to edges
    // already drawn.
    if (!records_.empty() && records_.back()->ShapeRecType == 1)
        return static_cast<TSWFStyleChangeRecord&>(*records_.back());
    records_.push_back(std::make_unique<TSWFStyleChangeRecord>());
    return static_cast<TSWFStyleChangeRecord&>(*records_.back());
}

int32_t TFlashEdges::UnitMultiplier() const { return OwnUnit || !Movie ? 1 : Movie->UnitMultiplier; }

void TFlashEdges::MoveTo(int32_t x, int32_t y)
{
    if (x == CurrentX && y == CurrentY && records_.size() < 2)
        return;
    const int64_t u = UnitMultiplier();
    CurrentX = Checked32(x * u);
    CurrentY = Checked32(y * u);
    LastStyleChange().SetMoveTo(CurrentX, CurrentY);
    // Every move begins a new outline. CloseShape draws back to this point, and the dash builder
    // compares it with the current point to see whether the outline is closed.
    StartX = CurrentX;
    StartY = CurrentY;
}

void TFlashEdges::MoveDelta(int32_t dx, int32_t dy)
{
    if (dx == 0 && dy == 0)
        return;
    const int64_t u = UnitMultiplier();
    // MoveTo scales again; pass the target in movie units with the unit taken out.
    const int32_t x = Checked32(CurrentX + dx * u);
    const int32_t y = Checked32(CurrentY + dy * u);
    // The flag is switched only for the call and then put back, so the caller's choice of units
    // survives.
    const bool own = OwnUnit;
    OwnUnit = true;
    MoveTo(x, y);
    OwnUnit = own;
}

// Adds one straight line, deltas in movie units, as one or more edge records, since a single
// record holds at most 65535 units per axis. Returns the last piece, or null for a line of no
// length, which adds nothing.
TSWFStraightEdgeRecord* TFlashEdges::LineDeltaScaled(int64_t dx, int64_t dy)
{
    if (dx == 0 && dy == 0)
        return nullptr;
    // The axis that needs more pieces decides for both, so the pieces keep the line's direction. A
    // dx of 131072 with dy 0 gives nx = 3, ny = 0 and n = 3.
    const int64_t nx = CeilDiv(std::llabs(dx), 65535), ny = CeilDiv(std::llabs(dy), 65535);
    if (nx > 255 || ny > 255)
        throw RangeError("shape edge longer than 255 x 65535 units");
    const int64_t n = std::max<int64_t>(1, std::max(nx, ny));
    // The end point is checked before the first piece is stored, so a line that leaves the 32-bit
    // range raises with the outline unchanged.
    const int32_t endX = Checked32(CurrentX + dx), endY = Checked32(CurrentY + dy);
    TSWFStraightEdgeRecord* last = nullptr;
    int64_t px = 0, py = 0;
    for (int64_t k = 1; k <= n; ++k) {
        // Each position along the line is rounded, and the record gets the difference from the
        // previous one, so rounding errors cannot add up. For 131072 in three pieces the positions
        // are 43691, 87381 and 131072, the deltas 43691, 43690 and 43691.
        const int64_t x = checked::Round64(static_cast<double>(dx) / n * k);
        const int64_t y = checked::Round64(static_cast<double>(dy) / n * k);
        auto e = std::make_unique<TSWFStraightEdgeRecord>();
        e->DeltaX = static_cast<int32_t>(x - px);
        e->DeltaY = static_cast<int32_t>(y - py);
        px = x;
        py = y;
        last = e.get();
        records_.push_back(std::move(e));
    }
    CurrentX = endX;
    CurrentY = endY;
    return last;
}

TSWFStraightEdgeRecord* TFlashEdges::LineDelta(int32_t dx, int32_t dy)
{
    const int64_t u = UnitMultiplier();
    return LineDeltaScaled(dx * u, dy * u);
}

TSWFStraightEdgeRecord* TFlashEdges::LineTo(int32_t x, int32_t y)
{
    const int64_t u = UnitMultiplier();
    // The target is scaled but CurrentX and CurrentY are not, because they are already in movie
    // units.
    return LineDeltaScaled(x * u - CurrentX, y * u - CurrentY);
}

void TFlashEdges::CurveDelta(int32_t controlDX, int32_t controlDY, int32_t anchorDX, int32_t anchorDY)
{
    const int64_t u = UnitMultiplier();
    const int64_t cx = controlDX * u, cy = controlDY * u, ax = anchorDX * u, ay = anchorDY * u;
    // The special cases store a straight edge where the curve has no bend: the control point lies
    // on the start or on the end, or all movement is along one axis. When every delta is 0,
    // nothing is added at all.
    if (cx == 0 && cy == 0) {
        LineDeltaScaled(ax, ay);
        return;
    }
    if (ax == 0 && ay == 0) {
        LineDeltaScaled(cx, cy);
        return;
    }
    if (cy == 0 && ay == 0) {
        LineDeltaScaled(cx + ax, 0);
        return;
    }
    if (cx == 0 && ax == 0) {
        LineDeltaScaled(0, cy + ay);
        return;
    }
    auto e = std::make_unique<TSWFCurvedEdgeRecord>();
    e->ControlDeltaX = Checked32(cx);
    e->ControlDeltaY = Checked32(cy);
    e->AnchorDeltaX = Checked32(ax);
    e->AnchorDeltaY = Checked32(ay);
    // As with lines, the end point is checked before the record joins the outline, so the current
    // position and the records stay in step when this raises.
    const int32_t endX = Checked32(CurrentX + cx + ax), endY = Checked32(CurrentY + cy + ay);
    records_.push_back(std::move(e));
    CurrentX = endX;
    CurrentY = endY;
}

void TFlashEdges::MakeRectangle(int32_t w, int32_t h)
{
    // Right, down, left and up by the same amounts, so the outline ends where it began and needs
    // no CloseShape. The negation is done in 64 bits because the smallest 32-bit value has no
    // positive counterpart.
    LineDelta(w, 0);
    LineDelta(0, h);
    LineDelta(Checked32(-int64_t(w)), 0);
    LineDelta(0, Checked32(-int64_t(h)));
}

void TFlashEdges::MakeEllipse(int32_t w, int32_t h)
{
    // Eight quadratic arcs from the right end downwards, through the bottom, the
    // left end and the top back to the start.
    static constexpr int kFactors[8][4] = {
        {0, 1, -1, 1}, {-1, 1, -1, 0}, {-1, 0, -1, -1}, {-1, -1, 0, -1},
        {0, -1, 1, -1}, {1, -1, 1, 0}, {1, 0, 1, 1}, {1, 1, 0, 1},
    };
    const bool own = OwnUnit;
    int64_t W = w, H = h;
    // Working in twips keeps the truncation of the arc lengths small. A width of 10 pixels gives
    // 0.1465 * 10 = 1 pixel after truncation, but 0.1465 * 200 = 29 twips, which is 1.45 pixels.
    if (UnitMultiplier() == 20) {
        W *= 20;
        H *= 20;
        OwnUnit = true;
    }
    // The current point is taken as the top left corner of the ellipse's box; the outline itself
    // starts at the middle of the right side.
    MoveDelta(Checked32(W), Checked32(H / 2));
    for (int i = 0; i < 8; ++i) {
        // Each arc covers 45 degrees. As parts of the diameter, 0.207 is half the tangent of 22.5
        // degrees and 0.1465 is half of 1 - cos 45. The first two arcs together go 0.1465 + 0.1465
        // + 0.207 = 0.5 left and as far down, from the right end to the bottom. Opposite arcs use
        // the same amounts with opposite signs, so the outline closes.
        const double c = i % 2 == 0 ? 0.207 : 0.1465;
        const double a = i % 2 == 0 ? 0.1465 : 0.207;
        const int* e = kFactors[i];
        CurveDelta(checked::Trunc(e[0] * c * W), checked::Trunc(e[1] * c * H), checked::Trunc(e[2] * a * W),
                   checked::Trunc(e[3] * a * H));
    }
    OwnUnit = own;
}

void TFlashEdges::MakePolyline(const TPolyLinePoints& points, int32_t high)
{
    // high is the index of the last point used, not a count, so a vector of 4 points allows 0 to
    // 3. A single point gives a move without any line.
    if (high < 0 || static_cast<size_t>(high) >= points.size())
        throw RangeError("polyline point index out of range");
    const TPolyLinePoints copy(points.begin(), points.begin() + high + 1);
    MoveTo(copy[0].X, copy[0].Y);
    for (size_t i = 1; i < copy.size(); ++i)
        LineTo(copy[i].X, copy[i].Y);
}

void TFlashEdges::CloseShape()
{
    if (CurrentX == StartX && CurrentY == StartY)
        return;
    // Both points are already in movie units, so LineTo, which would scale them again, cannot be
    // used here.
    LineDeltaScaled(int64_t(StartX) - CurrentX, int64_t(StartY) - CurrentY);
}

void TFlashEdges::EndEdges() { records_.push_back(std::make_unique<TSWFEndShapeRecord>()); }

// ---- shape ----

TFlashShape::TFlashShape(TFlashMovie* movie) : TFlashVisualObject(movie), Edges(Records, movie) {}

void TFlashShape::SetBounds(int32_t xMin, int32_t yMin, int32_t xMax, int32_t yMax)
{
    const int64_t u = UnitMultiplier();
    Bounds.XMin = Checked32(xMin * u);
    Bounds.YMin = Checked32(yMin * u);
    Bounds.XMax = Checked32(xMax * u);
    Bounds.YMax = Checked32(yMax * u);
    Bounds.Normalize();
}

TSWFStyleChangeRecord* TFlashShape::FirstStyleChange()
{
    // The setters below put the chosen style into this record, so it holds from the start of the
    // outline. Without such a record there is nowhere to store the choice, and they keep index 0,
    // no style.
    if (!Records.empty() && Records.front()->ShapeRecType == 1)
        return static_cast<TSWFStyleChangeRecord*>(Records.front().get());
    return nullptr;
}

void TFlashShape::AddFillStyle(std::unique_ptr<TSWFFillStyle> fill)
{
    FillStyles.push_back(std::move(fill));
    // Style numbers start at 1, with 0 for none, so the size after the push is the number of the
    // new style. The newest fill therefore becomes the selected one.
    SetFillStyle1(checked::Store<uint16_t>(FillStyles.size()));
}

TSWFLineStyle& TFlashShape::AddLineStyle(std::unique_ptr<TSWFLineStyle> style)
{
    if (!style)
        style = std::make_unique<TSWFLineStyle>();
    LineStyles.push_back(std::move(style));
    SetLineStyleIndex(checked::Store<uint16_t>(LineStyles.size()));
    return *LineStyles.back();
}

void TFlashShape::SetFillStyle0(uint16_t index)
{
    auto* s = FirstStyleChange();
    if (s)
        s->SetFillStyle0(index);
    FillStyle0Index = s ? index : 0;
}

void TFlashShape::SetFillStyle1(uint16_t index)
{
    auto* s = FirstStyleChange();
    if (s)
        s->SetFillStyle1(index);
    FillStyle1Index = s ? index : 0;
}

void TFlashShape::SetLineStyleIndex(uint16_t index)
{
    auto* s = FirstStyleChange();
    if (s)
        s->SetLineStyle(index);
    LineStyleIndex = s ? index : 0;
}

void TFlashShape::SetLineStyle(uint16_t width, const TSWFRGBA& color)
{
    TSWFLineStyle& l = AddLineStyle();
    l.Width = checked::Store<uint16_t>(int64_t(width) * UnitMultiplier());
    l.Color.Assign(color);
    // One translucent colour is enough to make the whole shape use the tag form with alpha. The
    // flag is only raised here; a later opaque colour does not clear it.
    if (color.A < 255)
        HasAlpha = true;
}

void TFlashShape::SetSolidColor(const TSWFRGBA& color)
{
    auto f = std::make_unique<TSWFColorFill>();
    f->Color.Assign(color);
    if (color.A < 255)
        HasAlpha = true;
    AddFillStyle(std::move(f));
}

int32_t TFlashShape::GetWidth(bool inUnits) const
{
    // The division drops part of a unit, and the value in movie units is multiplied back from it.
    // Bounds 250 twips wide at 20 twips a pixel give 12 pixels, and 240, not 250, in units.
    const int32_t w = (Bounds.XMax - Bounds.XMin) / UnitMultiplier();
    return inUnits ? w * UnitMultiplier() : w;
}

int32_t TFlashShape::GetHeight(bool inUnits) const
{
    const int32_t h = (Bounds.YMax - Bounds.YMin) / UnitMultiplier();
    return inUnits ? h * UnitMultiplier() : h;
}

void TFlashShape::Assign(const TBasedSWFObject& source)
{
    TFlashVisualObject::Assign(source);
    const auto& s = dynamic_cast<const TFlashShape&>(source);
    FillStyle0Index = s.FillStyle0Index;
    FillStyle1Index = s.FillStyle1Index;
    LineStyleIndex = s.LineStyleIndex;
    HasAlpha = s.HasAlpha;
}

void TFlashShape::SetImageFill(TFlashImage& image, int mode, float scaleX, float scaleY)
{
    if (mode < 0 || mode > 2)
        throw RangeError("range check error: image fill mode " + std::to_string(mode));
    // Fill type 0x40 repeats the bitmap and 0x41 clips it at its edge, so only mode 2 tiles. All
    // modes read the bounds and the image's id now, so both must be set before this call.
    auto f = std::make_unique<TSWFImageFill>(mode == 2 ? 0x40 : 0x41);
    f->BitmapId = image.GetCharacterId();
    if (mode == 0) {
        f->Matrix.SetTranslate(Bounds.XMin, Bounds.YMin);
        // A bitmap fill maps one image pixel to one twip at scale 1; the factor 20 makes scale 1
        // mean one image pixel per screen pixel.
        f->Matrix.SetScale(scaleX * 20, scaleY * 20);
    } else if (mode == 1) {
        f->Matrix.SetTranslate(Checked32(int64_t(Bounds.XMin) - 5), Checked32(int64_t(Bounds.YMin) - 5));
        // Mode 1 stretches the image over the bounds. An image 100 pixels wide on bounds 2000
        // twips wide gets 2000 / 100 = 20 plus the small addition, about 0.37 twips more over the
        // full width. A size of 0 counts as 1 to keep the division valid.
        const double w = image.GetWidth() > 0 ? image.GetWidth() : 1, h = image.GetHeight() > 0 ? image.GetHeight() : 1;
        const double sx = std::min(16383.0, (double(Bounds.XMax) - Bounds.XMin) / w + 0.003662109375);
        const double sy = std::min(16383.0, (double(Bounds.YMax) - Bounds.YMin) / h + 0.003662109375);
        f->Matrix.SetScale(static_cast<float>(sx), static_cast<float>(sy));
    } else {
        f->Matrix.SetTranslate(Checked32(int64_t(Bounds.XMin) - 5), Checked32(int64_t(Bounds.YMin) - 5));
        f->Matrix.SetScale(scaleX * 20, scaleY * 20);
    }
    AddFillStyle(std::move(f));
    // The file must define the bitmap before the shape that refers to it, so an image added later
    // than the shape is moved in front of it.
    if (Owner)
        Owner->MoveBefore(image, *this);
}

TFlashLineStyle& TFlashShape::GetExtLineStyle()
{
    if (!dashPattern_)
        dashPattern_ = std::make_unique<TFlashLineStyle>();
    // Asking for the pattern switches dashing on, even if the caller only reads it. An empty
    // pattern or one of zeros still draws a solid line.
    UseDash = true;
    return *dashPattern_;
}

TSWFRGBA& TFlashShape::GetGapColor()
{
    if (!gapColor_)
        gapColor_ = std::make_unique<TSWFRGBA>(true);
    // Asking for the colour means the gaps are to be drawn in it rather than skipped, so this must
    // not be called just to look at the value.
    GapAsMove = false;
    return *gapColor_;
}

void TFlashLineStyle::SetCount(int32_t n)
{
    if (n < 0 || n > 255)
        throw RangeError("range check error: a dash pattern holds 0 to 255 entries");
    // Entries added by growing start at 0, and shrinking keeps the leading ones.
    items_.resize(static_cast<size_t>(n), 0);
}

uint8_t TFlashLineStyle::Item(int32_t index) const
{
    if (index < 0 || index >= Count())
        throw RangeError("range check error: dash pattern index " + std::to_string(index));
    return items_[static_cast<size_t>(index)];
}

void TFlashLineStyle::SetItem(int32_t index, uint8_t value)
{
    if (index < 0 || index >= Count())
        throw RangeError("range check error: dash pattern index " + std::to_string(index));
    items_[static_cast<size_t>(index)] = value;
}

namespace {

int64_t Nearest(double v) { return checked::Round64(v); }

// Cuts an outline into dashes and gaps: the pattern runs on across edges, a
// dash cut by the end of an edge continues on the next one.
class TDasher {
public:
    // The pattern and the output list are held by reference and must outlive the dasher. The
    // pattern needs at least one entry above 0, or a walk along a straight edge would never
    // advance; WriteToStream checks this before it asks for dashes.
    TDasher(const TFlashLineStyle& pattern, TSWFShapeRecords& out, bool gapAsMove, uint16_t gapStyle)
        : pattern_(pattern), out_(out), gapAsMove_(gapAsMove), gapStyle_(gapStyle)
    {
    }
    // The absolute position where the current edge starts. It moves on only when the edge is
    // finished, and pieces within the edge are counted from it.
    int64_t CurX = 0, CurY = 0;
    uint16_t LineStyle = 0;

    void StyleChange(const TSWFStyleChangeRecord& src)
    {
        auto r = std::make_unique<TSWFStyleChangeRecord>();
        if (src.StateLineStyle && src.LineStyle > 0) {
            r->SetLineStyle(src.LineStyle);
            LineStyle = src.LineStyle;
            r->SetFillStyle0(src.FillStyle0);
            r->SetFillStyle1(src.FillStyle0);
        }
        // A move sets the position but leaves the pattern alone, so a second outline in the same
        // shape goes on with the dash or gap the first one stopped in.
        if (src.StateMoveTo) {
            r->SetMoveTo(src.DeltaX, src.DeltaY);
            CurX = src.DeltaX;
            CurY = src.DeltaY;
        }
        out_.push_back(std::move(r));
    }

    // Example with the pattern 3, 2, which is 60 twips of dash and 40 of gap, on an edge of 130:
    // dash 0 to 60, gap 60 to 100, then a dash of 60 of which 30 fit. The other 30 go to carry_
    // and open the next edge. An edge of length 0 skips the loop and so never divides by L.
    void Straight(int32_t dx, int32_t dy)
    {
        const int64_t L = Nearest(std::hypot(double(dx), double(dy)));
        int64_t p = 0, px = 0, py = 0;
        while (p < L) {
            int64_t s = NextLength();
            if (p + s > L) {
                carry_ = p + s - L;
                s = L - p;
            }
            // Cut points are measured from the start of the edge and rounded there, so the last
            // piece ends exactly on the edge's end point.
            const int64_t x = Nearest(double(dx) / L * (p + s)), y = Nearest(double(dy) / L * (p + s));
            Segment(x - px, y - py, nullptr);
            px = x;
            py = y;
            p += s;
        }
        CurX = Checked32(CurX + dx);
        CurY = Checked32(CurY + dy);
    }

    void Curve(const TSWFCurvedEdgeRecord& c)
    {
        // Relative to the curve's start: P1 the control point, P2 the end.
        const double p1x = c.ControlDeltaX, p1y = c.ControlDeltaY;
        const double p2x = p1x + c.AnchorDeltaX, p2y = p1y + c.AnchorDeltaY;
        // The curve written as a polynomial: its point at t is t * t * a + 2 * t * b, with b the
        // control point and a = P2 - 2 * P1. Its derivative, used for the tangents below, is 2 *
        // (a * t + b).
        const double ax = p2x - 2 * p1x, ay = p2y - 2 * p1y, bx = p1x, by = p1y;
        auto at = [&](double t, int64_t& x, int64_t& y) {
            x = Nearest(t * (t * ax + 2 * bx));
            y = Nearest(t * (t * ay + 2 * by));
        };
        const double S = std::max(1.0, p2x * p2x + p2y * p2y);
        // h is the step in t that covers one piece. It is kept from piece to piece, since the last
        // step is a good first guess for the next.
        double t = 0, h = 0.02;
        int64_t qx = 0, qy = 0;
        const int64_t startX = CurX, startY = CurY;
        for (int guard = 0; guard < 1000000; ++guard) {
            const int64_t s = NextLength();
            const double Lq = double(s) * double(s);
            double Dq = Lq, g = t;
            int64_t rem = 0, x = qx, y = qy;
            // Searches for the step whose end lies s away from the piece's start in a straight
            // line. The error in squared distance, divided by the squared chord S, corrects h. The
            // smallest correction, 0.01 / i, shrinks with each try, so the search settles instead
            // of swinging to and fro.
            for (int i = 1; i <= 100; ++i) {
                double f = (Lq - Dq) / S;
                if (f != 0 && std::fabs(f) < 0.01 / i)
                    f = std::copysign(0.01 / i, f);
                h += f;
                // A step that stops or turns back would never reach the curve's end.
                h = std::max(h, 1e-6);
                g = t + h;
                // The step runs past the end of the curve, so the piece stops there and rem is the
                // length still owed. With s = 60 and 40 left to the end, rem is 20.
                if (g > 1) {
                    g = 1;
                    rem = Nearest(double(s) - std::hypot(p2x - qx, p2y - qy));
                }
                at(g, x, y);
                Dq = double(x - qx) * double(x - qx) + double(y - qy) * double(y - qy);
                if (rem != 0 && Dq > Lq)
                    rem = 0;
                // The tolerance is in squared twips: for a piece of 60, anything from about 59.6
                // to 60.4 is accepted.
                if (std::fabs(Dq - Lq) < 50)
                    break;
            }
            const int64_t dx = x - qx, dy = y - qy;
            // The control point from the tangents at both ends of the piece.
            const double d0x = 2 * (ax * t + bx), d0y = 2 * (ay * t + by);
            const double d1x = 2 * (ax * g + bx), d1y = 2 * (ay * g + by);
            auto control = [&](double delta, double d0, double d1) -> int64_t {
                if (d0 == d1)
                    return 0;
                // For a quadratic piece, delta is (g - t) * (d0 + d1) / 2, so the quotient comes
                // to (g - t) / 2 and the result is the start tangent times half the step, the
                // exact control point. With equal tangents the quotient has no value, hence the
                // test before it.
                const double c = d0 * ((delta - (g - t) * d1) / (d0 - d1));
                // A piece too flat for its tangents to meet gets no control point (a straight dash).
                return std::fabs(c) < 1e7 ? Nearest(c) : 0;
            };
            const int64_t cx = control(double(dx), d0x, d1x), cy = control(double(dy), d0y, d1y);
            if (g >= 1 && rem > 0) {
                // The curve ends inside this piece: the rest of its length goes on with the next edge.
                CurveSegment(dx, dy, cx, cy, s);
                carry_ = rem;
                break;
            }
            CurveSegment(dx, dy, cx, cy, s);
            qx = x;
            qy = y;
            t = t + h;
            // Reached when a pattern entry of 0 comes up at the very end of the curve: nothing is
            // left over to carry, so the loop has to be left here. If an ordinary entry comes up
            // there, its whole length goes to carry_ above instead.
            if (g >= 1 && rem <= 0 && t >= 1 && dx == 0 && dy == 0)
                break;
        }
        // The end is taken from the record's own deltas, not from the rounded pieces, so the next
        // edge starts at the true point.
        CurX = Checked32(startX + int64_t(c.ControlDeltaX) + c.AnchorDeltaX);
        CurY = Checked32(startY + int64_t(c.ControlDeltaY) + c.AnchorDeltaY);
        segX_ = segY_ = 0;
    }

private:
    int64_t NextLength()
    {
        if (carry_ > 0) {
            // Segment switched from dash to gap, or back, after drawing the first part of the cut
            // piece. Switching once more makes the rest the same kind as that part, and the
            // pattern does not advance.
            const int64_t s = carry_;
            carry_ = 0;
            dash_ = !dash_;
            return s;
        }
        const int32_t n = pattern_.Count();
        // Entries count pixels, 20 twips each. Dash and gap alternate by piece, not by index, so a
        // pattern with the single entry 3 gives 60 twips of dash, then 60 of gap.
        const int64_t s = int64_t(pattern_.Item(pos_ % n)) * 20;
        pos_ = (pos_ + 1) % n;
        return s;
    }

    void Move(int64_t x, int64_t y)
    {
        auto r = std::make_unique<TSWFStyleChangeRecord>();
        if (LineStyle > 0)
            r->SetLineStyle(LineStyle);
        r->SetMoveTo(Checked32(x), Checked32(y));
        out_.push_back(std::move(r));
    }

    void SelectStyle(uint16_t style)
    {
        auto r = std::make_unique<TSWFStyleChangeRecord>();
        r->SetLineStyle(style);
        out_.push_back(std::move(r));
    }

    void Edge(int64_t dx, int64_t dy, const int64_t* control)
    {
        if (control) {
            auto e = std::make_unique<TSWFCurvedEdgeRecord>();
            e->ControlDeltaX = Checked32(control[0]);
            e->ControlDeltaY = Checked32(control[1]);
            // The control point and the end come in relative to the start of the piece, but a
            // curve record stores the end relative to the control point.
            e->AnchorDeltaX = Checked32(dx - control[0]);
            e->AnchorDeltaY = Checked32(dy - control[1]);
            out_.push_back(std::move(e));
        } else if (dx != 0 || dy != 0) {
            auto e = std::make_unique<TSWFStraightEdgeRecord>();
            e->DeltaX = Checked32(dx);
            e->DeltaY = Checked32(dy);
            out_.push_back(std::move(e));
        }
    }

    // One piece of a straight edge, dx, dy from the previous piece's end.
    void Segment(int64_t dx, int64_t dy, const int64_t* control)
    {
        if (dash_) {
            Edge(dx, dy, control);
        } else if (gapAsMove_) {
            // A move record takes absolute coordinates, unlike the edges, so the edge's start and
            // the offset within the edge are added.
            Move(CurX + segX_ + dx, CurY + segY_ + dy);
        } else {
            SelectStyle(gapStyle_);
            Edge(dx, dy, control);
            // The line's own style is selected again straight after the gap, because the dash that
            // follows selects none itself.
            SelectStyle(LineStyle);
        }
        segX_ += dx;
        segY_ += dy;
        dash_ = !dash_;
    }

    void CurveSegment(int64_t dx, int64_t dy, int64_t cx, int64_t cy, int64_t length)
    {
        // Pieces shorter than 100 twips, or spanning less than 20 on either axis, are drawn
        // straight.
        const bool curved = std::llabs(dx) >= 20 && std::llabs(dy) >= 20 && length >= 100 && cx + cy != 0;
        const int64_t control[2] = {cx, cy};
        Segment(dx, dy, curved ? control : nullptr);
    }

public:
    // Ends a straight edge's pieces (their offsets are relative to the edge's start).
    void EndEdge() { segX_ = segY_ = 0; }

private:
    const TFlashLineStyle& pattern_;
    TSWFShapeRecords& out_;
    bool gapAsMove_;
    uint16_t gapStyle_;
    int32_t pos_ = 0;
    int64_t carry_ = 0;
    // An outline begins with a dash.
    bool dash_ = true;
    int64_t segX_ = 0, segY_ = 0; // offset of the current piece's end from the edge's start
};

} // namespace

void TFlashShape::BuildDashedRecords(TSWFShapeRecords& out, TSWFLineStyles& tagLineStyles, bool filled)
{
    uint16_t gapStyle = 0;
    if (!GapAsMove) {
        std::unique_ptr<TSWFLineStyle> gap =
            UseLineStyle2 ? std::make_unique<TSWFLineStyle2>() : std::make_unique<TSWFLineStyle>();
        // The gap is as wide as the first line style, which exists because dashes are built only
        // for a shape with a line. The gap style joins the end of the list, so its number is the
        // new size.
        gap->Width = tagLineStyles.front()->Width;
        gap->Color.Assign(GetGapColor());
        tagLineStyles.push_back(std::move(gap));
        gapStyle = checked::Store<uint16_t>(tagLineStyles.size());
    }
    // Gaps made as moves would break up the outline that bounds the fill. A closed, filled shape
    // is therefore written twice: once whole with the line switched off, once as dashes.
    if (filled && Edges.CurrentX == Edges.StartX && Edges.CurrentY == Edges.StartY) {
        // The fill without a line first, the dashes over it.
        for (const auto& r : Records) {
            // The end record must come once and last, so this pass leaves it to the dash pass
            // below.
            if (r->ShapeRecType == 0)
                continue;
            if (r->ShapeRecType == 1) {
                auto c = std::make_unique<TSWFStyleChangeRecord>();
                c->Assign(*r);
                if (c->StateLineStyle && c->LineStyle > 0)
                    c->LineStyle = 0;
                out.push_back(std::move(c));
            } else if (r->ShapeRecType == 2) {
                auto c = std::make_unique<TSWFStraightEdgeRecord>();
                c->Assign(*r);
                out.push_back(std::move(c));
            } else {
                auto c = std::make_unique<TSWFCurvedEdgeRecord>();
                c->Assign(*r);
                out.push_back(std::move(c));
            }
        }
    }
    TDasher d(*dashPattern_, out, GapAsMove, gapStyle);
    for (const auto& r : Records) {
        switch (r->ShapeRecType) {
        case 0: out.push_back(std::make_unique<TSWFEndShapeRecord>()); break;
        case 1: d.StyleChange(static_cast<const TSWFStyleChangeRecord&>(*r)); break;
        case 2: {
            const auto& e = static_cast<const TSWFStraightEdgeRecord&>(*r);
            d.Straight(e.DeltaX, e.DeltaY);
            // Straight has already moved the position to the edge's end. Without the reset, the
            // next gap would count this edge's length twice and jump too far.
            d.EndEdge();
            break;
        }
        default: d.Curve(static_cast<const TSWFCurvedEdgeRecord&>(*r)); break;
        }
    }
}

void TFlashShape::WriteToStream(TBitsEngine& engine)
{
    uint16_t widest = 0;
    for (const auto& l : LineStyles)
        widest = std::max(widest, l->Width);
    // The tag writes the shape's own styles and records; they are lent to it
    // for the write and taken back afterwards, so the shape can be written again.
    std::unique_ptr<TSWFDefineShape> tagOwner;
    // The newer line style records are allowed only in the fourth shape tag, which also stores the
    // bounds without the line width. Otherwise tag 32 carries colours with alpha and tag 22 those
    // without.
    if (UseLineStyle2) {
        auto four = std::make_unique<TSWFDefineShape4>();
        four->EdgeBounds = Bounds;
        tagOwner = std::move(four);
    } else {
        tagOwner = std::make_unique<TSWFDefineShape3>();
        tagOwner->TagID = HasAlpha ? 32 : 22;
    }
    TSWFDefineShape& tag = *tagOwner;
    tag.HasAlpha = HasAlpha || UseLineStyle2;
    tag.ShapeId = GetCharacterId();
    // A line is centred on the outline, so half of the widest one lies outside the bounds. A width
    // of 20 adds 10 on each side.
    const int32_t half = widest / 2;
    tag.ShapeBounds.XMin = Checked32(int64_t(Bounds.XMin) - half);
    tag.ShapeBounds.YMin = Checked32(int64_t(Bounds.YMin) - half);
    tag.ShapeBounds.XMax = Checked32(int64_t(Bounds.XMax) + half);
    tag.ShapeBounds.YMax = Checked32(int64_t(Bounds.YMax) + half);
    bool dashed = false;
    if (UseDash && !LineStyles.empty() && dashPattern_) {
        for (int32_t i = 0; i < dashPattern_->Count(); ++i)
            if (dashPattern_->Item(i) > 0)
                dashed = true; // a pattern of zeros only draws the line solid
    }
    const size_t lineStyles = LineStyles.size();
    const bool filled = !FillStyles.empty();
    tag.FillStyles.swap(FillStyles);
    tag.LineStyles.swap(LineStyles);
    TSWFLineStyles plainStyles;
    if (UseLineStyle2) {
        // Each line style as a LINESTYLE2 of the same width and colour, for this write.
        plainStyles.swap(tag.LineStyles);
        for (const auto& l : plainStyles) {
            auto two = std::make_unique<TSWFLineStyle2>();
            two->Width = l->Width;
            two->Color.Assign(l->Color);
            two->Color.SetHasAlpha(true);
            two->Color.SetA(l->Color.A);
            tag.LineStyles.push_back(std::move(two));
        }
    }
    // For dashes the records stay in the shape, because BuildDashedRecords reads them there while
    // it fills the tag's list.
    if (!dashed)
        tag.ShapeRecords.swap(Records);
    // Undoes the lending when the function ends, also when writing raises. It is declared after
    // the tag and the plain styles and so is destroyed before them, while both still hold what
    // goes back. It must also stand before the dash building, which can raise as well.
    struct Restore {
        TFlashShape& s;
        TSWFDefineShape& t;
        TSWFLineStyles& plain;
        bool two;
        bool dashed;
        size_t lineStyles;
        ~Restore()
        {
            s.FillStyles.swap(t.FillStyles);
            if (two)
                t.LineStyles.swap(plain);
            t.LineStyles.resize(lineStyles); // the gap style belongs to this write only
            s.LineStyles.swap(t.LineStyles);
            if (!dashed)
                s.Records.swap(t.ShapeRecords);
        }
    } restore{*this, tag, plainStyles, UseLineStyle2, dashed, lineStyles};
    if (dashed)
        BuildDashedRecords(tag.ShapeRecords, tag.LineStyles, filled);
    tag.WriteToStream(engine);
}

// ---- movie ----

TFlashMovie::TFlashMovie(int32_t xMin, int32_t yMin, int32_t xMax, int32_t yMax, float fps, bool systemCoord)
    : TBasedSWFStream(xMin, yMin, xMax, yMax, fps, systemCoord)
{
}

TFlashMovie::~TFlashMovie() = default;

TFlashSound& TFlashMovie::AddSound(const std::string& fileName)
{
    auto sound = std::make_unique<TFlashSound>(this, fileName);
    sound->SetCharacterId(TakeCharacterId());
    return Add(std::move(sound));
}

TVideoPlacement& TFlashMovie::AddVideo(std::vector<uint8_t> flv, uint16_t depth, uint16_t width, uint16_t height)
{
    auto source = std::make_unique<TFLVSource>(std::move(flv));
    source->VideoCount();
    auto video = std::make_unique<TFlashVideo>(this, *source, width, height);
    video->SetCharacterId(TakeCharacterId());
    TFlashVideo& v = Add(std::move(video));
    // The video character sits in the object list, while its placement is kept apart and writes
    // its frames as MakeStream reaches each frame.
    VideoList.push_back(std::make_unique<TVideoPlacement>(this, std::move(source), &v, depth));
    // The video starts at the frame now being built, so the number of ShowFrame calls made before
    // this one decides when it appears.
    VideoList.back()->StartFrame = static_cast<uint16_t>(shownFrames_);
    return *VideoList.back();
}

TFlashSound& TFlashMovie::GetBackgroundSound()
{
    if (!backgroundSound_) {
        backgroundSound_ = std::make_unique<TFlashSound>(this);
        backgroundSound_->Loop = true;
    }
    // Asking for the sound also switches it on for the file, even when it was created earlier.
    HasSound = true;
    return *backgroundSound_;
}

TBasedSWFObject& TFlashMovie::AddObject(std::unique_ptr<TBasedSWFObject> obj)
{
    // The list holds pointers, so references returned to callers stay valid when it grows or is
    // reordered.
    ObjectList.push_back(std::move(obj));
    return *ObjectList.back();
}

uint16_t TFlashMovie::TakeCharacterId()
{
    // Ids are never given back, so the limit counts every character ever numbered, the last one
    // being 65534.
    if (NextCharacterId == 0 || NextCharacterId == 65535)
        throw RangeError("a movie holds at most 65534 characters");
    return NextCharacterId++;
}

TFlashShape& TFlashMovie::AddShape(std::unique_ptr<TFlashShape> shape)
{
    const uint16_t id = TakeCharacterId();
    if (!shape)
        shape = std::make_unique<TFlashShape>(this);
    else
        shape->SetOwner(this);
    shape->SetCharacterId(id);
    TFlashShape& s = Add(std::move(shape));
    shapes_.push_back(&s);
    return s;
}

TFlashImage& TFlashMovie::AddImage(const std::string& fileName)
{
    // Loaded before it joins the movie: a file that fails leaves the movie as it was.
    auto image = std::make_unique<TFlashImage>(this);
    if (!fileName.empty())
        image->LoadFromFile(fileName);
    image->SetCharacterId(TakeCharacterId());
    return Add(std::move(image));
}

void TFlashMovie::MoveBefore(TBasedSWFObject& item, TBasedSWFObject& before)
{
    auto find = [&](TBasedSWFObject& o) {
        return std::find_if(ObjectList.begin(), ObjectList.end(), [&](const auto& p) { return p.get() == &o; });
    };
    auto i = find(item), b = find(before);
    // Nothing happens if either object is not in this movie or the order is already right.
    if (i == ObjectList.end() || b == ObjectList.end() || i < b)
        return;
    std::rotate(b, i, i + 1);
}

TFlashShape& TFlashMovie::AddRectangle(int32_t xMin, int32_t yMin, int32_t xMax, int32_t yMax)
{
    TFlashShape& s = AddShape();
    s.SetBounds(xMin, yMin, xMax, yMax);
    s.Edges.MoveTo(xMin, yMin);
    s.Edges.MakeRectangle(Checked32(int64_t(xMax) - xMin), Checked32(int64_t(yMax) - yMin));
    s.Edges.EndEdges();
    return s;
}

TFlashShape& TFlashMovie::AddEllipse(int32_t xMin, int32_t yMin, int32_t xMax, int32_t yMax)
{
    TFlashShape& s = AddShape();
    s.SetBounds(xMin, yMin, xMax, yMax);
    // MakeEllipse works from the current point, so the pen has to stand on the corner of the box
    // first.
    s.Edges.MoveTo(xMin, yMin);
    s.Edges.MakeEllipse(Checked32(int64_t(xMax) - xMin), Checked32(int64_t(yMax) - yMin));
    s.Edges.EndEdges();
    return s;
}

TFlashShape& TFlashMovie::AddCircle(int32_t x, int32_t y, int32_t r)
{
    return AddEllipse(Checked32(int64_t(x) - r), Checked32(int64_t(y) - r), Checked32(int64_t(x) + r),
                      Checked32(int64_t(y) + r));
}

namespace {

void PolyBounds(TFlashShape& s, const TPolyLinePoints& points, int32_t high)
{
    if (high < 0 || static_cast<size_t>(high) >= points.size())
        throw RangeError("polyline point index out of range");
    // The bounds cover the points alone; the width of the line is added when the shape is written.
    int32_t x0 = points[0].X, x1 = x0, y0 = points[0].Y, y1 = y0;
    for (int32_t i = 1; i <= high; ++i) {
        x0 = std::min(x0, points[i].X);
        x1 = std::max(x1, points[i].X);
        y0 = std::min(y0, points[i].Y);
        y1 = std::max(y1, points[i].Y);
    }
    s.SetBounds(x0, y0, x1, y1);
}

} // namespace

TFlashShape& TFlashMovie::AddPolygon(const TPolyLinePoints& points, int32_t high)
{
    TFlashShape& s = AddShape();
    PolyBounds(s, points, high);
    s.Edges.MakePolyline(points, high);
    // Adds no edge when the last point already equals the first.
    s.Edges.CloseShape();
    s.Edges.EndEdges();
    return s;
}

TFlashShape& TFlashMovie::AddPolyline(const TPolyLinePoints& points, int32_t high)
{
    TFlashShape& s = AddShape();
    PolyBounds(s, points, high);
    s.Edges.MakePolyline(points, high);
    s.Edges.EndEdges();
    return s;
}

TFlashPlaceObject& TFlashMovie::PlaceObject(TFlashIDObject* shape, uint16_t depth)
{
    return Add(std::make_unique<TFlashPlaceObject>(this, shape, depth));
}

void TFlashMovie::RemoveObject(uint16_t depth, TFlashIDObject* shape)
{
    // Given a character, the tag names both it and the depth. Without one, the shorter tag clears
    // whatever stands at the depth.
    if (shape) {
        auto r = std::make_unique<TSWFRemoveObject>();
        r->CharacterId = shape->GetCharacterId();
        r->Depth = depth;
        Add(std::move(r));
    } else {
        auto r = std::make_unique<TSWFRemoveObject2>();
        r->Depth = depth;
        Add(std::move(r));
    }
}

void TFlashMovie::ShowFrame(uint16_t count)
{
    const uint32_t n = count == 0 ? 1 : count;
    // Checked before any frame is added, so a count that goes too far leaves the movie as it was.
    if (shownFrames_ + n > 65535)
        throw RangeError("a movie holds at most 65535 frames");
    for (uint32_t i = 0; i < n; ++i)
        Add(std::make_unique<TSWFShowFrame>());
    shownFrames_ += n;
    FrameCount = static_cast<uint16_t>(shownFrames_);
    CurrentFrame = static_cast<int32_t>(shownFrames_) - 1;
}

TSWFRGB& TFlashMovie::GetBackgroundColor()
{
    if (!background_)
        background_ = std::make_unique<TSWFRGB>();
    // Asking for the colour makes the movie write a background tag; MakeStream therefore asks only
    // when the flag is already set.
    HasBackground = true;
    return *background_;
}

TSWFFileAttributes& TFlashMovie::GetFileAttributes()
{
    if (!fileAttributes_)
        fileAttributes_ = std::make_unique<TSWFFileAttributes>();
    return *fileAttributes_;
}

void TFlashMovie::MakeStream()
{
    TByteStream& body = GetBodyStream();
    // The body is built afresh on each call, so saving twice does not append a second copy.
    body.Clear();
    // The version of the finished file, known before anything is written: the
    // placements encode their clip-event flags by it, so each must see the
    // version the file ends up with, not the one reached at its position.
    uint8_t v = Version;
    if (UseFileAttributes)
        v = std::max(v, GetFileAttributes().MinVersion());
    if (Protected)
        v = std::max<uint8_t>(v, ProtectPassword.empty() ? 2 : 5);
    TFlashSound* sound = HasSound ? backgroundSound_.get() : nullptr;
    if (sound)
        v = std::max(v, sound->MinVersion());
    if (!VideoList.empty())
        v = std::max<uint8_t>(v, 6);
    for (const auto& item : ObjectList)
        v = std::max(v, item->MinVersion());
    // Compressed files exist from version 6 on.
    if (Compressed)
        v = std::max<uint8_t>(v, 6);
    // Raised before anything is written: objects that write by the version (the
    // JPEG data's lead) must see the final one, the same on every save.
    if (Version < v)
        SetVersion(v);
    uint32_t frames = 0;
    bool placed = false;
    TBitsEngine e(body);

    // The order of the leading tags matters: file attributes come first, and the sound's stream
    // head comes before any of its blocks.
    if (UseFileAttributes) {
        TSWFFileAttributes& fa = GetFileAttributes();
        fa.WriteToStream(e);
        if (fa.HasMetadata) {
            TSWFMetadata md;
            md.Metadata = MetadataText;
            md.WriteToStream(e);
        }
    }
    if (HasBackground) {
        TSWFSetBackgroundColor bg;
        bg.Color.Assign(GetBackgroundColor());
        bg.WriteToStream(e);
    }
    if (sound) {
        TSWFSoundStreamHead2 head;
        sound->FillStreamHead(head, GetFPS());
        head.WriteToStream(e);
    }
    if (Protected) {
        TSWFProtect p;
        p.Password = ProtectPassword;
        p.WriteToStream(e);
    }
    const size_t count = ObjectList.size();
    for (size_t i = 0; i < count; ++i) {
        if (OnProgress)
            OnProgress(static_cast<uint8_t>(std::nearbyint((i + 1) * 100.0 / count)), 1);
        TBasedSWFObject& item = *ObjectList[i];
        // Level 0 marks a plain tag object, which is what makes the cast to TSWFObject valid; the
        // builder objects have no tag code of their own to read.
        if (item.LibraryLevel() == 0) {
            const uint16_t code = static_cast<TSWFObject&>(item).TagID;
            // A frame's video and sound data must come before the tag that shows the frame, so
            // they are written here, ahead of the item itself. Until it is raised below, frames is
            // the index of that frame, starting at 0.
            if (code == 1) {
                for (auto& video : VideoList)
                    video->WriteFrame(e, static_cast<uint16_t>(frames));
                if (sound && frames >= sound->StartFrame)
                    sound->WriteStreamBlock(e);
                ++frames;
            }
            else if (code == 4 || code == 26 || code == 70)
                placed = true;
        } else if (auto* p = dynamic_cast<TFlashPlaceObject*>(&item)) {
            p->Tag.SWFVersion = v;
            placed = true;
        }
        item.WriteToStream(e);
    }
    // Something placed but never shown would not appear, so such a movie gets one closing frame. A
    // movie without placements stays at 0 frames.
    if (frames == 0 && placed) {
        TSWFShowFrame().WriteToStream(e);
        frames = 1;
    }
    // Tag 0 ends the movie. The frame count is then set from the frames actually written, which
    // include the one added above.
    TSWFObject(0).WriteToStream(e);
    e.FlushLastByte(true);
    FrameCount = static_cast<uint16_t>(frames);
}
