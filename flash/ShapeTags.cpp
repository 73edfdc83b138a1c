/*
 * Reads, writes and copies the fill styles, line styles, shape records and DefineShape tags of a
 * SWF movie through a TBitsEngine. A shape body is its bounds, the fill and line arrays, two
 * four-bit index widths and then a bit-packed record list closed by an end record. Those widths
 * are running state: a style change that brings new style arrays replaces them for the records
 * after it, so reader and writer must update them at the same point. Alpha is not stored with a
 * style either; the shape pushes its own HasAlpha down before each style is read or written.
 */
#include "flash/ShapeTags.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

// Casts the source of an Assign to the class whose fields are about to be copied. Classes derived
// from T pass too, which lets each level of an Assign chain cast the same source again. The chains
// run the base part first, so the target may already be partly changed when this throws.
template <typename T, typename B>
const T& Same(const B& source)
{
    const T* p = dynamic_cast<const T*>(&source);
    if (!p)
        throw std::invalid_argument("Assign from a style or record of another kind");
    return *p;
}

// The caller chooses the format; the colour's own HasAlpha is not looked at here. Fills pass the
// style's HasAlpha, plain line styles pass Color.HasAlpha.
void WriteColor(TBitsEngine& e, const TSWFRGBA& c, bool alpha)
{
    if (alpha)
        e.WriteRGBA(c.GetRGBA());
    else
        e.WriteRGB(c.GetRGB());
}

void ReadColor(TBitsEngine& e, TSWFRGBA& c, bool alpha)
{
    // The flag has to match the one used when writing: RGBA takes one byte more than RGB, so a
    // wrong choice shifts everything read afterwards. The RGB branch leaves the colour opaque,
    // since SetRGB also sets alpha to 255.
    if (alpha)
        c.SetRGBA(e.ReadRGBA());
    else
        c.SetRGB(e.ReadRGB());
}

void WriteCount(TBitsEngine& e, size_t count)
{
    if (count >= 65536)
        throw RangeError("range check error: 65536 styles or more");
    // 254 is the largest count that fits the short form, because the byte 0xFF announces a word. A
    // count of 254 takes one byte, 255 is written as 0xFF and the word 255, and 300 as 0xFF and
    // the word 300.
    if (count < 255) {
        e.WriteByte(static_cast<uint8_t>(count));
    } else {
        e.WriteByte(0xFF);
        e.WriteWord(static_cast<uint16_t>(count));
    }
}

size_t ReadCount(TBitsEngine& e)
{
    size_t n = e.ReadByte();
    if (n == 0xFF)
        n = e.ReadWord();
    // Every style takes at least two bytes: refuse counts the data cannot hold.
    e.Stream.Require(n * 2, "the styles of a shape");
    return n;
}

// The bit count of an edge field, n - 2 in four bits.
uint8_t EdgeBits(int32_t a, int32_t b, int32_t c = 0, int32_t d = 0)
{
    // At least 2 bits are used because the stream stores n - 2, which must not go below zero. A
    // delta of 65535 needs 16 bits and a sign, so n is 17 and the field holds 15, its maximum;
    // 65536 would need 18 and is refused.
    const uint8_t n = std::max<uint8_t>(GetSignedBitsCount(MaxAbs(a, b, c, d), 1), 2);
    if (n - 2 > 15)
        throw RangeError("range check error: shape edge longer than 65535 twips");
    return n;
}

} // namespace

// ---- Fill styles --------------------------------------------------------------------

void TSWFColorFill::Assign(const TSWFFillStyle& source)
{
    TSWFFillStyle::Assign(source);
    Color.Assign(Same<TSWFColorFill>(source).Color);
}

void TSWFColorFill::ReadFromStream(TBitsEngine& e) { ReadColor(e, Color, HasAlpha); }

void TSWFColorFill::WriteToStream(TBitsEngine& e)
{
    e.WriteByte(FillStyleType);
    WriteColor(e, Color, HasAlpha);
}

// Prepares the two stops that the default Count of 2 promises: ratio 0 for the first, 255 for the
// second, both opaque black until the caller sets them.
TSWFBaseGradientFill::TSWFBaseGradientFill(uint8_t type) : TSWFFillStyle(type)
{
    GradientColor(1);
    GradientColor(2);
    ratios_[1] = 255;
}

// Stops are numbered from 1 but stored from 0. The returned reference points into an object owned
// by colors_, so it is valid only until Assign replaces the stops.
TSWFRGBA& TSWFBaseGradientFill::GradientColor(int index)
{
    checked::InRange(index, 1, 15, "gradient stop");
    auto& c = colors_[static_cast<size_t>(index - 1)];
    if (!c)
        c = std::make_unique<TSWFRGBA>();
    return *c;
}

uint8_t& TSWFBaseGradientFill::GradientRatio(int index)
{
    checked::InRange(index, 1, 15, "gradient stop");
    return ratios_[static_cast<size_t>(index - 1)];
}

// Not const, because asking for a stop that has no colour yet creates one.
std::pair<TSWFRGBA32, uint8_t> TSWFBaseGradientFill::GetGradient(int index)
{
    return {GradientColor(index).GetRGBA(), GradientRatio(index)};
}

void TSWFBaseGradientFill::Assign(const TSWFFillStyle& source)
{
    TSWFFillStyle::Assign(source);
    const auto& s = Same<TSWFBaseGradientFill>(source);
    Count = s.Count;
    InterpolationMode = s.InterpolationMode;
    SpreadMode = s.SpreadMode;
    // Each colour is copied into a new object, so the two gradients share nothing. Stops never
    // touched in the source stay null here and are still created on demand.
    for (size_t i = 0; i < 15; ++i) {
        colors_[i].reset();
        if (s.colors_[i]) {
            colors_[i] = std::make_unique<TSWFRGBA>();
            colors_[i]->Assign(*s.colors_[i]);
        }
    }
    ratios_ = s.ratios_;
}

void TSWFBaseGradientFill::ReadGradient(TBitsEngine& e)
{
    const uint8_t b = e.ReadByte();
    // One byte packs spread (2 bits), interpolation (2 bits) and stop count (4 bits). For 0x43
    // that gives spread 1, interpolation 0 and 3 stops. Both modes are checked before a member
    // changes, so a refused byte leaves the fill as it was.
    const uint8_t spread = b >> 6;
    const uint8_t interpolation = (b >> 4) & 3;
    if (spread == 3 || interpolation >= 2)
        throw RangeError("range check error: gradient spread or interpolation mode");
    SpreadMode = spread;
    InterpolationMode = interpolation;
    Count = b & 15;
    for (int i = 1; i <= Count; ++i) {
        GradientRatio(i) = e.ReadByte();
        ReadColor(e, GradientColor(i), HasAlpha);
    }
}

void TSWFBaseGradientFill::WriteGradient(TBitsEngine& e)
{
    // The sum below is a valid packing only while each value stays in its own bits: a Count of 16
    // would carry into the interpolation mode. Spread 1, interpolation 0 and 3 stops give 64 + 0 +
    // 3 = 67, or 0x43.
    if (Count > 15 || SpreadMode > 2 || InterpolationMode > 1)
        throw RangeError("range check error: gradient stops, spread or interpolation");
    e.WriteByte(static_cast<uint8_t>(SpreadMode * 64 + InterpolationMode * 16 + Count));
    for (int i = 1; i <= Count; ++i) {
        e.WriteByte(GradientRatio(i));
        // Raising Count without setting the new stops is allowed: each missing colour is created
        // here as opaque black, and its ratio is 0 unless set.
        WriteColor(e, GradientColor(i), HasAlpha);
    }
}

void TSWFGradientFill::Assign(const TSWFFillStyle& source)
{
    TSWFBaseGradientFill::Assign(source);
    Matrix.Assign(Same<TSWFGradientFill>(source).Matrix);
}

void TSWFGradientFill::ReadFromStream(TBitsEngine& e)
{
    // The type byte has already been consumed by whoever chose the class, so the body starts with
    // the matrix. The write side has to emit the type byte itself.
    Matrix.SetRec(e.ReadMatrix());
    ReadGradient(e);
}

void TSWFGradientFill::WriteToStream(TBitsEngine& e)
{
    e.WriteByte(FillStyleType);
    e.WriteMatrix(Matrix.GetRec());
    WriteGradient(e);
}

void TSWFFocalGradientFill::SetFocalPoint(float value)
{
    // Clamping comes after rounding and before the narrowing to 16 bits. With the default rounding
    // mode 0.5 gives 127.5, which goes to the even 128; 3.0 gives 765 and is limited to 255.
    const double v = std::clamp(std::nearbyint(static_cast<double>(value) * 255.0), -255.0, 255.0);
    FocalPoint = static_cast<int16_t>(checked::FromDouble<int32_t>(v, "focal point"));
}

// The clamp matters for values taken from a stream, where the whole 16-bit range is accepted: a
// stored 510 would be 2.0 and is reported as 1.0. The member keeps 510 and is written back
// unchanged.
float TSWFFocalGradientFill::GetFocalPoint() const { return std::clamp(FocalPoint / 255.0f, -1.0f, 1.0f); }

void TSWFFocalGradientFill::Assign(const TSWFFillStyle& source)
{
    TSWFGradientFill::Assign(source);
    FocalPoint = Same<TSWFFocalGradientFill>(source).FocalPoint;
}

void TSWFFocalGradientFill::ReadFromStream(TBitsEngine& e)
{
    TSWFGradientFill::ReadFromStream(e);
    FocalPoint = static_cast<int16_t>(e.ReadWord());
}

void TSWFFocalGradientFill::WriteToStream(TBitsEngine& e)
{
    // The base part also writes the type byte, which is 0x13 for this class. The focal point must
    // follow the last gradient stop.
    TSWFGradientFill::WriteToStream(e);
    e.WriteWord(static_cast<uint16_t>(FocalPoint));
}

void TSWFImageFill::Assign(const TSWFFillStyle& source)
{
    TSWFFillStyle::Assign(source);
    const auto& s = Same<TSWFImageFill>(source);
    // One class serves the four bitmap types 0x40 to 0x43, so the type has to be copied with the
    // rest. The gradient and colour Assigns leave the target's type alone.
    FillStyleType = s.FillStyleType;
    BitmapId = s.BitmapId;
    Matrix.Assign(s.Matrix);
}

void TSWFImageFill::ReadFromStream(TBitsEngine& e)
{
    BitmapId = e.ReadWord();
    Matrix.SetRec(e.ReadMatrix());
}

void TSWFImageFill::WriteToStream(TBitsEngine& e)
{
    e.WriteByte(FillStyleType);
    e.WriteWord(BitmapId);
    e.WriteMatrix(Matrix.GetRec());
}

std::unique_ptr<TSWFFillStyle> CreateFillStyle(uint8_t type)
{
    // Decides which class reads the bytes that follow a type byte. Callers must test for null: the
    // stream readers turn it into TSWFFormatError, GetFill and CloneFill into RangeError.
    switch (type) {
    case 0x00: return std::make_unique<TSWFColorFill>();
    case 0x10:
    case 0x12: return std::make_unique<TSWFGradientFill>(type);
    case 0x13: return std::make_unique<TSWFFocalGradientFill>();
    case 0x40:
    case 0x41:
    case 0x42:
    case 0x43: return std::make_unique<TSWFImageFill>(type);
    default: return nullptr;
    }
}

namespace {
// Deep copy through the type number: it selects the class, then the virtual Assign copies the
// fields. FillStyleType must therefore agree with the object's real class, otherwise Assign throws
// on the mismatch.
std::unique_ptr<TSWFFillStyle> CloneFill(const TSWFFillStyle& f)
{
    auto c = CreateFillStyle(f.FillStyleType);
    if (!c)
        throw RangeError("range check error: fill style type");
    c->Assign(f);
    return c;
}
} // namespace

// ---- Line styles --------------------------------------------------------------------

void TSWFLineStyle::Assign(const TSWFLineStyle& source)
{
    Width = source.Width;
    Color.Assign(source.Color);
}

void TSWFLineStyle::ReadFromStream(TBitsEngine& e)
{
    Width = e.ReadWord();
    // Color.HasAlpha is an input here and must be set before the call, as ReadLineStyles does; the
    // stream does not tell which colour format it holds.
    ReadColor(e, Color, Color.HasAlpha);
}

void TSWFLineStyle::WriteToStream(TBitsEngine& e)
{
    e.WriteWord(Width);
    WriteColor(e, Color, Color.HasAlpha);
}

std::unique_ptr<TSWFLineStyle> TSWFLineStyle::Clone() const
{
    auto c = std::make_unique<TSWFLineStyle>();
    c->Color.SetHasAlpha(Color.HasAlpha);
    c->Assign(*this);
    return c;
}

TSWFFillStyle* TSWFLineStyle2::GetFill(int type)
{
    if (type < 0)
        return FillType.get();
    // The type must match exactly, not just the class: asking for 0x12 while a 0x10 gradient is
    // held discards that gradient with its stops. Pointers returned earlier dangle after such a
    // replacement. HasFillFlag is not changed here, and without it the fill is not written.
    if (FillType && FillType->FillStyleType == type)
        return FillType.get();
    auto f = CreateFillStyle(static_cast<uint8_t>(checked::InRange(type, 0, 255, "fill type")));
    if (!f)
        throw RangeError("range check error: fill style type " + std::to_string(type));
    // Reached only once the new fill exists, so an unknown type raises with the old fill still in
    // place.
    FillType = std::move(f);
    return FillType.get();
}

void TSWFLineStyle2::Assign(const TSWFLineStyle& source)
{
    TSWFLineStyle::Assign(source);
    // A plain line style is an accepted source: width and colour are copied, and the caps, join,
    // flags and fill of the target stay as they were.
    const auto* s = dynamic_cast<const TSWFLineStyle2*>(&source);
    if (!s)
        return;
    HasFillFlag = s->HasFillFlag;
    StartCapStyle = s->StartCapStyle;
    JoinStyle = s->JoinStyle;
    NoClose = s->NoClose;
    NoHScaleFlag = s->NoHScaleFlag;
    NoVScaleFlag = s->NoVScaleFlag;
    PixelHintingFlag = s->PixelHintingFlag;
    EndCapStyle = s->EndCapStyle;
    MiterLimitFactor = s->MiterLimitFactor;
    FillType = s->FillType ? CloneFill(*s->FillType) : nullptr;
}

void TSWFLineStyle2::ReadFromStream(TBitsEngine& e)
{
    // Does not use the base reader, which expects the colour right after the width. Here 16 flag
    // bits come between (2+2+1+1+1+1+5+1+2), so the stream is on a byte boundary again for what
    // follows.
    Width = e.ReadWord();
    StartCapStyle = static_cast<uint8_t>(e.ReadBits(2));
    JoinStyle = static_cast<uint8_t>(e.ReadBits(2));
    HasFillFlag = e.ReadBit();
    NoHScaleFlag = e.ReadBit();
    NoVScaleFlag = e.ReadBit();
    PixelHintingFlag = e.ReadBit();
    // Five unused bits; their value is dropped and they are written back as 0.
    e.ReadBits(5);
    NoClose = e.ReadBit();
    EndCapStyle = static_cast<uint8_t>(e.ReadBits(2));
    if (JoinStyle == 2)
        MiterLimitFactor = WordToSingle(e.ReadWord());
    if (HasFillFlag) {
        const uint8_t type = e.ReadByte();
        auto f = CreateFillStyle(type);
        if (!f)
            throw TSWFFormatError("unknown fill style type " + std::to_string(type));
        // Set before the read because fills inside this kind of line style always carry RGBA
        // colours, whatever the shape's own setting. A fill takes the place of the line colour in
        // the stream, so Color is left untouched in this branch.
        f->HasAlpha = true;
        f->ReadFromStream(e);
        FillType = std::move(f);
    } else {
        Color.SetRGBA(e.ReadRGBA());
    }
}

void TSWFLineStyle2::WriteToStream(TBitsEngine& e)
{
    // These checks and the miter conversion come before the first write, so a refused style leaves
    // no partial data in the stream. A value above 3 would not fit its two-bit field, and a fill
    // flag without a fill would dereference null below.
    if (StartCapStyle > 3 || JoinStyle > 3 || EndCapStyle > 3)
        throw RangeError("range check error: cap or join style");
    if (HasFillFlag && !FillType)
        throw std::logic_error("line style with a fill flag but no fill");
    const uint16_t miter = JoinStyle == 2 ? SingleToWord(MiterLimitFactor) : 0;
    e.WriteWord(Width);
    e.WriteBits(uint32_t{StartCapStyle}, 2);
    e.WriteBits(uint32_t{JoinStyle}, 2);
    e.WriteBit(HasFillFlag);
    e.WriteBit(NoHScaleFlag);
    e.WriteBit(NoVScaleFlag);
    e.WriteBit(PixelHintingFlag);
    e.WriteBits(0u, 5);
    e.WriteBit(NoClose);
    e.WriteBits(uint32_t{EndCapStyle}, 2);
    if (JoinStyle == 2)
        e.WriteWord(miter);
    if (HasFillFlag) {
        FillType->HasAlpha = true;
        FillType->WriteToStream(e);
    } else {
        e.WriteRGBA(Color.GetRGBA());
    }
}

std::unique_ptr<TSWFLineStyle> TSWFLineStyle2::Clone() const
{
    auto c = std::make_unique<TSWFLineStyle2>();
    c->Assign(*this);
    return c;
}

// ---- Style arrays ----------------------------------------------------------------------

void WriteFillStyles(TBitsEngine& e, TSWFFillStyles& styles, bool hasAlpha)
{
    WriteCount(e, styles.size());
    for (auto& f : styles) {
        // Overwrites the flag kept in the style object, so a fill always follows the shape that
        // wrote it last.
        f->HasAlpha = hasAlpha;
        f->WriteToStream(e);
    }
}

void WriteLineStyles(TBitsEngine& e, TSWFLineStyles& styles, bool hasAlpha)
{
    WriteCount(e, styles.size());
    for (auto& l : styles) {
        // LINESTYLE2 is left out because it is always written as RGBA, and switching its alpha off
        // would also make its colour opaque. For a plain style that does happen: writing with
        // hasAlpha false resets the alpha in the object, not just in the output.
        if (!dynamic_cast<TSWFLineStyle2*>(l.get()))
            l->Color.SetHasAlpha(hasAlpha);
        l->WriteToStream(e);
    }
}

void ReadFillStyles(TBitsEngine& e, TSWFFillStyles& styles, bool hasAlpha)
{
    styles.clear();
    const size_t n = ReadCount(e);
    for (size_t i = 0; i < n; ++i) {
        // The type byte is read here, since the class must be known before the body can be read.
        // If a later style fails, those already read stay in the list.
        const uint8_t type = e.ReadByte();
        auto f = CreateFillStyle(type);
        if (!f)
            throw TSWFFormatError("unknown fill style type " + std::to_string(type));
        f->HasAlpha = hasAlpha;
        f->ReadFromStream(e);
        styles.push_back(std::move(f));
    }
}

void ReadLineStyles(TBitsEngine& e, TSWFLineStyles& styles, bool hasAlpha, bool lineStyle2)
{
    styles.clear();
    const size_t n = ReadCount(e);
    for (size_t i = 0; i < n; ++i) {
        std::unique_ptr<TSWFLineStyle> l;
        if (lineStyle2)
            l = std::make_unique<TSWFLineStyle2>();
        else {
            l = std::make_unique<TSWFLineStyle>();
            l->Color.SetHasAlpha(hasAlpha);
        }
        l->ReadFromStream(e);
        styles.push_back(std::move(l));
    }
}

// ---- Shape records -----------------------------------------------------------------------

void TSWFEndShapeRecord::WriteToStream(TBitsEngine& e) { e.WriteBits(0u, 6); }

void TSWFStraightEdgeRecord::Assign(const TSWFShapeRecord& source)
{
    const auto& s = Same<TSWFStraightEdgeRecord>(source);
    DeltaX = s.DeltaX;
    DeltaY = s.DeltaY;
}

void TSWFStraightEdgeRecord::WriteToStream(TBitsEngine& e)
{
    // Without this test a zero edge would go down the single-axis branch and cost bits for no
    // movement.
    if (DeltaX == 0 && DeltaY == 0)
        return;
    const uint8_t n = EdgeBits(DeltaX, DeltaY);
    e.WriteBit(true);
    e.WriteBit(true);
    e.WriteBits(uint32_t{n} - 2, 4);
    // An edge along one axis stores one delta and a flag naming the axis. For DeltaX 0 and DeltaY
    // 100, n is 8: bits 1, 1, then 6 in four bits, 0 for single-axis, 1 for vertical, then 100 in
    // 8 bits, 16 bits in all. A slanted edge stores both deltas, each as wide as the larger one
    // needs.
    if (DeltaX != 0 && DeltaY != 0) {
        e.WriteBit(true);
        e.WriteSBits(DeltaX, n);
        e.WriteSBits(DeltaY, n);
    } else {
        e.WriteBit(false);
        e.WriteBit(DeltaX == 0);
        e.WriteSBits(DeltaX == 0 ? DeltaY : DeltaX, n);
    }
}

void TSWFCurvedEdgeRecord::Assign(const TSWFShapeRecord& source)
{
    const auto& s = Same<TSWFCurvedEdgeRecord>(source);
    AnchorDeltaX = s.AnchorDeltaX;
    AnchorDeltaY = s.AnchorDeltaY;
    ControlDeltaX = s.ControlDeltaX;
    ControlDeltaY = s.ControlDeltaY;
}

void TSWFCurvedEdgeRecord::WriteToStream(TBitsEngine& e)
{
    if (AnchorDeltaX == 0 && AnchorDeltaY == 0 && ControlDeltaX == 0 && ControlDeltaY == 0)
        return;
    // One width serves all four deltas, so the largest sets the cost of the curve: 6 + 4n bits.
    // The control point goes first, then the anchor, and the reader relies on that order.
    const uint8_t n = EdgeBits(AnchorDeltaX, AnchorDeltaY, ControlDeltaX, ControlDeltaY);
    e.WriteBit(true);
    e.WriteBit(false);
    e.WriteBits(uint32_t{n} - 2, 4);
    e.WriteSBits(ControlDeltaX, n);
    e.WriteSBits(ControlDeltaY, n);
    e.WriteSBits(AnchorDeltaX, n);
    e.WriteSBits(AnchorDeltaY, n);
}

TSWFFillStyles& TSWFStyleChangeRecord::GetNewFillStyles()
{
    if (!newFillStyles_)
        newFillStyles_ = std::make_unique<TSWFFillStyles>();
    // Even a call that only looks at the list turns the flag on. Code that must not change the
    // record tests newFillStyles_ directly, as Assign does.
    StateNewStyles = true;
    return *newFillStyles_;
}

TSWFLineStyles& TSWFStyleChangeRecord::GetNewLineStyles()
{
    if (!newLineStyles_)
        newLineStyles_ = std::make_unique<TSWFLineStyles>();
    StateNewStyles = true;
    return *newLineStyles_;
}

void TSWFStyleChangeRecord::Assign(const TSWFShapeRecord& source)
{
    // Copies DeltaX and DeltaY, which hold the move-to point here.
    TSWFStraightEdgeRecord::Assign(source);
    const auto& s = Same<TSWFStyleChangeRecord>(source);
    NumFillBits = s.NumFillBits;
    NumLineBits = s.NumLineBits;
    FillStyle0 = s.FillStyle0;
    FillStyle1 = s.FillStyle1;
    LineStyle = s.LineStyle;
    StateFillStyle0 = s.StateFillStyle0;
    StateFillStyle1 = s.StateFillStyle1;
    StateLineStyle = s.StateLineStyle;
    StateMoveTo = s.StateMoveTo;
    HasAlpha = s.HasAlpha;
    newFillStyles_.reset();
    newLineStyles_.reset();
    if (s.newFillStyles_)
        for (const auto& f : *s.newFillStyles_)
            GetNewFillStyles().push_back(CloneFill(*f));
    if (s.newLineStyles_)
        for (const auto& l : *s.newLineStyles_)
            GetNewLineStyles().push_back(l->Clone());
    // Must stay last: the getters used above have set the flag to true, while the source may own
    // arrays with its flag off.
    StateNewStyles = s.StateNewStyles;
}

void TSWFStyleChangeRecord::WriteToStream(TBitsEngine& e)
{
    const bool anyIndex = StateFillStyle0 || StateFillStyle1 || StateLineStyle;
    // With no style index selected a move-to is always written, using DeltaX and DeltaY as they
    // are, (0, 0) by default. Otherwise a record with no flags at all would be six zero bits,
    // which a reader takes for the end of the shape.
    const bool move = anyIndex ? StateMoveTo : true;
    const uint8_t nMove = move ? GetSignedBitsCount(MaxAbs(DeltaX, DeltaY), 1) : 0;
    if (nMove > 31)
        throw RangeError("range check error: move-to point");
    // A 0 bit marks a non-edge record; the five flags then run from the highest bit down as the
    // reader tests them: 0x10 new styles, 0x08 line, 0x04 fill 1, 0x02 fill 0, 0x01 move. Fill 1
    // with a move gives 0x05.
    e.WriteBit(false);
    e.WriteBit(StateNewStyles);
    e.WriteBit(StateLineStyle);
    e.WriteBit(StateFillStyle1);
    e.WriteBit(StateFillStyle0);
    e.WriteBit(move);
    if (move) {
        e.WriteBits(uint32_t{nMove}, 5);
        e.WriteSBits(DeltaX, nMove);
        e.WriteSBits(DeltaY, nMove);
    }
    // The indexes come before the new arrays and use the widths in force until now, which the
    // shape stored in this record just before the call.
    if (StateFillStyle0)
        e.WriteUBits(FillStyle0, NumFillBits);
    if (StateFillStyle1)
        e.WriteUBits(FillStyle1, NumFillBits);
    if (StateLineStyle)
        e.WriteUBits(LineStyle, NumLineBits);
    if (StateNewStyles) {
        // Style arrays start on a byte boundary. Going through the getters creates an array that
        // was never touched, so it is written as a count of 0.
        e.FlushLastByte(true);
        WriteFillStyles(e, GetNewFillStyles(), HasAlpha);
        WriteLineStyles(e, GetNewLineStyles(), HasAlpha);
        // The new widths are kept in the record so that WriteTagBody can pick them up for the
        // following records. Three styles need 2 bits, because the indexes run from 0 (none) to 3.
        NumFillBits = GetBitsCount(static_cast<uint32_t>(GetNewFillStyles().size()));
        NumLineBits = GetBitsCount(static_cast<uint32_t>(GetNewLineStyles().size()));
        e.WriteUBits(NumFillBits, 4);
        e.WriteUBits(NumLineBits, 4);
    }
}

namespace {
std::unique_ptr<TSWFShapeRecord> NewRecord(uint8_t type)
{
    switch (type) {
    case 0: return std::make_unique<TSWFEndShapeRecord>();
    case 1: return std::make_unique<TSWFStyleChangeRecord>();
    case 2: return std::make_unique<TSWFStraightEdgeRecord>();
    case 3: return std::make_unique<TSWFCurvedEdgeRecord>();
    default: throw RangeError("range check error: shape record type");
    }
}
} // namespace

void CopyShapeRecords(const TSWFShapeRecords& source, TSWFShapeRecords& dest)
{
    if (source.empty()) {
        dest.clear();
        return;
    }
    // Source and dest must be different lists, since appending to the list being walked would
    // invalidate the iteration.
    for (const auto& r : source) {
        auto c = NewRecord(r->ShapeRecType);
        c->Assign(*r);
        dest.push_back(std::move(c));
    }
}

// ---- DefineShape ------------------------------------------------------------------------

void TSWFDefineShape::Assign(const TBasedSWFObject& source)
{
    TSWFObject::Assign(source);
    const auto& s = SourceAs<TSWFDefineShape>(source);
    TagID = s.TagID;
    HasAlpha = s.HasAlpha;
    ShapeBounds.Assign(s.ShapeBounds);
    ShapeId = s.ShapeId;
    // Needed because CopyShapeRecords appends to whatever the target already holds.
    ShapeRecords.clear();
    CopyShapeRecords(s.ShapeRecords, ShapeRecords);
    FillStyles.clear();
    for (const auto& f : s.FillStyles)
        FillStyles.push_back(CloneFill(*f));
    LineStyles.clear();
    for (const auto& l : s.LineStyles)
        LineStyles.push_back(l->Clone());
}

void TSWFDefineShape::WriteTagBody(TBitsEngine& e)
{
    e.WriteWord(ShapeId);
    e.WriteRect(ShapeBounds.GetRec());
    // Hook between bounds and styles: empty for the plain shape, edge bounds and stroke flags for
    // DefineShape4. The reader calls its counterpart at the same place.
    WriteShapeExtras(e);
    WriteFillStyles(e, FillStyles, HasAlpha);
    WriteLineStyles(e, LineStyles, HasAlpha);
    uint8_t a = GetBitsCount(static_cast<uint32_t>(FillStyles.size()));
    uint8_t b = GetBitsCount(static_cast<uint32_t>(LineStyles.size()));
    e.WriteUBits(a, 4);
    e.WriteUBits(b, 4);
    if (ShapeRecords.empty()) {
        e.WriteBits(0u, 6);
    } else {
        for (size_t i = 0; i < ShapeRecords.size(); ++i) {
            TSWFShapeRecord& r = *ShapeRecords[i];
            const bool last = i + 1 == ShapeRecords.size();
            if (auto* sc = dynamic_cast<TSWFStyleChangeRecord*>(&r)) {
                // Alpha and index widths belong to the shape, so values the record held before are
                // replaced on each write.
                sc->HasAlpha = HasAlpha;
                sc->NumFillBits = a;
                sc->NumLineBits = b;
                // With no styles in force an index has zero bits and cannot be stored, so its flag
                // is dropped, permanently, in the record itself. A record bringing new styles
                // keeps its flags.
                if (!sc->StateNewStyles) {
                    if (a == 0)
                        sc->StateFillStyle0 = sc->StateFillStyle1 = false;
                    if (b == 0)
                        sc->StateLineStyle = false;
                }
                sc->WriteToStream(e);
                // From here on indexes refer to the new arrays, so later records must use their
                // widths.
                if (sc->StateNewStyles) {
                    a = sc->NumFillBits;
                    b = sc->NumLineBits;
                }
            } else if (r.ShapeRecType == 0) {
                // An end record in the middle of the list is skipped, as a reader would stop there
                // and lose the rest.
                if (last)
                    r.WriteToStream(e);
            } else {
                r.WriteToStream(e);
            }
        }
        // Closes the list when it does not end with an end record, so exactly one terminator is
        // written either way.
        if (ShapeRecords.back()->ShapeRecType != 0)
            e.WriteBits(0u, 6);
    }
    e.FlushLastByte(true);
}

void TSWFDefineShape::ReadFromStream(TBitsEngine& e)
{
    ShapeId = e.ReadWord();
    ShapeBounds.SetRec(e.ReadRectRec());
    ReadShapeExtras(e);
    ReadFillStyles(e, FillStyles, HasAlpha);
    ReadLineStyles(e, LineStyles, HasAlpha, LineStyle2());
    uint8_t a = static_cast<uint8_t>(e.ReadBits(4));
    uint8_t b = static_cast<uint8_t>(e.ReadBits(4));
    ShapeRecords.clear();
    for (;;) {
        if (e.ReadBit()) {
            const bool straight = e.ReadBit();
            const uint8_t n = static_cast<uint8_t>(e.ReadBits(4) + 2);
            if (straight) {
                auto r = std::make_unique<TSWFStraightEdgeRecord>();
                if (e.ReadBit()) {
                    r->DeltaX = e.ReadSBits(n);
                    r->DeltaY = e.ReadSBits(n);
                } else if (e.ReadBit()) {
                    r->DeltaY = e.ReadSBits(n);
                } else {
                    r->DeltaX = e.ReadSBits(n);
                }
                ShapeRecords.push_back(std::move(r));
            } else {
                auto r = std::make_unique<TSWFCurvedEdgeRecord>();
                r->ControlDeltaX = e.ReadSBits(n);
                r->ControlDeltaY = e.ReadSBits(n);
                r->AnchorDeltaX = e.ReadSBits(n);
                r->AnchorDeltaY = e.ReadSBits(n);
                ShapeRecords.push_back(std::move(r));
            }
            continue;
        }
        // Five zero flags after the 0 bit mean end of shape, the only normal way out of the loop.
        // The end record is kept in the list, and WriteTagBody then writes that one instead of
        // adding its own.
        const uint32_t flags = e.ReadBits(5);
        if (flags == 0) {
            ShapeRecords.push_back(std::make_unique<TSWFEndShapeRecord>());
            break;
        }
        auto r = std::make_unique<TSWFStyleChangeRecord>();
        r->HasAlpha = HasAlpha;
        r->NumFillBits = a;
        r->NumLineBits = b;
        // The optional parts are read in the order WriteToStream emits them: move, fill 0, fill 1,
        // line, new styles. Testing the flags in another order would misread the bits.
        if (flags & 0x01) {
            const uint8_t n = static_cast<uint8_t>(e.ReadBits(5));
            // Two reads in one call would be evaluated in no fixed order.
            const int32_t x = e.ReadSBits(n);
            const int32_t y = e.ReadSBits(n);
            r->SetMoveTo(x, y);
        }
        if (flags & 0x02)
            r->SetFillStyle0(static_cast<uint16_t>(e.ReadBits(a)));
        if (flags & 0x04)
            r->SetFillStyle1(static_cast<uint16_t>(e.ReadBits(a)));
        if (flags & 0x08)
            r->SetLineStyle(static_cast<uint16_t>(e.ReadBits(b)));
        if (flags & 0x10) {
            e.FlushLastByte(false);
            ReadFillStyles(e, r->GetNewFillStyles(), HasAlpha);
            ReadLineStyles(e, r->GetNewLineStyles(), HasAlpha, LineStyle2());
            // Replaces the widths for all later records; the indexes of this record were read
            // above with the old ones.
            a = static_cast<uint8_t>(e.ReadBits(4));
            b = static_cast<uint8_t>(e.ReadBits(4));
            r->NumFillBits = a;
            r->NumLineBits = b;
        }
        ShapeRecords.push_back(std::move(r));
    }
    e.FlushLastByte(false);
    // Whatever follows the end record is passed over, so the stream is expected to hold this tag's
    // body and nothing after it.
    e.Stream.SeekToEnd();
}

void TSWFDefineShape4::Assign(const TBasedSWFObject& source)
{
    TSWFDefineShape::Assign(source);
    const auto& s = SourceAs<TSWFDefineShape4>(source);
    EdgeBounds.Assign(s.EdgeBounds);
    UsesNonScalingStrokes = s.UsesNonScalingStrokes;
    UsesScalingStrokes = s.UsesScalingStrokes;
}

void TSWFDefineShape4::ReadShapeExtras(TBitsEngine& e)
{
    EdgeBounds.SetRec(e.ReadRectRec());
    // Only the two low bits are kept; the others are lost and written back as 0.
    const uint8_t f = e.ReadByte();
    UsesNonScalingStrokes = f & 0x02;
    UsesScalingStrokes = f & 0x01;
}

void TSWFDefineShape4::WriteShapeExtras(TBitsEngine& e)
{
    e.WriteRect(EdgeBounds.GetRec());
    // The flags are worked out afresh from the line styles, so values read or set earlier do not
    // survive a write. One style with NoHScaleFlag and one without either flag give 2 | 1 = 3; no
    // line styles give 0.
    UsesNonScalingStrokes = UsesScalingStrokes = false;
    for (const auto& l : LineStyles) {
        const auto* l2 = dynamic_cast<const TSWFLineStyle2*>(l.get());
        if (l2 && (l2->NoHScaleFlag || l2->NoVScaleFlag))
            UsesNonScalingStrokes = true;
        else
            UsesScalingStrokes = true;
    }
    e.WriteByte(static_cast<uint8_t>((UsesNonScalingStrokes ? 2 : 0) | (UsesScalingStrokes ? 1 : 0)));
}
