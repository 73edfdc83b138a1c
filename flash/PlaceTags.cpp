/*
 * Reads, writes and copies the tags that place objects on the display list or remove them. A
 * placement starts with a flag byte that says which optional parts follow, and writer and reader
 * must go through those parts in the same order. TSWFPlaceObject2 drives both directions and calls
 * four virtual hooks, through which TSWFPlaceObject3 adds its second flag byte and its filters,
 * blend mode and bitmap caching. The Has flags decide what is written, while the objects behind
 * them are created on demand. SWFVersion must be right before reading or writing, since it sets
 * the width of the clip event flags.
 */
#include "flash/PlaceTags.h"

// Changes this record alone; the AllEventFlags of the list that holds it stays as it was.
void TSWFClipActionRecord::SetKeyCode(uint8_t code)
{
    KeyCode = code;
    if (code != 0)
        EventFlags |= kClipEventKeyPress;
    else
        EventFlags &= ~kClipEventKeyPress;
}

TSWFClipActionRecord& TSWFClipActions::AddRecord(uint32_t flags, uint8_t keyCode)
{
    auto r = std::make_unique<TSWFClipActionRecord>();
    r->EventFlags = flags;
    r->KeyCode = keyCode;
    if (keyCode != 0)
        r->EventFlags |= kClipEventKeyPress;
    // The list's flags are the union of its records' flags, which the tag stores ahead of the
    // records.
    AllEventFlags |= r->EventFlags;
    Records.push_back(std::move(r));
    // Records are held by pointer, so the returned reference stays good when the vector grows.
    return *Records.back();
}

void TSWFClipActions::Assign(const TSWFClipActions& source)
{
    AllEventFlags = source.AllEventFlags;
    Records.clear();
    for (const auto& s : source.Records) {
        // The copy gets new records of its own, so later changes to their flags or key codes do
        // not reach the source.
        auto r = std::make_unique<TSWFClipActionRecord>();
        r->EventFlags = s->EventFlags;
        r->KeyCode = s->KeyCode;
        CopyActionList(*s, *r);
        Records.push_back(std::move(r));
    }
}

namespace {

// Writes bits 0 to 15 lowest first and, from version 6 on, 16 more with bits 16 to 18 between
// reserved zeros. KeyPress alone (0x20000) becomes the bytes 00 00 02 00. Below version 6 the bits
// from 16 on are not written, which is why WriteTagBody raises the version first.
void WriteEventFlags(TBitsEngine& e, uint32_t flags, uint8_t version)
{
    for (int bit = 0; bit < 16; ++bit)
        e.WriteBit((flags >> bit) & 1u);
    if (version >= 6) {
        e.WriteBits(0u, 5);
        for (int bit = 16; bit < 19; ++bit)
            e.WriteBit((flags >> bit) & 1u);
        e.WriteBits(0u, 8);
    }
}

uint32_t ReadEventFlags(TBitsEngine& e, uint8_t version)
{
    uint32_t flags = 0;
    for (int bit = 0; bit < 16; ++bit)
        flags |= static_cast<uint32_t>(e.ReadBit()) << bit;
    if (version >= 6) {
        // The reserved bits are read to keep the position and then dropped, so they cannot make
        // the flags differ from zero.
        e.ReadBits(5);
        for (int bit = 16; bit < 19; ++bit)
            flags |= static_cast<uint32_t>(e.ReadBit()) << bit;
        e.ReadBits(8);
    }
    return flags;
}

} // namespace

void TSWFPlaceObject2::SetCharacterId(uint16_t id)
{
    CharacterId = id;
    HasCharacter = true;
}

void TSWFPlaceObject2::SetClipDepth(uint16_t depth)
{
    ClipDepth = depth;
    HasClipDepth = true;
}

void TSWFPlaceObject2::SetRatio(uint16_t ratio)
{
    Ratio = ratio;
    HasRatio = true;
}

void TSWFPlaceObject2::SetName(const std::string& name)
{
    Name = name;
    HasName = !name.empty();
}

// Asking for the matrix switches it on, even if the caller just wants to look at it. When
// HasMatrix is cleared the object is kept, and a later call returns it with its old values.
TSWFMatrix& TSWFPlaceObject2::GetMatrix()
{
    if (!matrix_)
        matrix_ = std::make_unique<TSWFMatrix>();
    HasMatrix = true;
    return *matrix_;
}

TSWFColorTransform& TSWFPlaceObject2::GetColorTransform()
{
    if (!colorTransform_) {
        colorTransform_ = std::make_unique<TSWFColorTransform>();
        // The tag stores its colour transform with alpha, so a new one starts in that form.
        colorTransform_->HasAlpha = true;
    }
    HasColorTransform = true;
    return *colorTransform_;
}

TSWFClipActions& TSWFPlaceObject2::GetClipActions()
{
    if (!clipActions_)
        clipActions_ = std::make_unique<TSWFClipActions>();
    HasClipActions = true;
    return *clipActions_;
}

// True when there is at least one record to write. A list that was switched on but left empty
// counts as no clip actions.
bool TSWFPlaceObject2::ClipActionsCount() const
{
    return HasClipActions && clipActions_ && !clipActions_->Records.empty();
}

uint8_t TSWFPlaceObject2::MinVersion() const
{
    if (!ClipActionsCount())
        return 3;
    // Events from bit 16 on (Construct, KeyPress, DragOut) exist only in the
    // 32-bit flags of version 6.
    uint32_t flags = clipActions_->AllEventFlags;
    // The records are asked as well, because SetKeyCode can give one a bit that AllEventFlags
    // lacks.
    for (const auto& r : clipActions_->Records)
        flags |= r->EventFlags;
    // A KeyPress event gives 0x20000 >> 16 = 2, so version 6. A higher SWFVersion is returned as
    // it is: with SWFVersion 7 the result is 7.
    const uint8_t least = flags >> 16 ? 6 : 5;
    return SWFVersion > least ? SWFVersion : least;
}

void TSWFPlaceObject2::Assign(const TBasedSWFObject& source)
{
    TSWFObject::Assign(source);
    const auto& s = SourceAs<TSWFPlaceObject2>(source);
    CharacterId = s.CharacterId;
    Depth = s.Depth;
    HasCharacter = s.HasCharacter;
    // The setters and getters also set the matching Has flag. For a part the source lacks, just
    // the flag is cleared and the old value stays behind unused.
    if (s.HasClipDepth)
        SetClipDepth(s.ClipDepth);
    else
        HasClipDepth = false;
    if (s.HasRatio)
        SetRatio(s.Ratio);
    else
        HasRatio = false;
    if (s.HasName)
        SetName(s.Name);
    else
        HasName = false;
    if (s.HasMatrix && s.matrix_)
        GetMatrix().Assign(*s.matrix_);
    else
        HasMatrix = false;
    if (s.HasColorTransform && s.colorTransform_)
        GetColorTransform().SetRec(s.colorTransform_->GetRec());
    else
        HasColorTransform = false;
    Move = s.Move;
    SWFVersion = s.SWFVersion;
    ParseActions = s.ParseActions;
    if (s.HasClipActions && s.clipActions_)
        GetClipActions().Assign(*s.clipActions_);
    else
        HasClipActions = false;
}

void TSWFPlaceObject2::WriteTagBody(TBitsEngine& e)
{
    const bool clip = ClipActionsCount();
    // These eight bits form the first flag byte, highest bit first, and match the masks 0x80 to
    // 0x01 in ReadFromStream.
    e.WriteBit(clip);
    e.WriteBit(HasClipDepth);
    e.WriteBit(HasName);
    e.WriteBit(HasRatio);
    e.WriteBit(HasColorTransform);
    e.WriteBit(HasMatrix);
    e.WriteBit(HasCharacter);
    e.WriteBit(Move);
    // The second flag byte of PlaceObject3 has to stand here, before the depth.
    WritePlaceExtraFlags(e);
    e.WriteWord(Depth);
    if (HasCharacter)
        e.WriteWord(CharacterId);
    if (HasMatrix)
        e.WriteMatrix(GetMatrix().GetRec());
    if (HasColorTransform) {
        TSWFColorTransformRec rec = GetColorTransform().GetRec();
        // Set on a copy, so a transform whose alpha was turned off is written with alpha but not
        // changed.
        rec.HasAlpha = true;
        e.WriteColorTransform(rec);
    }
    if (HasRatio)
        e.WriteWord(Ratio);
    if (HasName)
        e.WriteString(Name, true, false);
    if (HasClipDepth)
        e.WriteWord(ClipDepth);
    WritePlaceExtras(e);
    if (!clip)
        return;

    // This must come before the first event flags, whose width depends on it. MinVersion is
    // virtual, so a PlaceObject3 with clip actions goes to at least 8.
    if (SWFVersion < MinVersion())
        SWFVersion = MinVersion();
    e.WriteWord(0);
    WriteEventFlags(e, clipActions_->AllEventFlags, SWFVersion);
    for (const auto& r : clipActions_->Records) {
        WriteEventFlags(e, r->EventFlags, SWFVersion);
        // The record size is patched in later by byte position, so no bits may be pending when
        // that position is taken.
        e.FlushLastByte(true);
        const size_t sizePos = e.Stream.Position();
        // A placeholder, since the size is known only after the actions have been written.
        e.WriteDWord(0u);
        if (r->EventFlags & kClipEventKeyPress)
            e.WriteByte(r->KeyCode);
        if (r->Count() == 0) {
            e.WriteByte(0);
        } else {
            r->WriteToStream(e);
            // The end of the actions, unless the record holds raw bytes that end in it.
            const auto* raw = dynamic_cast<const TSWFActionByteCode*>(r->Items.back().get());
            // A record read with ParseActions off keeps its closing zero inside the raw bytes;
            // adding another would lengthen it on every round trip.
            if (!(raw && !raw->Data.empty() && raw->Data.back() == 0))
                e.WriteByte(0);
        }
        const size_t end = e.Stream.Position();
        // The size counts the key code, the actions and the closing zero, but not its own 4 bytes.
        // A KeyPress record without actions has size 2.
        const size_t size = end - sizePos - 4;
        if (size > UINT32_MAX)
            throw RangeError("range check error: clip action record beyond 4 GB");
        e.Stream.Seek(sizePos);
        e.WriteDWord(static_cast<uint32_t>(size));
        e.Stream.Seek(end);
    }
    // Flags of zero end the list, in the same width as the other event flags.
    if (SWFVersion < 6)
        e.WriteWord(0);
    else
        e.WriteDWord(0u);
}

void TSWFPlaceObject2::ReadFromStream(TBitsEngine& e)
{
    const uint8_t flags = e.ReadByte();
    const bool clip = flags & 0x80;
    HasClipDepth = flags & 0x40;
    HasName = flags & 0x20;
    HasRatio = flags & 0x10;
    HasColorTransform = flags & 0x08;
    HasMatrix = flags & 0x04;
    HasCharacter = flags & 0x02;
    Move = flags & 0x01;
    ReadPlaceExtraFlags(e);
    Depth = e.ReadWord();
    if (HasCharacter)
        SetCharacterId(e.ReadWord());
    if (HasMatrix)
        GetMatrix().SetRec(e.ReadMatrix());
    // The argument matches the writer, which stores the alpha terms every time.
    if (HasColorTransform)
        GetColorTransform().SetRec(e.ReadColorTransform(true));
    if (HasRatio)
        Ratio = e.ReadWord();
    if (HasName)
        Name = e.ReadString();
    if (HasClipDepth)
        ClipDepth = e.ReadWord();
    ReadPlaceExtras(e);
    // Cleared first, so that a tag without clip actions does not keep the state of an earlier
    // read.
    HasClipActions = false;
    if (!clip)
        return;
    TSWFClipActions& actions = GetClipActions();
    actions.Records.clear();
    e.ReadWord();
    actions.AllEventFlags = ReadEventFlags(e, SWFVersion);
    for (;;) {
        const uint32_t eventFlags = ReadEventFlags(e, SWFVersion);
        // The zero flags that close the list; no size follows them.
        if (eventFlags == 0)
            break;
        uint32_t size = e.ReadDWord();
        // The size comes from the file, so it is put to the stream before a buffer of that length
        // is made.
        e.Stream.Require(size, "a clip action record");
        auto r = std::make_unique<TSWFClipActionRecord>();
        r->EventFlags = eventFlags;
        if (eventFlags & kClipEventKeyPress) {
            // The key code is part of the size. With a size of 0 the decrement below would wrap to
            // 4294967295.
            if (size == 0)
                throw TSWFFormatError("clip action record without room for its key code");
            r->KeyCode = e.ReadByte();
            --size;
        }
        // Taken after the key code, so that it marks the end of the actions for both ways of
        // reading.
        const size_t end = e.Stream.Position() + size;
        if (ParseActions) {
            ReadActionList(e, *r, size);
        } else {
            // Unparsed actions are kept as one block of bytes, including their closing zero, and
            // can be written back unchanged.
            auto raw = std::make_shared<TSWFActionByteCode>();
            raw->Data.resize(size);
            e.Stream.Read(raw->Data.data(), size);
            r->Add(raw);
        }
        // The next record starts where the size says, wherever the action reader stopped.
        e.Stream.Seek(end);
        actions.Records.push_back(std::move(r));
    }
    HasClipActions = !actions.Records.empty();
}

TSWFFilterList& TSWFPlaceObject3::GetFilterList()
{
    if (!filterList_)
        filterList_ = std::make_unique<TSWFFilterList>();
    HasFilterList = true;
    return *filterList_;
}

void TSWFPlaceObject3::Assign(const TBasedSWFObject& source)
{
    TSWFPlaceObject2::Assign(source);
    // A plain PlaceObject2 is accepted as a source too; then the fields added by this class keep
    // their values.
    const auto* s = dynamic_cast<const TSWFPlaceObject3*>(&source);
    if (!s)
        return;
    HasCacheAsBitmap = s->HasCacheAsBitmap;
    HasBlendMode = s->HasBlendMode;
    if (HasBlendMode)
        BlendMode = s->BlendMode;
    PlaceObject2Form = s->PlaceObject2Form;
    HasFilterList = s->HasFilterList;
    if (HasFilterList && s->filterList_)
        GetFilterList().Assign(*s->filterList_);
}

void TSWFPlaceObject3::WritePlaceExtraFlags(TBitsEngine& e)
{
    if (PlaceObject2Form)
        return;
    // The filter bit follows FiltersCount and not HasFilterList, so an empty list is not
    // announced. WritePlaceExtras makes the same test, and the two must stay in step or a reader
    // would lose its place.
    e.WriteByte(static_cast<uint8_t>((HasCacheAsBitmap ? 4 : 0) | (HasBlendMode ? 2 : 0) | (FiltersCount() ? 1 : 0)));
}

void TSWFPlaceObject3::WritePlaceExtras(TBitsEngine& e)
{
    if (PlaceObject2Form)
        return;
    if (FiltersCount()) {
        // The count has one byte in the tag, so a list can hold at most 255 filters.
        e.WriteByte(checked::Store<uint8_t>(filterList_->Count()));
        for (const auto& f : filterList_->Items)
            f->WriteToStream(e);
    }
    if (HasBlendMode)
        e.WriteByte(BlendMode);
    // The format carries a cache-as-bitmap byte after the blend mode.
    if (HasCacheAsBitmap)
        e.WriteByte(1);
}

void TSWFPlaceObject3::ReadPlaceExtraFlags(TBitsEngine& e)
{
    // A PlaceObject2 read into this class has no additions.
    PlaceObject2Form = TagID == 26;
    if (PlaceObject2Form)
        return;
    const uint8_t f = e.ReadByte();
    HasCacheAsBitmap = f & 0x04;
    HasBlendMode = f & 0x02;
    HasFilterList = f & 0x01;
    // The upper five bits announce fields this reader does not handle; reading on would take their
    // bytes for the depth and what follows.
    if (f & 0xF8)
        throw TSWFFormatError("PlaceObject3 with class name, image, visibility or background (not supported)");
}

void TSWFPlaceObject3::ReadPlaceExtras(TBitsEngine& e)
{
    if (PlaceObject2Form)
        return;
    if (HasFilterList) {
        TSWFFilterList& list = GetFilterList();
        list.Items.clear();
        const uint8_t n = e.ReadByte();
        for (uint8_t i = 0; i < n; ++i) {
            const uint8_t id = e.ReadByte();
            auto f = CreateFilterByID(id);
            // A filter is stored without its length, so an unknown one cannot be skipped and ends
            // the reading.
            if (!f)
                throw TSWFFormatError("unknown filter id " + std::to_string(id));
            f->ReadFromStream(e);
            list.Items.push_back(std::move(f));
        }
    }
    if (HasBlendMode)
        BlendMode = e.ReadByte();
    if (HasCacheAsBitmap)
        HasCacheAsBitmap = e.ReadByte() != 0;
}

void TSWFRemoveObject::Assign(const TBasedSWFObject& source)
{
    TSWFObject::Assign(source);
    const auto& s = SourceAs<TSWFRemoveObject>(source);
    CharacterId = s.CharacterId;
    Depth = s.Depth;
}

// The body is a fixed 4 bytes, character before depth, and ReadFromStream relies on that order.
void TSWFRemoveObject::WriteTagBody(TBitsEngine& e)
{
    e.WriteWord(CharacterId);
    e.WriteWord(Depth);
}

void TSWFRemoveObject::ReadFromStream(TBitsEngine& e)
{
    CharacterId = e.ReadWord();
    Depth = e.ReadWord();
}

void TSWFRemoveObject2::Assign(const TBasedSWFObject& source)
{
    TSWFObject::Assign(source);
    Depth = SourceAs<TSWFRemoveObject2>(source).Depth;
}

// Depth alone names the object to remove, so the body is a single 16-bit word.
void TSWFRemoveObject2::WriteTagBody(TBitsEngine& e) { e.WriteWord(Depth); }

void TSWFRemoveObject2::ReadFromStream(TBitsEngine& e) { Depth = e.ReadWord(); }
