/*
 * Reads, writes and copies the action records of an SWF file. ReadActionList cuts a byte range
 * into actions through CreateActionByCode, gives a known action its own body to decode, then
 * inserts markers where branch offsets point. Writing first settles whether markers lie before or
 * after their branch; then TSWFAction::WriteToStream wraps the bytes of WriteActionBody in code
 * and length. A forward branch leaves a zero that its marker overwrites once the list reaches it,
 * so branches and markers depend on positions in one output stream and must be written in list
 * order.
 */
#include "flash/Actions.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace {

// Casts the source of an Assign to the class of the target. A source of an unrelated class throws
// instead of being read as something it is not.
template <typename T>
const T& Same(const TSWFAction& source)
{
    const T* p = dynamic_cast<const T*>(&source);
    if (!p)
        throw std::invalid_argument("Assign from an action of another class");
    return *p;
}

std::string Hex(uint8_t code)
{
    static const char* kHex = "0123456789ABCDEF";
    return std::string("0x") + kHex[code >> 4] + kHex[code & 15];
}

// A field that a marker computes: within its width, else RangeError.
void CheckOffset(int64_t value, bool isSigned, uint8_t width)
{
    // Any width other than 4 is judged as two bytes: a signed field takes 32767 but not 32768, an
    // unsigned one up to 65535.
    const bool ok = width == 4 ? (value >= INT32_MIN && value <= (isSigned ? INT32_MAX : int64_t{UINT32_MAX}))
                    : isSigned ? (value >= -32768 && value <= 32767)
                               : (value >= 0 && value <= 65535);
    if (!ok)
        throw RangeError("range check error: branch offset " + std::to_string(value) + " does not fit its field");
}

// Writes the low bytes of the value, lowest first, so -5 in two bytes becomes FB FF. The buffer
// holds four bytes, so width must not exceed 4. Higher bits are dropped silently, which is why
// CheckOffset has to run first.
void WriteField(TByteStream& stream, int64_t value, uint8_t width)
{
    uint8_t b[4];
    for (int i = 0; i < 4; ++i)
        b[i] = static_cast<uint8_t>(static_cast<uint64_t>(value) >> (8 * i));
    stream.Write(b, width);
}

} // namespace

// ---- TSWFAction ----------------------------------------------------------------

void TSWFAction::ReadFromStream(TBitsEngine& engine)
{
    // Fallback for an action that decodes no fields: the body is skipped by its Length, after a
    // check that so many bytes are there.
    engine.Stream.Require(Length, "an action body");
    engine.Stream.Seek(engine.Stream.Position() + Length);
}

// Builds the body in a stream of its own, because the length stands before it and is unknown until
// the body is complete. Codes below 0x80 consist of the code byte alone, so no body is asked for.
// The length field has 16 bits; a longer body throws before the code byte has been written.
void TSWFAction::WriteToStream(TBitsEngine& engine)
{
    TByteStream body;
    if (ActionCode >= 0x80) {
        TBitsEngine bodyEngine(body);
        WriteActionBody(bodyEngine);
        // Flags may leave a partly filled byte, which has to be flushed before the size is taken.
        bodyEngine.FlushLastByte(true);
        if (body.Size() > 65535)
            throw RangeError("range check error: action body longer than 65535 bytes");
    }
    engine.WriteByte(ActionCode);
    if (ActionCode < 0x80)
        return;
    // Stored in the object as well, since ActionSize relies on Length.
    Length = static_cast<uint16_t>(body.Size());
    engine.WriteWord(Length);
    engine.WriteBytes(body.Bytes().data(), body.Size());
}

// ---- Actions with bodies -----------------------------------------------------------

void TSWFActionGotoFrame::Assign(const TSWFAction& source)
{
    TSWFAction::Assign(source);
    Frame = Same<TSWFActionGotoFrame>(source).Frame;
}
void TSWFActionGotoFrame::ReadFromStream(TBitsEngine& engine) { Frame = engine.ReadWord(); }
void TSWFActionGotoFrame::WriteActionBody(TBitsEngine& engine) { engine.WriteWord(Frame); }

void TSWFActionGetUrl::Assign(const TSWFAction& source)
{
    TSWFAction::Assign(source);
    const auto& s = Same<TSWFActionGetUrl>(source);
    URL = s.URL;
    Target = s.Target;
}
void TSWFActionGetUrl::ReadFromStream(TBitsEngine& engine)
{
    URL = engine.ReadString();
    Target = engine.ReadString();
}
void TSWFActionGetUrl::WriteActionBody(TBitsEngine& engine)
{
    engine.WriteString(URL, true, true);
    engine.WriteString(Target, true, false);
}

void TSWFActionWaitForFrame::Assign(const TSWFAction& source)
{
    TSWFAction::Assign(source);
    const auto& s = Same<TSWFActionWaitForFrame>(source);
    Frame = s.Frame;
    SkipCount = s.SkipCount;
}
void TSWFActionWaitForFrame::ReadFromStream(TBitsEngine& engine)
{
    Frame = engine.ReadWord();
    SkipCount = engine.ReadByte();
}
void TSWFActionWaitForFrame::WriteActionBody(TBitsEngine& engine)
{
    engine.WriteWord(Frame);
    engine.WriteByte(SkipCount);
}

void TSWFStringAction::Assign(const TSWFAction& source)
{
    TSWFAction::Assign(source);
    Text = Same<TSWFStringAction>(source).Text;
}
void TSWFStringAction::ReadFromStream(TBitsEngine& engine) { Text = engine.ReadString(); }
void TSWFStringAction::WriteActionBody(TBitsEngine& engine) { engine.WriteString(Text, true, false); }

void TSWFActionGetURL2::Assign(const TSWFAction& source)
{
    TSWFAction::Assign(source);
    const auto& s = Same<TSWFActionGetURL2>(source);
    LoadVariablesFlag = s.LoadVariablesFlag;
    LoadTargetFlag = s.LoadTargetFlag;
    SendVarsMethod = s.SendVarsMethod;
}
void TSWFActionGetURL2::ReadFromStream(TBitsEngine& engine)
{
    // The two top bits are flags and the two lowest the method; the four between are dropped. 0xC1
    // gives both flags and method 1.
    const uint8_t b = engine.ReadByte();
    LoadVariablesFlag = b & 0x80;
    LoadTargetFlag = b & 0x40;
    SendVarsMethod = b & 0x03;
}
void TSWFActionGetURL2::WriteActionBody(TBitsEngine& engine)
{
    // A method above 3 would spill into the neighbouring bits of the packed byte.
    if (SendVarsMethod > 3)
        throw RangeError("range check error: send method");
    engine.WriteByte(static_cast<uint8_t>((LoadVariablesFlag ? 0x80 : 0) | (LoadTargetFlag ? 0x40 : 0) | SendVarsMethod));
}

void TSWFActionGotoFrame2::Assign(const TSWFAction& source)
{
    TSWFAction::Assign(source);
    const auto& s = Same<TSWFActionGotoFrame2>(source);
    SceneBiasFlag = s.SceneBiasFlag;
    PlayFlag = s.PlayFlag;
    SceneBias = s.SceneBias;
}
void TSWFActionGotoFrame2::ReadFromStream(TBitsEngine& engine)
{
    const uint8_t b = engine.ReadByte();
    SceneBiasFlag = b & 0x02;
    PlayFlag = b & 0x01;
    // The bias is in the record only with its flag. Without it the field keeps its previous value,
    // and WriteActionBody leaves it out by the same test.
    if (SceneBiasFlag)
        SceneBias = engine.ReadWord();
}
void TSWFActionGotoFrame2::WriteActionBody(TBitsEngine& engine)
{
    // Six zero bits and two flags fill one byte, highest bit first, to match the masks of
    // ReadFromStream: PlayFlag alone gives 0x01.
    engine.WriteBits(0u, 6);
    engine.WriteBit(SceneBiasFlag);
    engine.WriteBit(PlayFlag);
    if (SceneBiasFlag)
        engine.WriteWord(SceneBias);
}

void TSWFActionStoreRegister::Assign(const TSWFAction& source)
{
    TSWFAction::Assign(source);
    RegisterNumber = Same<TSWFActionStoreRegister>(source).RegisterNumber;
}
void TSWFActionStoreRegister::ReadFromStream(TBitsEngine& engine) { RegisterNumber = engine.ReadByte(); }
void TSWFActionStoreRegister::WriteActionBody(TBitsEngine& engine) { engine.WriteByte(RegisterNumber); }

void TSWFActionConstantPool::Assign(const TSWFAction& source)
{
    TSWFAction::Assign(source);
    ConstantPool = Same<TSWFActionConstantPool>(source).ConstantPool;
}
void TSWFActionConstantPool::ReadFromStream(TBitsEngine& engine)
{
    const uint16_t count = engine.ReadWord();
    // Each constant takes at least its zero byte.
    engine.Stream.Require(count, "the constants of a constant pool");
    ConstantPool.clear();
    for (uint16_t i = 0; i < count; ++i)
        ConstantPool.push_back(engine.ReadString());
}
void TSWFActionConstantPool::WriteActionBody(TBitsEngine& engine)
{
    // The count field has 16 bits, so the size goes through checked::Store and not through a plain
    // cast that would cut off higher bits.
    engine.WriteWord(checked::Store<uint16_t>(ConstantPool.size()));
    for (const auto& c : ConstantPool)
        engine.WriteString(c, true, false);
}

// ---- Push ----------------------------------------------------------------------

void TPushValueInfo::SetValueType(uint8_t type)
{
    // A type above 9 is ignored and the old one stays, unlike in AddTypedValue, which throws for
    // it.
    if (type <= 9)
        ValueType = type;
}

namespace {

// Text for a Push value of type 0, whatever the variant holds. Floating values go through
// std::to_string and get six decimals, so 1.5 becomes "1.500000"; an alternative not tested here
// gives an empty text.
std::string VariantText(const TSWFVariant& v)
{
    if (const auto* s = std::get_if<std::string>(&v))
        return *s;
    if (const auto* i = std::get_if<int32_t>(&v))
        return std::to_string(*i);
    if (const auto* b = std::get_if<bool>(&v))
        return *b ? "true" : "false";
    if (const auto* f = std::get_if<float>(&v))
        return std::to_string(*f);
    if (const auto* d = std::get_if<double>(&v))
        return std::to_string(*d);
    return std::string();
}

// One number type for all numeric Push encodings. A double holds every int32_t exactly, so the
// detour loses nothing; true counts as 1. A text is not parsed but throws.
double VariantNumber(const TSWFVariant& v)
{
    if (const auto* i = std::get_if<int32_t>(&v))
        return *i;
    if (const auto* b = std::get_if<bool>(&v))
        return *b ? 1 : 0;
    if (const auto* f = std::get_if<float>(&v))
        return *f;
    if (const auto* d = std::get_if<double>(&v))
        return *d;
    throw RangeError("range check error: a Push value that is not a number");
}

} // namespace

// Chooses the type code from the alternative the variant holds and returns the index of the new
// entry. The switch goes by position, so reordering the alternatives of TSWFVariant needs the same
// change here.
size_t TSWFActionPush::AddValue(const TSWFVariant& value)
{
    TPushValueInfo info;
    info.Value = value;
    switch (value.index()) {
    // Types 3 and 2 are written without a payload, so an empty text is enough as their Value.
    case 0: info.ValueType = 3; info.Value = std::string(); break;
    case 1: info.ValueType = 2; info.Value = std::string(); break;
    case 2: info.ValueType = 7; break;
    case 3: info.ValueType = 1; break;
    case 4: info.ValueType = 6; break;
    case 5: info.ValueType = 5; break;
    default: {
        const std::string& s = std::get<std::string>(value);
        if (s == "FlashVar_undefined" || s == "FlashVar_null") {
            // The marker strings keep their word from the tenth character on.
            info.ValueType = s == "FlashVar_null" ? 2 : 3;
            // "FlashVar_" has nine characters, so "null" or "undefined" remains, the same texts
            // that ReadFromStream stores for these types.
            info.Value = s.substr(9);
        } else {
            info.ValueType = 0;
        }
    }
    }
    Values.push_back(std::move(info));
    return Values.size() - 1;
}

// Takes the type from the caller and checks its range, not whether the value suits it. A mismatch
// shows up in WriteActionBody: a text added with type 7 throws there in VariantNumber.
size_t TSWFActionPush::AddTypedValue(const TSWFVariant& value, uint8_t type)
{
    TPushValueInfo info;
    info.Value = value;
    if (type > 9)
        throw RangeError("range check error: Push value type");
    info.ValueType = type;
    Values.push_back(std::move(info));
    return Values.size() - 1;
}

// Types 0 and 1 need version 4, the higher ones version 5. Invalid entries do not count, because
// WriteActionBody skips them too.
uint8_t TSWFActionPush::MinVersion() const
{
    for (const auto& v : Values)
        if (v.IsValid && v.ValueType > 1)
            return 5;
    return 4;
}

void TSWFActionPush::Assign(const TSWFAction& source)
{
    TSWFAction::Assign(source);
    Values = Same<TSWFActionPush>(source).Values;
}

// There is no count to go by: values are read until the stream is empty. The engine must therefore
// hold just this action's body, as ReadActionList arranges; with more actions behind it, their
// bytes would be taken for values.
void TSWFActionPush::ReadFromStream(TBitsEngine& engine)
{
    Values.clear();
    while (engine.Stream.Remaining() > 0) {
        TPushValueInfo info;
        info.ValueType = engine.ReadByte();
        switch (info.ValueType) {
        case 0: info.Value = engine.ReadString(); break;
        case 1: info.Value = engine.ReadFloat(); break;
        case 2: info.Value = std::string("null"); break;
        case 3: info.Value = std::string("undefined"); break;
        // Types 4, 8, 7 and 9 all end up as int32_t, so ValueType alone tells later which width to
        // write.
        case 4:
        case 8: info.Value = static_cast<int32_t>(engine.ReadByte()); break;
        case 5: info.Value = engine.ReadByte() != 0; break;
        case 6: {
            // A double is stored with its high half first: 1.0, whose bits are 3FF0000000000000,
            // comes as 3FF00000 and then 0. The two statements fix the order of the reads, which a
            // single expression would leave open.
            const uint64_t hi = engine.ReadDWord();
            const uint64_t lo = engine.ReadDWord();
            const uint64_t bits = (hi << 32) | lo;
            double d;
            std::memcpy(&d, &bits, 8);
            info.Value = d;
            break;
        }
        case 7: info.Value = static_cast<int32_t>(engine.ReadDWord()); break;
        case 9: info.Value = static_cast<int32_t>(engine.ReadWord()); break;
        default:
            // The length of an unknown value is unknown too, so the values behind it could not be
            // found.
            throw TSWFFormatError("Push value of unknown type " + std::to_string(info.ValueType));
        }
        Values.push_back(std::move(info));
    }
}

// ValueType decides the encoding, not the alternative held: an integer 3 with type 6 goes out as
// the double 3.0.
void TSWFActionPush::WriteActionBody(TBitsEngine& engine)
{
    for (const auto& v : Values) {
        if (!v.IsValid)
            continue;
        engine.WriteByte(v.ValueType);
        switch (v.ValueType) {
        case 0: engine.WriteString(VariantText(v.Value), true, false); break;
        case 1: engine.WriteFloat(static_cast<float>(VariantNumber(v.Value))); break;
        case 2:
        case 3: break;
        case 4:
        case 5:
        // Going through int64_t lets checked::Store judge the whole value against one byte, so 300
        // is not quietly cut to 44.
        case 8: engine.WriteByte(checked::Store<uint8_t>(checked::FromDouble<int64_t>(VariantNumber(v.Value), "Push byte"))); break;
        case 6: {
            const double d = VariantNumber(v.Value);
            uint64_t bits;
            std::memcpy(&bits, &d, 8);
            engine.WriteDWord(static_cast<uint32_t>(bits >> 32));
            engine.WriteDWord(static_cast<uint32_t>(bits));
            break;
        }
        case 7: engine.WriteDWord(checked::FromDouble<int32_t>(VariantNumber(v.Value), "Push integer")); break;
        case 9: engine.WriteWord(checked::Store<uint16_t>(checked::FromDouble<int64_t>(VariantNumber(v.Value), "Push word"))); break;
        default: throw RangeError("range check error: Push value type");
        }
    }
}

// ---- Raw bytes and markers -------------------------------------------------------

void TSWFActionByteCode::Assign(const TSWFAction& source)
{
    TSWFAction::Assign(source);
    Data = Same<TSWFActionByteCode>(source).Data;
}

// Replaces the base version, because Data already holds the complete record; wrapping it would add
// a second code and length.
void TSWFActionByteCode::WriteToStream(TBitsEngine& engine) { engine.WriteBytes(Data.data(), Data.size()); }

// Copies what describes the marker but not the state of a write: positions, base and the pending
// field belong to one pass over one stream.
void TSWFOffsetMarker::Assign(const TSWFAction& source)
{
    TSWFAction::Assign(source);
    const auto& s = Same<TSWFOffsetMarker>(source);
    InList = s.InList;
    JumpToBack = s.JumpToBack;
    Label = s.Label;
    SizeOffset = s.SizeOffset;
    Active = s.Active;
}

// Emits no bytes of its own. It records where it stands in the output and, if a forward branch is
// waiting, goes back to fill in that branch's field. For a jump at 10 the field is at 13 and the
// end at 15; a marker reached at 40 writes 25 into bytes 13 and 14.
void TSWFOffsetMarker::WriteToStream(TBitsEngine& engine)
{
    engine.FlushLastByte(true);
    InList = true;
    MarkerPosition = static_cast<int64_t>(engine.Stream.Position());
    if (!Active || !pending_)
        return;
    // Cleared so that the field is filled once; a later pass fills it again only after the branch
    // has asked anew.
    pending_ = false;
    // A base marker must stand earlier in the list, or its position would not be known yet. Try
    // actions use this to measure one block from the end of the block before it.
    const int64_t base = baseMarker_ ? baseMarker_->MarkerPosition : basePosition_;
    const int64_t value = MarkerPosition - base;
    CheckOffset(value, signed_, SizeOffset);
    const size_t end = engine.Stream.Position();
    engine.Stream.Seek(static_cast<size_t>(JumpOffsetPos));
    WriteField(engine.Stream, value, SizeOffset);
    // Back to the end, or the next action would overwrite what follows the field.
    engine.Stream.Seek(end);
}

// ---- Branches --------------------------------------------------------------------

void TSWFBranchAction::WriteToStream(TBitsEngine& engine)
{
    // The start has to be noted before the base class runs: the body is built in a separate
    // stream, and WriteOffsetField needs this number to turn a place in the body into a place in
    // the output.
    engine.FlushLastByte(true);
    StartPosition = static_cast<int64_t>(engine.Stream.Position());
    TSWFAction::WriteToStream(engine);
}

// Writes one two-byte offset or size. With StaticOffset or without a marker the stored number is
// used. For an active marker already passed the value is computed at once; for one still to come a
// zero is written and the marker is told where and how to replace it. A marker remembers a single
// field, so two forward branches must not share one.
void TSWFBranchAction::WriteOffsetField(TBitsEngine& body, int32_t number,
                                        const std::shared_ptr<TSWFOffsetMarker>& marker, bool isSigned,
                                        int64_t base, const TSWFOffsetMarker* baseMarker)
{
    if (StaticOffset || !marker) {
        if (isSigned)
            body.WriteWord(static_cast<uint16_t>(checked::Store<int16_t>(number)));
        else
            body.WriteWord(checked::Store<uint16_t>(number));
        return;
    }
    if (!marker->Active)
        return;
    // The 3 stands for the code byte and the length word in front of the body.
    const int64_t fieldPos = StartPosition + 3 + static_cast<int64_t>(body.Stream.Position());
    marker->JumpOffsetPos = fieldPos;
    marker->SizeOffset = 2;
    if (marker->JumpToBack) {
        if (marker->MarkerPosition < 0 || marker->MarkerPosition > fieldPos)
            throw std::logic_error("the offset marker of a branch is not placed before it in the action list");
        // Counted from the end of the field: a marker at 20 and a jump at 30, whose field is at
        // 33, give 20 - 35 = -15. The result is below zero in any case, so CheckOffset refuses it
        // for an unsigned field.
        const int64_t value = marker->MarkerPosition - (fieldPos + marker->SizeOffset);
        CheckOffset(value, isSigned, 2);
        body.WriteWord(static_cast<uint16_t>(value));
        return;
    }
    marker->pending_ = true;
    marker->signed_ = isSigned;
    marker->basePosition_ = base;
    marker->baseMarker_ = baseMarker;
    body.WriteWord(0);
}

// Copies the part common to all branches and gives the target markers of its own, so that changing
// one branch's marker does not reach the other. Slots are paired by index, so both sides need the
// same slots; the Assign methods calling this check the class first.
void TSWFBranchAction::AssignBranch(const TSWFBranchAction& source)
{
    TSWFAction::Assign(source);
    StaticOffset = source.StaticOffset;
    StartPosition = source.StartPosition;
    // MarkerSlots is not const, but the source's slots are only read here.
    auto from = const_cast<TSWFBranchAction&>(source).MarkerSlots();
    auto to = MarkerSlots();
    for (size_t i = 0; i < from.size(); ++i) {
        if (*from[i]) {
            auto m = (*from[i])->ActionCode == 255 && dynamic_cast<TSWFTryOffsetMarker*>(from[i]->get())
                         ? std::shared_ptr<TSWFOffsetMarker>(std::make_shared<TSWFTryOffsetMarker>())
                         : std::make_shared<TSWFOffsetMarker>();
            m->Assign(**from[i]);
            // The copy stands in no list yet. CopyActionList later replaces it with the marker
            // copied along with the list.
            m->InList = false;
            *to[i] = m;
        } else {
            to[i]->reset();
        }
    }
}

namespace {
// Creates the marker on the first request and afterwards returns the one already there. The result
// refers to the slot itself, so it follows when the slot is reassigned.
const std::shared_ptr<TSWFOffsetMarker>& MarkerOf(std::shared_ptr<TSWFOffsetMarker>& slot, bool tryMarker = false)
{
    if (!slot)
        slot = tryMarker ? std::shared_ptr<TSWFOffsetMarker>(std::make_shared<TSWFTryOffsetMarker>())
                         : std::make_shared<TSWFOffsetMarker>();
    return slot;
}
} // namespace

const std::shared_ptr<TSWFOffsetMarker>& TSWFActionJump::GetBranchMarker() { return MarkerOf(BranchMarker); }

void TSWFActionJump::Assign(const TSWFAction& source)
{
    const auto& s = Same<TSWFActionJump>(source);
    AssignBranch(s);
    BranchOffset = s.BranchOffset;
}

void TSWFActionJump::ReadFromStream(TBitsEngine& engine)
{
    // The cast makes the word signed: FFFB is a jump of 5 bytes back.
    BranchOffset = static_cast<int16_t>(engine.ReadWord());
    // From here on a write repeats the number read and does not consult the marker, until
    // StaticOffset is cleared. The other branch classes do the same.
    StaticOffset = true;
}

void TSWFActionJump::WriteActionBody(TBitsEngine& engine)
{
    // The offset counts from the end of the action: three header bytes and the field, which is all
    // the body holds.
    const int64_t end = StartPosition + 3 + 2;
    WriteOffsetField(engine, BranchOffset, BranchMarker, true, end);
}

const std::shared_ptr<TSWFOffsetMarker>& TSWFActionWith::GetBlockMarker() { return MarkerOf(BlockMarker); }

void TSWFActionWith::Assign(const TSWFAction& source)
{
    const auto& s = Same<TSWFActionWith>(source);
    AssignBranch(s);
    Size = s.Size;
}

void TSWFActionWith::ReadFromStream(TBitsEngine& engine)
{
    Size = engine.ReadWord();
    StaticOffset = true;
}

void TSWFActionWith::WriteActionBody(TBitsEngine& engine)
{
    // An unsigned size, counted from the end of this five-byte action, so the block's marker has
    // to come after it in the list.
    WriteOffsetField(engine, Size, BlockMarker, false, StartPosition + 3 + 2);
}

const std::shared_ptr<TSWFOffsetMarker>& TSWFActionDefineFunction::GetCodeMarker() { return MarkerOf(CodeMarker); }

void TSWFActionDefineFunction::Assign(const TSWFAction& source)
{
    const auto& s = Same<TSWFActionDefineFunction>(source);
    AssignBranch(s);
    CodeSize = s.CodeSize;
    FunctionName = s.FunctionName;
    Params = s.Params;
}

void TSWFActionDefineFunction::ReadFromStream(TBitsEngine& engine)
{
    FunctionName = engine.ReadString();
    const uint16_t n = engine.ReadWord();
    // A name takes at least its zero byte, so a count above the remaining bytes is refused before
    // the loop.
    engine.Stream.Require(n, "the parameters of a function");
    Params.clear();
    for (uint16_t i = 0; i < n; ++i)
        Params.push_back(engine.ReadString());
    CodeSize = engine.ReadWord();
    StaticOffset = true;
}

void TSWFActionDefineFunction::WriteActionBody(TBitsEngine& engine)
{
    engine.WriteString(FunctionName, true, false);
    engine.WriteWord(checked::Store<uint16_t>(Params.size()));
    for (const auto& p : Params)
        engine.WriteString(p, true, false);
    // Name and parameters vary in length, so the end is taken from the body written so far plus
    // the field itself. A function "f" without parameters has 2 + 2 bytes by now, which puts the
    // end at StartPosition + 9.
    const int64_t end = StartPosition + 3 + static_cast<int64_t>(engine.Stream.Position()) + 2;
    WriteOffsetField(engine, CodeSize, CodeMarker, false, end);
}

const std::shared_ptr<TSWFOffsetMarker>& TSWFActionDefineFunction2::GetCodeMarker() { return MarkerOf(CodeMarker); }

void TSWFActionDefineFunction2::Assign(const TSWFAction& source)
{
    const auto& s = Same<TSWFActionDefineFunction2>(source);
    AssignBranch(s);
    CodeSize = s.CodeSize;
    FunctionName = s.FunctionName;
    Parameters = s.Parameters;
    PreloadArgumentsFlag = s.PreloadArgumentsFlag;
    PreloadGlobalFlag = s.PreloadGlobalFlag;
    PreloadParentFlag = s.PreloadParentFlag;
    PreloadRootFlag = s.PreloadRootFlag;
    PreloadSuperFlag = s.PreloadSuperFlag;
    PreloadThisFlag = s.PreloadThisFlag;
    RegisterCount = s.RegisterCount;
    SuppressArgumentsFlag = s.SuppressArgumentsFlag;
    SuppressSuperFlag = s.SuppressSuperFlag;
    SuppressThisFlag = s.SuppressThisFlag;
}

void TSWFActionDefineFunction2::ReadFromStream(TBitsEngine& engine)
{
    FunctionName = engine.ReadString();
    const uint16_t n = engine.ReadWord();
    RegisterCount = engine.ReadByte();
    const uint8_t f1 = engine.ReadByte();
    const uint8_t f2 = engine.ReadByte();
    // These masks and the WriteBit calls in WriteActionBody describe the same two bytes, highest
    // bit first; changing one side needs the other changed too.
    PreloadParentFlag = f1 & 0x80;
    PreloadRootFlag = f1 & 0x40;
    SuppressSuperFlag = f1 & 0x20;
    PreloadSuperFlag = f1 & 0x10;
    SuppressArgumentsFlag = f1 & 0x08;
    PreloadArgumentsFlag = f1 & 0x04;
    SuppressThisFlag = f1 & 0x02;
    PreloadThisFlag = f1 & 0x01;
    PreloadGlobalFlag = f2 & 0x01;
    // Each parameter takes a register byte and its name's zero byte.
    engine.Stream.Require(size_t{n} * 2, "the parameters of a function");
    Parameters.clear();
    for (uint16_t i = 0; i < n; ++i) {
        // The register stands before the name; reading it in a statement of its own keeps that
        // order.
        const uint8_t reg = engine.ReadByte();
        Parameters.emplace_back(engine.ReadString(), reg);
    }
    CodeSize = engine.ReadWord();
    StaticOffset = true;
}

void TSWFActionDefineFunction2::WriteActionBody(TBitsEngine& engine)
{
    engine.WriteString(FunctionName, true, false);
    engine.WriteWord(checked::Store<uint16_t>(Parameters.size()));
    engine.WriteByte(RegisterCount);
    engine.WriteBit(PreloadParentFlag);
    engine.WriteBit(PreloadRootFlag);
    engine.WriteBit(SuppressSuperFlag);
    engine.WriteBit(PreloadSuperFlag);
    engine.WriteBit(SuppressArgumentsFlag);
    engine.WriteBit(PreloadArgumentsFlag);
    engine.WriteBit(SuppressThisFlag);
    engine.WriteBit(PreloadThisFlag);
    // Seven zero bits bring the last flag to bit 0 of the second byte, where the reader looks for
    // it.
    engine.WriteBits(0u, 7);
    engine.WriteBit(PreloadGlobalFlag);
    for (const auto& [name, reg] : Parameters) {
        engine.WriteByte(reg);
        engine.WriteString(name, true, false);
    }
    // The size field is last in the body, so the parameters must be written before the end can be
    // computed.
    const int64_t end = StartPosition + 3 + static_cast<int64_t>(engine.Stream.Position()) + 2;
    WriteOffsetField(engine, CodeSize, CodeMarker, false, end);
}

// The second argument creates TSWFTryOffsetMarker objects, a class that AssignBranch and
// CopyActionList preserve when they copy.
const std::shared_ptr<TSWFOffsetMarker>& TSWFActionTry::GetTryMarker() { return MarkerOf(TryMarker, true); }
const std::shared_ptr<TSWFOffsetMarker>& TSWFActionTry::GetCatchMarker() { return MarkerOf(CatchMarker, true); }
const std::shared_ptr<TSWFOffsetMarker>& TSWFActionTry::GetFinallyMarker() { return MarkerOf(FinallyMarker, true); }

void TSWFActionTry::Assign(const TSWFAction& source)
{
    const auto& s = Same<TSWFActionTry>(source);
    AssignBranch(s);
    CatchBlockFlag = s.CatchBlockFlag;
    CatchInRegisterFlag = s.CatchInRegisterFlag;
    CatchName = s.CatchName;
    CatchRegister = s.CatchRegister;
    CatchSize = s.CatchSize;
    FinallyBlockFlag = s.FinallyBlockFlag;
    FinallySize = s.FinallySize;
    TrySize = s.TrySize;
}

void TSWFActionTry::ReadFromStream(TBitsEngine& engine)
{
    const uint8_t f = engine.ReadByte();
    CatchInRegisterFlag = f & 0x04;
    FinallyBlockFlag = f & 0x02;
    CatchBlockFlag = f & 0x01;
    TrySize = engine.ReadWord();
    CatchSize = engine.ReadWord();
    FinallySize = engine.ReadWord();
    // Either a register byte or a name follows, never both; the field not read keeps its earlier
    // content.
    if (CatchInRegisterFlag)
        CatchRegister = engine.ReadByte();
    else
        CatchName = engine.ReadString();
    StaticOffset = true;
}

void TSWFActionTry::WriteActionBody(TBitsEngine& engine)
{
    engine.WriteBits(0u, 5);
    engine.WriteBit(CatchInRegisterFlag);
    engine.WriteBit(FinallyBlockFlag);
    engine.WriteBit(CatchBlockFlag);
    // The blocks follow the whole action: the try block counts from its end, the
    // catch block from the end of the try block, the finally block from the end
    // of the one before it.
    const int64_t bodyLength = 7 + (CatchInRegisterFlag ? 1 : static_cast<int64_t>(CatchName.size()) + 1);
    // The sizes are written before the register or name, so the body length is worked out ahead:
    // one flag byte and three words make 7. A catch name "e" adds 2 and puts the end at
    // StartPosition + 12; a register adds 1 and puts it at StartPosition + 11.
    const int64_t end = StartPosition + 3 + bodyLength;
    WriteOffsetField(engine, TrySize, TryMarker, false, end);
    const TSWFOffsetMarker* tryEnd = TryMarker.get();
    // Without its flag the block passes no marker and the stored size is written. With markers in
    // use, the size is the distance between two of them, so the try, catch and finally markers
    // must stand in the list in this order.
    WriteOffsetField(engine, CatchSize, CatchBlockFlag ? CatchMarker : nullptr, false, end, tryEnd);
    // Without a catch block the finally block is measured from the end of the try block.
    const TSWFOffsetMarker* catchEnd = CatchBlockFlag && CatchMarker ? CatchMarker.get() : tryEnd;
    WriteOffsetField(engine, FinallySize, FinallyBlockFlag ? FinallyMarker : nullptr, false, end, catchEnd);
    if (CatchInRegisterFlag)
        engine.WriteByte(CatchRegister);
    else
        engine.WriteString(CatchName, true, false);
}

// ---- The list ------------------------------------------------------------------------

void TSWFActionList::AddMarker(const std::shared_ptr<TSWFOffsetMarker>& marker) { InsertMarker(Items.size(), marker); }

// An index equal to the count appends. Items behind the place move up by one, so a caller that
// holds indexes has to adjust them, as ReadActionList does after a backward jump.
void TSWFActionList::InsertMarker(size_t index, const std::shared_ptr<TSWFOffsetMarker>& marker)
{
    if (index > Items.size())
        throw RangeError("range check error: marker index");
    marker->InList = true;
    Items.insert(Items.begin() + static_cast<std::ptrdiff_t>(index), marker);
}

uint8_t TSWFActionList::MinVersion() const
{
    // Version 3 is the floor, also for an empty list.
    uint8_t v = 3;
    for (const auto& a : Items)
        v = std::max(v, a->MinVersion());
    return v;
}

void TSWFActionList::WriteToStream(TBitsEngine& engine)
{
    // Each marker's direction follows from its place against its branch.
    for (size_t i = 0; i < Items.size(); ++i) {
        // This pass comes before any writing, because WriteOffsetField must know on reaching a
        // branch whether its marker has already been passed. Branches with StaticOffset write
        // their number and need no direction.
        auto* branch = dynamic_cast<TSWFBranchAction*>(Items[i].get());
        if (!branch || branch->StaticOffset)
            continue;
        for (auto* slot : branch->MarkerSlots()) {
            if (!*slot)
                continue;
            // Markers are matched by identity, not by label. One that is not in the list keeps the
            // direction it had.
            for (size_t j = 0; j < Items.size(); ++j)
                if (Items[j].get() == slot->get()) {
                    (*slot)->JumpToBack = j < i;
                    break;
                }
        }
    }
    for (const auto& a : Items)
        a->WriteToStream(engine);
}

// ---- Factory, sizes, copies ---------------------------------------------------------

std::unique_ptr<TSWFAction> CreateActionByCode(uint8_t code)
{
    // Gives a new object for the code, or null for a code without a class, which the caller has to
    // handle. 254 and 255 serve inside the program for raw bytes and markers, not as codes to look
    // up from a file. 255 gives the plain marker; a try marker must be made directly.
    switch (code) {
    case 0x04: return std::make_unique<TSWFActionNextFrame>();
    case 0x05: return std::make_unique<TSWFActionPreviousFrame>();
    case 0x06: return std::make_unique<TSWFActionPlay>();
    case 0x07: return std::make_unique<TSWFActionStop>();
    case 0x08: return std::make_unique<TSWFActionToggleQuality>();
    case 0x09: return std::make_unique<TSWFActionStopSounds>();
    case 0x0A: return std::make_unique<TSWFActionAdd>();
    case 0x0B: return std::make_unique<TSWFActionSubtract>();
    case 0x0C: return std::make_unique<TSWFActionMultiply>();
    case 0x0D: return std::make_unique<TSWFActionDivide>();
    case 0x0E: return std::make_unique<TSWFActionEquals>();
    case 0x0F: return std::make_unique<TSWFActionLess>();
    case 0x10: return std::make_unique<TSWFActionAnd>();
    case 0x11: return std::make_unique<TSWFActionOr>();
    case 0x12: return std::make_unique<TSWFActionNot>();
    case 0x13: return std::make_unique<TSWFActionStringEquals>();
    case 0x14: return std::make_unique<TSWFActionStringLength>();
    case 0x15: return std::make_unique<TSWFActionStringExtract>();
    case 0x17: return std::make_unique<TSWFActionPop>();
    case 0x18: return std::make_unique<TSWFActionToInteger>();
    case 0x1C: return std::make_unique<TSWFActionGetVariable>();
    case 0x1D: return std::make_unique<TSWFActionSetVariable>();
    case 0x20: return std::make_unique<TSWFActionSetTarget2>();
    case 0x21: return std::make_unique<TSWFActionStringAdd>();
    case 0x22: return std::make_unique<TSWFActionGetProperty>();
    case 0x23: return std::make_unique<TSWFActionSetProperty>();
    case 0x24: return std::make_unique<TSWFActionCloneSprite>();
    case 0x25: return std::make_unique<TSWFActionRemoveSprite>();
    case 0x26: return std::make_unique<TSWFActionTrace>();
    case 0x27: return std::make_unique<TSWFActionStartDrag>();
    case 0x28: return std::make_unique<TSWFActionEndDrag>();
    case 0x29: return std::make_unique<TSWFActionStringLess>();
    case 0x2D: return std::make_unique<TSWFActionFSCommand2>();
    case 0x30: return std::make_unique<TSWFActionRandomNumber>();
    case 0x31: return std::make_unique<TSWFActionMBStringLength>();
    case 0x32: return std::make_unique<TSWFActionCharToAscii>();
    case 0x33: return std::make_unique<TSWFActionAsciiToChar>();
    case 0x34: return std::make_unique<TSWFActionGetTime>();
    case 0x35: return std::make_unique<TSWFActionMBStringExtract>();
    case 0x36: return std::make_unique<TSWFActionMBCharToAscii>();
    case 0x37: return std::make_unique<TSWFActionMBAsciiToChar>();
    case 0x8D: return std::make_unique<TSWFActionWaitForFrame2>();
    case 0x9E: return std::make_unique<TSWFActionCall>();
    case 0x3A: return std::make_unique<TSWFActionDelete>();
    case 0x3B: return std::make_unique<TSWFActionDelete2>();
    case 0x3C: return std::make_unique<TSWFActionDefineLocal>();
    case 0x3D: return std::make_unique<TSWFActionCallFunction>();
    case 0x3E: return std::make_unique<TSWFActionReturn>();
    case 0x3F: return std::make_unique<TSWFActionModulo>();
    case 0x40: return std::make_unique<TSWFActionNewObject>();
    case 0x41: return std::make_unique<TSWFActionDefineLocal2>();
    case 0x42: return std::make_unique<TSWFActionInitArray>();
    case 0x43: return std::make_unique<TSWFActionInitObject>();
    case 0x44: return std::make_unique<TSWFActionTypeOf>();
    case 0x45: return std::make_unique<TSWFActionTargetPath>();
    case 0x46: return std::make_unique<TSWFActionEnumerate>();
    case 0x47: return std::make_unique<TSWFActionAdd2>();
    case 0x48: return std::make_unique<TSWFActionLess2>();
    case 0x49: return std::make_unique<TSWFActionEquals2>();
    case 0x4A: return std::make_unique<TSWFActionToNumber>();
    case 0x4B: return std::make_unique<TSWFActionToString>();
    case 0x4C: return std::make_unique<TSWFActionPushDuplicate>();
    case 0x4D: return std::make_unique<TSWFActionStackSwap>();
    case 0x4E: return std::make_unique<TSWFActionGetMember>();
    case 0x4F: return std::make_unique<TSWFActionSetMember>();
    case 0x50: return std::make_unique<TSWFActionIncrement>();
    case 0x51: return std::make_unique<TSWFActionDecrement>();
    case 0x52: return std::make_unique<TSWFActionCallMethod>();
    case 0x53: return std::make_unique<TSWFActionNewMethod>();
    case 0x60: return std::make_unique<TSWFActionBitAnd>();
    case 0x61: return std::make_unique<TSWFActionBitOr>();
    case 0x62: return std::make_unique<TSWFActionBitXor>();
    case 0x63: return std::make_unique<TSWFActionBitLShift>();
    case 0x64: return std::make_unique<TSWFActionBitRShift>();
    case 0x65: return std::make_unique<TSWFActionBitURShift>();
    case 0x54: return std::make_unique<TSWFActionInstanceOf>();
    case 0x55: return std::make_unique<TSWFActionEnumerate2>();
    case 0x66: return std::make_unique<TSWFActionStrictEquals>();
    case 0x67: return std::make_unique<TSWFActionGreater>();
    case 0x68: return std::make_unique<TSWFActionStringGreater>();
    case 0x2A: return std::make_unique<TSWFActionThrow>();
    case 0x2B: return std::make_unique<TSWFActionCastOp>();
    case 0x2C: return std::make_unique<TSWFActionImplementsOp>();
    case 0x69: return std::make_unique<TSWFActionExtends>();
    case 0x81: return std::make_unique<TSWFActionGotoFrame>();
    case 0x83: return std::make_unique<TSWFActionGetUrl>();
    case 0x8A: return std::make_unique<TSWFActionWaitForFrame>();
    case 0x8B: return std::make_unique<TSWFActionSetTarget>();
    case 0x8C: return std::make_unique<TSWFActionGoToLabel>();
    case 0x9A: return std::make_unique<TSWFActionGetURL2>();
    case 0x9F: return std::make_unique<TSWFActionGotoFrame2>();
    case 0x87: return std::make_unique<TSWFActionStoreRegister>();
    case 0x88: return std::make_unique<TSWFActionConstantPool>();
    case 0x96: return std::make_unique<TSWFActionPush>();
    case 0x99: return std::make_unique<TSWFActionJump>();
    case 0x9D: return std::make_unique<TSWFActionIf>();
    case 0x94: return std::make_unique<TSWFActionWith>();
    case 0x9B: return std::make_unique<TSWFActionDefineFunction>();
    case 0x8E: return std::make_unique<TSWFActionDefineFunction2>();
    case 0x8F: return std::make_unique<TSWFActionTry>();
    case 254: return std::make_unique<TSWFActionByteCode>();
    case 255: return std::make_unique<TSWFOffsetMarker>();
    default: return nullptr;
    }
}

// The bytes an action takes in the stream. Markers take none, so inserting them does not disturb
// offsets counted over the list. Length is set when an action is read or written, so the size
// describes that state and not later edits of its fields.
uint32_t ActionSize(const TSWFAction& action)
{
    if (action.ActionCode == 255)
        return 0;
    if (action.ActionCode == 254)
        return static_cast<uint32_t>(static_cast<const TSWFActionByteCode&>(action).Data.size());
    return action.ActionCode < 0x80 ? 1 : uint32_t{action.Length} + 3;
}

void CopyActionList(const TSWFActionList& source, TSWFActionList& dest)
{
    // The target is emptied first, so source and dest must be different lists.
    dest.Clear();
    for (const auto& a : source.Items) {
        std::shared_ptr<TSWFAction> copy;
        // Tested before the factory is asked, which would turn a try marker into a plain one.
        if (dynamic_cast<const TSWFTryOffsetMarker*>(a.get()))
            copy = std::make_shared<TSWFTryOffsetMarker>();
        else
            copy = CreateActionByCode(a->ActionCode);
        copy->Assign(*a);
        dest.Items.push_back(std::move(copy));
    }
    // At this point the copied branches hold private markers from AssignBranch, while the list
    // holds other copies of the same markers. Items correspond by index, so a slot is pointed at
    // the copy inside the list. Otherwise the branch would wait for a marker that is never
    // written.
    for (size_t i = 0; i < source.Items.size(); ++i) {
        auto* from = dynamic_cast<TSWFBranchAction*>(source.Items[i].get());
        if (!from || from->StaticOffset)
            continue;
        auto* to = static_cast<TSWFBranchAction*>(dest.Items[i].get());
        auto fromSlots = from->MarkerSlots();
        auto toSlots = to->MarkerSlots();
        for (size_t k = 0; k < fromSlots.size(); ++k) {
            if (!*fromSlots[k])
                continue;
            for (size_t j = 0; j < source.Items.size(); ++j)
                if (source.Items[j].get() == fromSlots[k]->get()) {
                    *toSlots[k] = std::static_pointer_cast<TSWFOffsetMarker>(dest.Items[j]);
                    break;
                }
        }
    }
}

namespace {

// Puts marker where offset (from the end of the branch at index i) points:
// forward over the following actions, backward over the branch and those
// before it. Returns whether it was placed.
bool PlaceMarker(TSWFActionList& list, size_t i, int64_t offset, const std::shared_ptr<TSWFOffsetMarker>& marker,
                 const std::string& label)
{
    marker->Active = false;
    int64_t rest = offset < 0 ? -offset : offset;
    size_t at = 0;
    bool hit = false;
    // Zero counts as forward and puts the marker right behind the branch. Sizes are taken off
    // until nothing is left: over a one-byte action and a five-byte jump, offset 6 ends at 0 and
    // the marker goes behind both, while offset 3 ends at -3 and misses.
    if (offset >= 0) {
        size_t idx = i + 1;
        while (rest > 0 && idx < list.Count())
            rest -= ActionSize(list[idx++]);
        hit = rest == 0;
        at = idx;
    } else {
        // Starts at the branch itself, because the offset counts from its end: -5 at a jump uses
        // up the jump's own five bytes and puts the marker right before it. The index is signed,
        // as it may step down to -1.
        int64_t idx = static_cast<int64_t>(i);
        while (rest > 0 && idx >= 0)
            rest -= ActionSize(list[static_cast<size_t>(idx--)]);
        hit = rest == 0;
        at = static_cast<size_t>(idx + 1);
    }
    if (!hit) {
        // The offset leads into the middle of an action or out of the list. The marker stays
        // outside and carries the offset in its label.
        marker->Label = "Error Size offset: " + std::to_string(offset);
        marker->InList = false;
        return false;
    }
    marker->JumpToBack = offset < 0;
    // A label given earlier is kept; the generated one only fills a gap.
    if (marker->Label.empty())
        marker->Label = label;
    list.InsertMarker(at, marker);
    return true;
}

} // namespace

// Works in two passes: the first turns the bytes into actions, the second places the markers. The
// second needs the complete list, because forward offsets are counted over actions that follow.
// Actions are appended, so a caller that wants just these clears the list first, as TSWFDoAction
// does.
void ReadActionList(TBitsEngine& engine, TSWFActionList& list, uint32_t size)
{
    engine.FlushLastByte(false);
    engine.Stream.Require(size, "an action list");
    const size_t start = engine.Stream.Position();
    const size_t end = start + size;
    while (engine.Stream.Position() < end) {
        const size_t at = engine.Stream.Position();
        const uint8_t code = engine.ReadByte();
        // A zero code ends the list even before size is used up. It is not stored;
        // TSWFDoAction::WriteTagBody adds it again.
        if (code == 0)
            break;
        uint16_t length = 0;
        if (code >= 0x80) {
            if (end - engine.Stream.Position() < 2)
                throw TSWFFormatError("action " + Hex(code) + " at offset " + std::to_string(at) +
                                      " is cut off before its length");
            length = engine.ReadWord();
        }
        const size_t bodyStart = engine.Stream.Position();
        // Tested before the body is copied. bodyStart is at most end here, so the subtraction
        // cannot wrap.
        if (length > end - bodyStart)
            throw TSWFFormatError("action " + Hex(code) + " at offset " + std::to_string(at) + " claims " +
                                  std::to_string(length) + " bytes, only " + std::to_string(end - bodyStart) +
                                  " remain");
        // In a file, 254 and 255 would reach the program's internal classes, so they are treated
        // like unknown codes.
        std::unique_ptr<TSWFAction> action = code >= 254 ? nullptr : CreateActionByCode(code);
        if (!action) {
            // An action we have no class for is kept as its whole record.
            auto raw = std::make_unique<TSWFActionByteCode>();
            // Starts at the code byte and not at the body, because TSWFActionByteCode writes its
            // data without adding a header.
            raw->Data.assign(engine.Stream.Bytes().begin() + static_cast<std::ptrdiff_t>(at),
                             engine.Stream.Bytes().begin() + static_cast<std::ptrdiff_t>(bodyStart + length));
            action = std::move(raw);
        } else {
            action->Length = length;
            // With a copy of the body alone, an action cannot read into the next one, and
            // TSWFActionPush finds its end.
            TByteStream body(std::vector<uint8_t>(
                engine.Stream.Bytes().begin() + static_cast<std::ptrdiff_t>(bodyStart),
                engine.Stream.Bytes().begin() + static_cast<std::ptrdiff_t>(bodyStart + length)));
            TBitsEngine bodyEngine(body);
            action->ReadFromStream(bodyEngine);
        }
        // The next record is found from the length in the header, so an action that reads less
        // than its body does not shift it.
        engine.Stream.Seek(bodyStart + length);
        list.Add(std::shared_ptr<TSWFAction>(std::move(action)));
    }

    int labels = 0;
    int tries = 0;
    // The count is asked anew in each round, since markers are inserted on the way. Markers met
    // later match none of the branch classes and are stepped over.
    for (size_t i = 0; i < list.Count();) {
        size_t advance = 1;
        TSWFAction* a = list.Items[i].get();
        auto next = [&] { return "label " + std::to_string(++labels); };
        if (auto* jump = dynamic_cast<TSWFActionJump*>(a)) {
            // A marker placed before a backward jump moves the jump to i + 1. A step of 1 would
            // meet the same jump again and insert its marker once more.
            if (PlaceMarker(list, i, jump->BranchOffset, jump->GetBranchMarker(), next()) && jump->BranchOffset < 0)
                advance = 2;
        } else if (auto* with = dynamic_cast<TSWFActionWith*>(a)) {
            PlaceMarker(list, i, with->Size, with->GetBlockMarker(), next());
        } else if (auto* df = dynamic_cast<TSWFActionDefineFunction*>(a)) {
            PlaceMarker(list, i, df->CodeSize, df->GetCodeMarker(), next());
        } else if (auto* df2 = dynamic_cast<TSWFActionDefineFunction2*>(a)) {
            PlaceMarker(list, i, df2->CodeSize, df2->GetCodeMarker(), next());
        } else if (auto* t = dynamic_cast<TSWFActionTry*>(a)) {
            const std::string n = std::to_string(++tries);
            // PlaceMarker counts from the end of the action, but the stored sizes count from the
            // block before, so they are added up: a try size of 20 and a catch size of 8 place
            // markers at 20 and 28.
            int64_t offset = t->TrySize;
            PlaceMarker(list, i, offset, t->GetTryMarker(), "Try " + n);
            if (t->CatchBlockFlag) {
                offset += t->CatchSize;
                PlaceMarker(list, i, offset, t->GetCatchMarker(), "Catch " + n);
            }
            if (t->FinallyBlockFlag) {
                offset += t->FinallySize;
                PlaceMarker(list, i, offset, t->GetFinallyMarker(), "Finally " + n);
            }
        }
        i += advance;
    }
}

// ---- DoAction -------------------------------------------------------------------------

uint8_t TSWFDoAction::MinVersion() const { return std::max<uint8_t>(3, Actions->MinVersion()); }

// The actions are copied one by one, so the two tags share neither actions nor markers and can be
// edited apart.
void TSWFDoAction::Assign(const TBasedSWFObject& source)
{
    TSWFObject::Assign(source);
    const auto& s = SourceAs<TSWFDoAction>(source);
    ParseActions = s.ParseActions;
    CopyActionList(*s.Actions, *Actions);
}

void TSWFDoAction::WriteTagBody(TBitsEngine& engine)
{
    Actions->WriteToStream(engine);
    // The zero byte is the end mark at which ReadActionList stops.
    engine.WriteByte(0);
}

void TSWFDoAction::ReadFromStream(TBitsEngine& engine)
{
    Actions->Clear();
    if (ParseActions) {
        ReadActionList(engine, *Actions, BodySize);
        return;
    }
    // An empty body has no end mark either, and BodySize - 1 below needs at least one byte.
    if (BodySize == 0)
        return;
    auto raw = std::make_shared<TSWFActionByteCode>();
    // Unparsed actions are kept as one raw block without their last byte, which is read and
    // dropped because WriteTagBody writes its own zero: a body of 10 bytes keeps 9.
    raw->Data.resize(BodySize - 1);
    engine.Stream.Read(raw->Data.data(), raw->Data.size());
    engine.ReadByte();
    Actions->Add(raw);
}
