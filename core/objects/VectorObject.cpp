/*
 * Holds what the map objects have in common: a rendered raster centred on a pixel position, an
 * identity drawn from one shared counter, a link to a partner object and a handle to an item in
 * the map view. Two positions are kept, the generated and the present one, and their difference is
 * the user's move, which MergeFrom carries over when the map is redrawn. View methods find the
 * item through Header.ViewIndex, so an object has to be added, or its item looked up by ID, before
 * they have an effect. Loading reads into a separate part and commits it afterwards, so that a
 * failed read leaves the object alone.
 */
#include "core/objects/VectorObject.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "core/graphics/FlashObjectTarget.h"
#include "core/graphics/MapViewObjects.h"
#include "core/graphics/RasterBlend.h"
#include "core/graphics/RasterFiles.h"
#include "platform/BinaryStream.h"
#include "core/settings/KooList.h"
#include "core/settings/Localization.h"
#include "core/settings/CoordinateConversion.h"
#include "core/settings/Folders.h"
#include "base/RangeError.h"

namespace {
// The last number handed out, or one past the highest ID noted from a stream. It is a plain
// variable without a lock, so IDs have to be drawn from one thread at a time.
int32_t idCounter = 0;

// Keys are kept in the code page of the object streams, cut to the field.
void SetGenKey(TObjectHeaderRec& header, std::string_view key)
{
    header.GenKey.set(key);
}
} // namespace

TObjectInitRec MakeObjectInitRec(int32_t x, int32_t y, uint8_t genKind, double lon, double lat,
                                 std::string_view genKey, bool movable, bool resizable)
{
    TObjectInitRec init;
    // Clears the whole record, so the key bytes behind a short key and the unused bytes do not
    // hold leftovers that would reach a stream. The ID stays 0 until the constructor draws one.
    std::memset(&init.Header, 0, sizeof init.Header);
    init.Header.ViewIndex = NoViewItem;
    init.Header.ZOrder = -1;
    init.Header.GenKind = genKind;
    SetGenKey(init.Header, genKey);
    init.OriginalPos = TObjectPositionRec{x, y, lon, lat};
    init.CurrentPos = init.OriginalPos;
    init.Movable = movable;
    init.Resizable = resizable;
    return init;
}

int32_t NewObjectId()
{
    // Checked before the increment, since signed overflow is undefined.
    if (idCounter == std::numeric_limits<int32_t>::max())
        throw RangeError("object ID counter overflow");
    return ++idCounter;
}

// Keeps later IDs clear of one read from a stream. With the counter at 3, an ID of 7 moves it to 8
// and the next new object gets 9; an ID of 2 changes nothing.
void NoteObjectId(int32_t id)
{
    if (id >= idCounter) {
        // The counter would have to go one past this ID, which int32_t cannot hold. It throws
        // before the counter is touched.
        if (id == std::numeric_limits<int32_t>::max())
            throw RangeError("object ID counter overflow");
        idCounter = id + 1;
    }
}

// Undoes the latest NewObjectId. Valid only while that number is the last one drawn and no object
// keeps it, as the next call hands it out again.
void ReturnObjectId()
{
    --idCounter;
}

int32_t CurrentObjectIdCounter() { return idCounter; }
// After this the numbering starts at 1 again and would repeat the IDs of objects still alive.
void ResetObjectIdCounter() { idCounter = 0; }

int32_t KindToTypeCode(uint8_t kind)
{
    // Kind 1 gives code 2 and kind 4 gives 5. Kind 0 and unknown kinds share code 1, so an unknown
    // kind comes back from TypeCodeToKind as text.
    return kind >= 1 && kind <= 4 ? kind + 1 : 1;
}

uint8_t TypeCodeToKind(int32_t code)
{
    return code >= 2 && code <= 5 ? static_cast<uint8_t>(code - 1) : KindText;
}

TVectorObject::TVectorObject(const TRG& bitmap, const TObjectInitRec& init)
    : Bitmap(CloneRG(bitmap)), Header(init.Header), OriginalPos(init.OriginalPos), CurrentPos(init.CurrentPos),
      Movable(init.Movable), Resizable(init.Resizable)
{
    // Replaces what the record's header carried: an ID belongs to one object, and a view index or
    // z order copied from another object would point at that one's item.
    Header.Id = NewObjectId();
    Header.ViewIndex = NoViewItem;
    Header.ZOrder = -1;
    Header.Unused[0] = Header.Unused[1] = 0;
}

TVectorObject::TVectorObject(const TVectorObject& other)
    : Bitmap(CloneRG(*other.Bitmap)), Header(other.Header), OriginalPos(other.OriginalPos),
      CurrentPos(other.CurrentPos), Kind(other.Kind), KindKey(other.KindKey),
      Visible(other.Visible), Movable(other.Movable), Resizable(other.Resizable),
      Opacity(other.Opacity), DisplayState(other.DisplayState), HasFollower(other.HasFollower),
      FollowsPartner(other.FollowsPartner), PartnerOffsetX(other.PartnerOffsetX),
      PartnerOffsetY(other.PartnerOffsetY), PartnerId(other.PartnerId)
{
}

int32_t TVectorObject::GetLeft() const
{
    // The centre pixel belongs to the raster, hence the minus one: at X = 100 a width of 7 starts
    // at 97, and a width of 8 starts there too.
    return CurrentPos.X - (Bitmap->Width() - 1) / 2;
}

int32_t TVectorObject::GetTop() const
{
    return CurrentPos.Y - (Bitmap->Height() - 1) / 2;
}

void TVectorObject::DrawOnBitmap(TRG& target, int32_t marginWidth, int32_t marginHeight,
                                 int32_t offsetX, int32_t offsetY)
{
    if (!Visible)
        return;
    // Half of each margin lies before the map, and the crop offset is taken off again: left 40,
    // margin 20 and offset 15 put the raster at 40 + 10 - 15 = 35.
    BlendRGAt(*Bitmap, GetLeft() + marginWidth / 2 - offsetX, GetTop() + marginHeight / 2 - offsetY,
              Opacity, target);
}

void TVectorObject::GetInitRec(TObjectInitRec& init) const
{
    init.Header = Header;
    init.OriginalPos = OriginalPos;
    init.CurrentPos = CurrentPos;
}

void TVectorObject::CopyStateTo(TVectorObject& other) const
{
    other.CopyStateFrom(*this);
}

// The raster is not part of the state; Assign copies it separately and Clone hands it to the
// constructor. A new member that describes the object has to be added here, or copies lose it.
void TVectorObject::CopyStateFrom(const TVectorObject& other)
{
    Header = other.Header;
    OriginalPos = other.OriginalPos;
    CurrentPos = other.CurrentPos;
    Visible = other.Visible;
    Movable = other.Movable;
    Resizable = other.Resizable;
    Opacity = other.Opacity;
    DisplayState = other.DisplayState;
    HasFollower = other.HasFollower;
    FollowsPartner = other.FollowsPartner;
    PartnerOffsetX = other.PartnerOffsetX;
    PartnerOffsetY = other.PartnerOffsetY;
    PartnerId = other.PartnerId;
    Kind = other.Kind;
    KindKey = other.KindKey;
}

bool TVectorObject::SamePosition(const TObjectPositionRec& a, const TObjectPositionRec& b)
{
    // Pixels only: a difference in longitude or latitude alone does not count as a move.
    return a.X == b.X && a.Y == b.Y;
}

bool TVectorObject::IsMoved() const
{
    return !SamePosition(CurrentPos, OriginalPos);
}

// Makes the present pixel the starting point, so IsMoved is false from here on. The geographic
// part of the original position is left as it was.
void TVectorObject::AcceptPosition()
{
    OriginalPos.X = CurrentPos.X;
    OriginalPos.Y = CurrentPos.Y;
}

bool TVectorObject::SameGenerator(const TVectorObject& other) const
{
    // Both must be generated, because user objects share the key "noID" and would otherwise match
    // one another.
    return IsGenerated() && other.IsGenerated() && Header.GenKind == other.Header.GenKind &&
           Header.GenKey == other.Header.GenKey;
}

bool TVectorObject::HasGenerator(uint8_t genKind, std::string_view genKey) const
{
    if (!IsGenerated() || Header.GenKind != genKind)
        return false;
    // The asked key passes through the same 16-character field as the stored one, so a longer key
    // still finds the object it was given to.
    ShortString<GenKeyLength> key;
    key.set(genKey);
    return Header.GenKey == key;
}

// A view item placed earlier keeps the former ID as its tag, and a partner keeps it in PartnerId;
// neither is updated here.
void TVectorObject::RenewId()
{
    Header.Id = NewObjectId();
}

void TVectorObject::MakeUserObject()
{
    Header.GenKind = GenKindUser;
    SetGenKey(Header, "noID");
    // The new ID separates the object from the generated one it was, for whatever still refers to
    // the former number.
    Header.Id = NewObjectId();
}

// Sets only this end of the link; the anchor gets its end through SetFollower. PartnerId serves
// both directions, so the two flags exclude each other.
void TVectorObject::FollowPartner(const TVectorObject& anchor, int32_t dx, int32_t dy)
{
    FollowsPartner = true;
    HasFollower = false;
    PartnerId = anchor.GetId();
    PartnerOffsetX = dx;
    PartnerOffsetY = dy;
}

void TVectorObject::SetPartnerOffset(int32_t dx, int32_t dy)
{
    PartnerOffsetX = dx;
    PartnerOffsetY = dy;
}

void TVectorObject::SetFollower(const TVectorObject& follower)
{
    HasFollower = true;
    FollowsPartner = false;
    PartnerId = follower.GetId();
}

// For the anchor's end: FollowsPartner is not cleared, and PartnerId is reset to the value for no
// partner.
void TVectorObject::ReleaseFollower()
{
    HasFollower = false;
    PartnerId = -1;
}

void TVectorObject::UpdatePixelPosition()
{
    if (CurrentPos.Lon == NoGeoPosition) {
        Visible = true;
        return;
    }
    // The conversion works on copies, so a failed one cannot disturb the pixel that the object
    // keeps while it is off the map.
    int32_t x = CurrentPos.X;
    int32_t y = CurrentPos.Y;
    Visible = GeoToMapPixel(CurrentPos.Lon, CurrentPos.Lat, x, y);
    if (Visible) {
        CurrentPos.X = x;
        CurrentPos.Y = y;
    }
}

// The anchor has to be brought up to date first, as its visibility and pixel are read here. With a
// moved anchor at X = 200 and an offset of 12, the follower goes to 212.
void TVectorObject::FollowAnchor(const TVectorObject& anchor)
{
    Visible = anchor.GetVisible();
    if (!Visible)
        return;
    if (anchor.IsMoved()) {
        CurrentPos.X = anchor.CurrentPos.X + PartnerOffsetX;
        CurrentPos.Y = anchor.CurrentPos.Y + PartnerOffsetY;
    } else {
        UpdatePixelPosition();
    }
}

void TVectorObject::MergeFrom(const TVectorObject& twin)
{
    if (Visible) {
        // The generated pixel is the same as before, so position and partner link stay untouched.
        if (SamePosition(OriginalPos, twin.OriginalPos))
            return;
        // Not moved by the user: the twin's place is taken whole, geographic position included.
        if (SamePosition(OriginalPos, CurrentPos)) {
            CurrentPos = twin.CurrentPos;
        } else {
            // The user's move, and a change of the partner offset, carried over to the new place.
            CurrentPos.X = twin.CurrentPos.X + (CurrentPos.X - OriginalPos.X) +
                           (PartnerOffsetX - twin.PartnerOffsetX);
            // With the original at 100, the present Y at 95 and the twin at 150, the result is 150
            // - 5 = 145; an offset of 12 against the twin's 8 adds 4 and gives 149.
            CurrentPos.Y = twin.CurrentPos.Y + (CurrentPos.Y - OriginalPos.Y) +
                           (PartnerOffsetY - twin.PartnerOffsetY);
            // The shifted pixel has no geographic position of its own yet; without this the next
            // map change would put the object back at the former one.
            TerrainPixelToGeo(CurrentPos.X, CurrentPos.Y, CurrentPos.Lon, CurrentPos.Lat);
        }
    } else {
        UpdatePixelPosition();
    }
    // Done after the place is worked out, because the sums above need the former original position
    // and the former offsets.
    OriginalPos = twin.OriginalPos;
    HasFollower = twin.HasFollower;
    FollowsPartner = twin.FollowsPartner;
    PartnerOffsetX = twin.PartnerOffsetX;
    PartnerOffsetY = twin.PartnerOffsetY;
    PartnerId = twin.PartnerId;
}

void TVectorObject::AddToView(TRGImage& view)
{
    AddBitmapItem(view);
}

void TVectorObject::AddBitmapItem(TRGImage& view)
{
    // The ID goes along as the item's tag, which is what FindViewIndex later searches for.
    Header.ViewIndex =
        AddBitmapObject(view, *Bitmap, GetLeft(), GetTop(), 1, Opacity, Movable, Resizable, Header.Id);
}

// An invisible object drops its handle, so that the checks in the other view methods do not act on
// an item from an earlier view.
void TVectorObject::AddToViewIfVisible(TRGImage& view)
{
    if (Visible)
        AddToView(view);
    else
        Header.ViewIndex = NoViewItem;
}

// Overwrites the flags without keeping the former ones, so an object still needed for editing
// should be copied first.
void TVectorObject::PrepareForFlatten()
{
    Visible = Visible && Kind != KindPathPoint;
    Movable = false;
    Resizable = false;
    DisplayState = 1;
}

void TVectorObject::UpdateInView(TRGImage& view)
{
    UpdateBitmapItem(view);
}

// Uses the handle without checking it; RefreshInView is the way in when the item may be gone.
void TVectorObject::UpdateBitmapItem(TRGImage& view)
{
    UpdateBitmapObject(view, Header.ViewIndex, *Bitmap, GetLeft(), GetTop(), Opacity, Movable, Resizable,
                       Visible);
}

void TVectorObject::DrawOnFlash(TFlashObjectTarget& target, int32_t marginWidth, int32_t marginHeight,
                                int32_t offsetX, int32_t offsetY)
{
    if (Visible)
        target.PlaceWithOpacity(GetLeft() + marginWidth / 2 - offsetX, GetTop() + marginHeight / 2 - offsetY, Opacity);
}

void TVectorObject::RefreshInView(TRGImage& view)
{
    if (Header.ViewIndex != NoViewItem && view.HasObject(Header.ViewIndex))
        UpdateInView(view);
}

// Because the handle is kept, HasObject is what tells later calls that the item is gone.
void TVectorObject::RemoveFromView(TRGImage& view)
{
    if (Header.ViewIndex != NoViewItem && view.HasObject(Header.ViewIndex))
        view.RemoveObject(Header.ViewIndex);
}

// Copies the header too, so both objects then have the same ID and refer to the same view item.
// AssignKeepViewIndex suits an object that has an item of its own.
void TVectorObject::Assign(const TVectorObject& other)
{
    if (&other == this)
        return;
    AssignRG(*Bitmap, *other.Bitmap);
    CopyStateFrom(other);
}

void TVectorObject::AssignKeepViewIndex(const TVectorObject& other)
{
    const int32_t viewIndex = Header.ViewIndex;
    // A virtual call, so a text or symbol copies its styles here as well.
    Assign(other);
    Header.ViewIndex = viewIndex;
}

void TVectorObject::SaveToStream(BinaryStream& stream) const
{
    SaveBasePart(stream);
}

void TVectorObject::LoadFromStream(BinaryStream& stream)
{
    CommitBasePart(ReadBasePart(stream));
}

// The order and widths are the format that ReadBasePart expects; a change on one side needs the
// same on the other. After the positions come 28 bytes, with the zero bytes filling each group of
// flags up to four.
void TVectorObject::SaveBasePart(BinaryStream& stream) const
{
    SaveRGToStream(*Bitmap, stream);
    TObjectHeaderRec header = Header;
    header.Unused[0] = header.Unused[1] = 0;
    stream.WriteRecord(header);
    WriteObjectPosition(stream, OriginalPos);
    WriteObjectPosition(stream, CurrentPos);
    stream.WriteUInt8(Visible ? 1 : 0);
    stream.WriteUInt8(Movable ? 1 : 0);
    stream.WriteUInt8(Resizable ? 1 : 0);
    stream.WriteUInt8(0);
    stream.WriteInt32(Opacity);
    stream.WriteInt32(DisplayState);
    stream.WriteUInt8(HasFollower ? 1 : 0);
    stream.WriteUInt8(FollowsPartner ? 1 : 0);
    stream.WriteUInt16(0);
    stream.WriteInt32(PartnerOffsetX);
    stream.WriteInt32(PartnerOffsetY);
    stream.WriteInt32(PartnerId);
}

// Static, so it cannot touch the object: a stream that ends midway leaves only the local part,
// which is freed.
TVectorObjectBasePart TVectorObject::ReadBasePart(BinaryStream& stream)
{
    TVectorObjectBasePart part;
    part.Bitmap = std::make_unique<TRG>();
    LoadRGFromStream(*part.Bitmap, stream);
    stream.ReadRecord(part.Header);
    // A damaged key length is kept to its field; the unused bytes are not trusted.
    part.Header.GenKey.length = static_cast<uint8_t>(std::min<size_t>(part.Header.GenKey.length, GenKeyLength));
    part.Header.Unused[0] = part.Header.Unused[1] = 0;
    // The stored handle belonged to the view of the program run that saved it.
    part.Header.ViewIndex = NoViewItem;
    part.OriginalPos = ReadObjectPosition(stream);
    part.CurrentPos = ReadObjectPosition(stream);
    part.Visible = stream.ReadUInt8() != 0;
    part.Movable = stream.ReadUInt8() != 0;
    part.Resizable = stream.ReadUInt8() != 0;
    stream.Skip(1);
    part.Opacity = stream.ReadInt32();
    part.DisplayState = stream.ReadInt32();
    part.HasFollower = stream.ReadUInt8() != 0;
    part.FollowsPartner = stream.ReadUInt8() != 0;
    stream.Skip(2);
    part.PartnerOffsetX = stream.ReadInt32();
    part.PartnerOffsetY = stream.ReadInt32();
    part.PartnerId = stream.ReadInt32();
    return part;
}

void TVectorObject::CommitBasePart(TVectorObjectBasePart&& part)
{
    // Comes first because it can throw, and the members after it would otherwise be half replaced.
    // Kind and KindKey are not in the part; they stay as the class's constructor set them.
    NoteObjectId(part.Header.Id);
    Bitmap = std::move(part.Bitmap);
    Header = part.Header;
    OriginalPos = part.OriginalPos;
    CurrentPos = part.CurrentPos;
    Visible = part.Visible;
    Movable = part.Movable;
    Resizable = part.Resizable;
    Opacity = part.Opacity;
    DisplayState = part.DisplayState;
    HasFollower = part.HasFollower;
    FollowsPartner = part.FollowsPartner;
    PartnerOffsetX = part.PartnerOffsetX;
    PartnerOffsetY = part.PartnerOffsetY;
    PartnerId = part.PartnerId;
}

void TVectorObject::GetAnimPropertyNames(std::vector<std::string>& names) const
{
    AddOpacityPropertyName(names);
}

void TVectorObject::AddOpacityPropertyName(std::vector<std::string>& names)
{
    names.push_back(Translate("steOpacity(Visibility)"));
}

double TVectorObject::GetAnimPropertyValue(int32_t /*index*/) const
{
    return Opacity;
}

// Scales the reference's opacity, not the own one, so repeated steps do not add up: a reference of
// 80 and a factor of 0.5 give 40 each time.
void TVectorObject::SetAnimPropertyScaled(int32_t /*index*/, const TVectorObject& reference, double factor)
{
    Opacity = checked::Round(reference.Opacity * factor);
}

bool TVectorObject::SameAnimProperties(const TVectorObject& other) const
{
    return Opacity == other.Opacity;
}

namespace {
void PixelToGeoOrNone(TObjectPositionRec& pos)
{
    // A pixel without a geographic position gets the marker in both fields. UpdatePixelPosition
    // then leaves the object where it is and shows it.
    if (!MainViewPixelToGeo(pos.X, pos.Y, pos.Lon, pos.Lat)) {
        pos.Lon = NoGeoPosition;
        pos.Lat = NoGeoPosition;
    }
}
} // namespace

bool TVectorObject::MoveToViewRect(int32_t left, int32_t top, int32_t width, int32_t height, TRGImage& view)
{
    // Measured against the former raster and position, so it must come before SetSize and Render.
    const int32_t dx = left - GetLeft();
    const int32_t dy = top - GetTop();
    // Same size, so this is a plain drag: the look stays valid and neither Render nor a refresh of
    // the item is needed.
    if (width == Bitmap->Width() && height == Bitmap->Height()) {
        if (dx == 0 && dy == 0)
            return false;
        CurrentPos.X += dx;
        CurrentPos.Y += dy;
        PixelToGeoOrNone(CurrentPos);
        return true;
    }
    BeginBusy();
    try {
        int32_t w = width;
        int32_t h = height;
        // Takes the size by reference and may change it, so the centre below is worked out from
        // what it leaves in w and h.
        SetSize(w, h);
        // Moves the centre so that the left edge lands where the user put it. A width of 21 at X =
        // 110 starts at 100; dragged to left 90 and width 31 it gives 110 + 15 - 10 - 10 = 105,
        // and 105 - 15 = 90. Bitmap must still be the former raster here.
        CurrentPos.X = CurrentPos.X + w / 2 - Bitmap->Width() / 2 + dx;
        CurrentPos.Y = CurrentPos.Y + h / 2 - Bitmap->Height() / 2 + dy;
        PixelToGeoOrNone(CurrentPos);
        Render();
        RefreshInView(view);
    } catch (...) {
        // The busy state has to end on this way out too, as BeginBusy has already run.
        EndBusy();
        throw;
    }
    EndBusy();
    return true;
}

bool TVectorObject::HasViewItem(const TRGImage& view) const
{
    return Header.ViewIndex != NoViewItem && view.HasObject(Header.ViewIndex);
}

bool TVectorObject::CanMoveInView(const TRGImage& view, int32_t dx, int32_t dy) const
{
    if (!HasViewItem(view) || (dx == 0 && dy == 0))
        return false;
    int32_t x = 0;
    int32_t y = 0;
    // Starts from the item's centre in the view, which may be ahead of CurrentPos during a drag.
    view.ObjectCenter(Header.ViewIndex, x, y);
    double lon = 0;
    double lat = 0;
    int32_t px = 0;
    int32_t py = 0;
    // The pixel must have a geographic position, and that position must lie on the current map;
    // the pixel computed last is not used.
    return MainViewPixelToGeo(x + dx, y + dy, lon, lat) && GeoToMapPixel(lon, lat, px, py);
}

// Moves the item only. CurrentPos follows once the item's new rectangle is passed to
// MoveToViewRect.
void TVectorObject::MoveInView(TRGImage& view, int32_t dx, int32_t dy)
{
    if (HasViewItem(view) && (dx != 0 || dy != 0))
        view.MoveObject(Header.ViewIndex, dx, dy);
}

bool TVectorObject::IsSelectedInView(const TRGImage& view) const
{
    return HasViewItem(view) && view.IsObjectSelected(Header.ViewIndex);
}

void TVectorObject::SelectInView(TRGImage& view)
{
    if (HasViewItem(view))
        view.SelectObject(Header.ViewIndex);
}

void TVectorObject::DeselectInView(TRGImage& view)
{
    if (HasViewItem(view))
        view.DeselectObject(Header.ViewIndex);
}

void TVectorObject::ToggleSelection(TRGImage& view)
{
    if (IsSelectedInView(view))
        DeselectInView(view);
    else
        SelectInView(view);
}

void TVectorObject::ReadZOrder(const TRGImage& view)
{
    Header.ZOrder = Header.ViewIndex == NoViewItem ? -1 : view.ObjectZIndex(Header.ViewIndex);
}

// Restores the handle after the view's items were renewed or reordered. The loop runs to the end,
// so a later match replaces an earlier one; without a match ViewIndex keeps its former value.
void TVectorObject::FindViewIndex(const TRGImage& view)
{
    for (int32_t i = 0; i < view.ObjectCount(); ++i) {
        const int32_t handle = view.ObjectAt(i);
        if (view.ObjectTag(handle) == Header.Id && handle != Header.ViewIndex)
            Header.ViewIndex = handle;
    }
}
