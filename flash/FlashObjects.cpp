#include "flash/FlashObjects.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "core/settings/RangeError.h"

namespace {

int32_t Checked32(int64_t v)
{
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
        throw RangeError("shape coordinate out of the 32-bit range");
    return static_cast<int32_t>(v);
}

int64_t CeilDiv(int64_t a, int64_t b) { return (a + b - 1) / b; }

} // namespace

// ---- builder objects ----

void TFlashObject::Assign(const TBasedSWFObject& source)
{
    const auto* s = dynamic_cast<const TFlashObject*>(&source);
    if (!s)
        throw std::invalid_argument("Assign from an object of another class");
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
    if (character)
        Tag.SetCharacterId(character->GetCharacterId());
}

void TFlashPlaceObject::SetTranslate(int32_t x, int32_t y)
{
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
    if (NeedsPlaceObject3()) {
        Tag.PlaceObject2Form = false;
        Tag.TagID = 70;
    } else {
        Tag.PlaceObject2Form = true;
        Tag.TagID = 26;
    }
    Tag.WriteToStream(engine);
}

// ---- edges ----

TFlashEdges::TFlashEdges(TSWFShapeRecords& records, TFlashMovie* movie) : Movie(movie), records_(records)
{
    LastStyleChange().StateFillStyle1 = true;
}

TSWFStyleChangeRecord& TFlashEdges::LastStyleChange()
{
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
    const bool own = OwnUnit;
    OwnUnit = true;
    MoveTo(x, y);
    OwnUnit = own;
}

TSWFStraightEdgeRecord* TFlashEdges::LineDeltaScaled(int64_t dx, int64_t dy)
{
    if (dx == 0 && dy == 0)
        return nullptr;
    const int64_t nx = CeilDiv(std::llabs(dx), 65535), ny = CeilDiv(std::llabs(dy), 65535);
    if (nx > 255 || ny > 255)
        throw RangeError("shape edge longer than 255 x 65535 units");
    const int64_t n = std::max<int64_t>(1, std::max(nx, ny));
    const int32_t endX = Checked32(CurrentX + dx), endY = Checked32(CurrentY + dy);
    TSWFStraightEdgeRecord* last = nullptr;
    int64_t px = 0, py = 0;
    for (int64_t k = 1; k <= n; ++k) {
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
    return LineDeltaScaled(x * u - CurrentX, y * u - CurrentY);
}

void TFlashEdges::CurveDelta(int32_t controlDX, int32_t controlDY, int32_t anchorDX, int32_t anchorDY)
{
    const int64_t u = UnitMultiplier();
    const int64_t cx = controlDX * u, cy = controlDY * u, ax = anchorDX * u, ay = anchorDY * u;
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
    const int32_t endX = Checked32(CurrentX + cx + ax), endY = Checked32(CurrentY + cy + ay);
    records_.push_back(std::move(e));
    CurrentX = endX;
    CurrentY = endY;
}

void TFlashEdges::MakeRectangle(int32_t w, int32_t h)
{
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
    if (UnitMultiplier() == 20) {
        W *= 20;
        H *= 20;
        OwnUnit = true;
    }
    MoveDelta(Checked32(W), Checked32(H / 2));
    for (int i = 0; i < 8; ++i) {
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
    if (!Records.empty() && Records.front()->ShapeRecType == 1)
        return static_cast<TSWFStyleChangeRecord*>(Records.front().get());
    return nullptr;
}

void TFlashShape::AddFillStyle(std::unique_ptr<TSWFFillStyle> fill)
{
    FillStyles.push_back(std::move(fill));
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

void TFlashShape::WriteToStream(TBitsEngine& engine)
{
    uint16_t widest = 0;
    for (const auto& l : LineStyles)
        widest = std::max(widest, l->Width);
    // The tag writes the shape's own styles and records; they are lent to it
    // for the write and taken back afterwards, so the shape can be written again.
    TSWFDefineShape3 tag;
    tag.TagID = HasAlpha ? 32 : 22;
    tag.HasAlpha = HasAlpha;
    tag.ShapeId = GetCharacterId();
    const int32_t half = widest / 2;
    tag.ShapeBounds.XMin = Checked32(int64_t(Bounds.XMin) - half);
    tag.ShapeBounds.YMin = Checked32(int64_t(Bounds.YMin) - half);
    tag.ShapeBounds.XMax = Checked32(int64_t(Bounds.XMax) + half);
    tag.ShapeBounds.YMax = Checked32(int64_t(Bounds.YMax) + half);
    tag.FillStyles.swap(FillStyles);
    tag.LineStyles.swap(LineStyles);
    tag.ShapeRecords.swap(Records);
    struct Restore {
        TFlashShape& s;
        TSWFDefineShape3& t;
        ~Restore()
        {
            s.FillStyles.swap(t.FillStyles);
            s.LineStyles.swap(t.LineStyles);
            s.Records.swap(t.ShapeRecords);
        }
    } restore{*this, tag};
    tag.WriteToStream(engine);
}

// ---- movie ----

TFlashMovie::TFlashMovie(int32_t xMin, int32_t yMin, int32_t xMax, int32_t yMax, float fps, bool systemCoord)
    : TBasedSWFStream(xMin, yMin, xMax, yMax, fps, systemCoord)
{
}

TBasedSWFObject& TFlashMovie::AddObject(std::unique_ptr<TBasedSWFObject> obj)
{
    ObjectList.push_back(std::move(obj));
    return *ObjectList.back();
}

uint16_t TFlashMovie::TakeCharacterId()
{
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
    body.Clear();
    // The version of the finished file, known before anything is written: the
    // placements encode their clip-event flags by it, so each must see the
    // version the file ends up with, not the one reached at its position.
    uint8_t v = Version;
    if (UseFileAttributes)
        v = std::max(v, GetFileAttributes().MinVersion());
    if (Protected)
        v = std::max<uint8_t>(v, ProtectPassword.empty() ? 2 : 5);
    for (const auto& item : ObjectList)
        v = std::max(v, item->MinVersion());
    if (Compressed)
        v = std::max<uint8_t>(v, 6);
    uint32_t frames = 0;
    bool placed = false;
    TBitsEngine e(body);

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
        if (item.LibraryLevel() == 0) {
            const uint16_t code = static_cast<TSWFObject&>(item).TagID;
            if (code == 1)
                ++frames;
            else if (code == 4 || code == 26 || code == 70)
                placed = true;
        } else if (auto* p = dynamic_cast<TFlashPlaceObject*>(&item)) {
            p->Tag.SWFVersion = v;
            placed = true;
        }
        item.WriteToStream(e);
    }
    if (frames == 0 && placed) {
        TSWFShowFrame().WriteToStream(e);
        frames = 1;
    }
    TSWFObject(0).WriteToStream(e);
    e.FlushLastByte(true);
    FrameCount = static_cast<uint16_t>(frames);
    if (Version < v)
        SetVersion(v);
}
