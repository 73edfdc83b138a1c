/*
 * Copies, reads and writes the bitmap filters and keeps lists of them. Writing puts out the filter
 * id first, but reading starts after it: the caller has to consume the id, create the matching
 * object through CreateFilterByID and then call its ReadFromStream. Most of the filters build on
 * the blur filter and reuse its blur sizes and pass count, though they lay out their own bytes.
 * Values that can be out of range are checked before the first byte is written.
 */
#include "flash/Filters.h"

#include <stdexcept>

namespace {

// Gives an Assign the source as its own class. A source of that class or one derived from it
// passes, which lets the derived filters hand their source on to the blur filter's Assign;
// anything else throws.
template <typename T>
const T& Same(const TSWFFilter& source)
{
    const T* p = dynamic_cast<const T*>(&source);
    if (!p)
        throw std::invalid_argument("Assign from a filter of another kind");
    return *p;
}

float ReadStrength(TBitsEngine& e) { return WordToSingle(e.ReadWord()); }

// Packs up to four flags into the high bits and the pass count into the low passBits bits. With 5
// pass bits the count may reach 31 and uses bit 0x10 too, so d must then be false; with 4 bits the
// limit is 15. Flags a and c with 3 passes give 0x80 + 0x20 + 3 = 0xA3.
uint8_t FlagsByte(bool a, bool b, bool c, bool d, uint8_t passes, uint8_t passBits)
{
    if (passes >= (1u << passBits))
        throw RangeError("range check error: filter passes");
    return static_cast<uint8_t>((a ? 0x80 : 0) | (b ? 0x40 : 0) | (c ? 0x20 : 0) | (d ? 0x10 : 0) | passes);
}

} // namespace

void TSWFBlurFilter::Assign(const TSWFFilter& source)
{
    const auto& s = Same<TSWFBlurFilter>(source);
    BlurX = s.BlurX;
    BlurY = s.BlurY;
    Passes = s.Passes;
}

void TSWFBlurFilter::ReadFromStream(TBitsEngine& e)
{
    BlurX = e.ReadFixed();
    BlurY = e.ReadFixed();
    // The pass count sits in the upper five bits and the low three are dropped: 0x18 gives 3.
    Passes = e.ReadByte() >> 3;
}

void TSWFBlurFilter::WriteToStream(TBitsEngine& e)
{
    // Five bits hold at most 31. A count of 32 shifted by three would be 256 and become 0 in the
    // byte.
    if (Passes > 31)
        throw RangeError("range check error: filter passes");
    e.WriteByte(FilterID);
    e.WriteFixed(BlurX);
    e.WriteFixed(BlurY);
    e.WriteByte(static_cast<uint8_t>(Passes << 3));
}

void TSWFDropShadowFilter::Assign(const TSWFFilter& source)
{
    TSWFBlurFilter::Assign(source);
    const auto& s = Same<TSWFDropShadowFilter>(source);
    Angle = s.Angle;
    Distance = s.Distance;
    DropShadowColor.Assign(s.DropShadowColor);
    Strength = s.Strength;
    InnerShadow = s.InnerShadow;
    Knockout = s.Knockout;
    CompositeSource = s.CompositeSource;
}

// Does not call the blur filter's reader, because the colour comes before the blur sizes here and
// the passes share a byte with the flags.
void TSWFDropShadowFilter::ReadFromStream(TBitsEngine& e)
{
    DropShadowColor.SetRGBA(e.ReadRGBA());
    BlurX = e.ReadFixed();
    BlurY = e.ReadFixed();
    Angle = e.ReadFixed();
    Distance = e.ReadFixed();
    Strength = ReadStrength(e);
    const uint8_t f = e.ReadByte();
    InnerShadow = f & 0x80;
    Knockout = f & 0x40;
    CompositeSource = f & 0x20;
    // Five bits of passes: bit 0x10 belongs to the count here, while the bevel and gradient
    // filters use it for OnTop.
    Passes = f & 0x1F;
}

void TSWFDropShadowFilter::WriteToStream(TBitsEngine& e)
{
    // FlagsByte throws on too many passes, so it runs before anything is written and a failure
    // leaves no partial filter in the stream.
    const uint8_t flags = FlagsByte(InnerShadow, Knockout, CompositeSource, false, Passes, 5);
    const uint16_t strength = SingleToWord(Strength);
    e.WriteByte(FilterID);
    e.WriteRGBA(DropShadowColor.GetRGBA());
    e.WriteFixed(BlurX);
    e.WriteFixed(BlurY);
    e.WriteFixed(Angle);
    e.WriteFixed(Distance);
    e.WriteWord(strength);
    e.WriteByte(flags);
}

void TSWFGlowFilter::Assign(const TSWFFilter& source)
{
    TSWFBlurFilter::Assign(source);
    const auto& s = Same<TSWFGlowFilter>(source);
    GlowColor.Assign(s.GlowColor);
    Strength = s.Strength;
    InnerGlow = s.InnerGlow;
    Knockout = s.Knockout;
    CompositeSource = s.CompositeSource;
}

// The drop shadow layout without angle and distance; the strength follows the blur sizes directly.
void TSWFGlowFilter::ReadFromStream(TBitsEngine& e)
{
    GlowColor.SetRGBA(e.ReadRGBA());
    BlurX = e.ReadFixed();
    BlurY = e.ReadFixed();
    Strength = ReadStrength(e);
    const uint8_t f = e.ReadByte();
    InnerGlow = f & 0x80;
    Knockout = f & 0x40;
    CompositeSource = f & 0x20;
    Passes = f & 0x1F;
}

void TSWFGlowFilter::WriteToStream(TBitsEngine& e)
{
    // The pass check happens here, ahead of the first byte, with a limit of 31.
    const uint8_t flags = FlagsByte(InnerGlow, Knockout, CompositeSource, false, Passes, 5);
    const uint16_t strength = SingleToWord(Strength);
    e.WriteByte(FilterID);
    e.WriteRGBA(GlowColor.GetRGBA());
    e.WriteFixed(BlurX);
    e.WriteFixed(BlurY);
    e.WriteWord(strength);
    e.WriteByte(flags);
}

void TSWFBevelFilter::Assign(const TSWFFilter& source)
{
    TSWFBlurFilter::Assign(source);
    const auto& s = Same<TSWFBevelFilter>(source);
    ShadowColor.Assign(s.ShadowColor);
    HighlightColor.Assign(s.HighlightColor);
    Angle = s.Angle;
    Distance = s.Distance;
    Strength = s.Strength;
    InnerShadow = s.InnerShadow;
    Knockout = s.Knockout;
    CompositeSource = s.CompositeSource;
    OnTop = s.OnTop;
}

void TSWFBevelFilter::ReadFromStream(TBitsEngine& e)
{
    // The shadow colour precedes the highlight colour; the writer keeps the same order.
    ShadowColor.SetRGBA(e.ReadRGBA());
    HighlightColor.SetRGBA(e.ReadRGBA());
    BlurX = e.ReadFixed();
    BlurY = e.ReadFixed();
    Angle = e.ReadFixed();
    Distance = e.ReadFixed();
    Strength = ReadStrength(e);
    const uint8_t f = e.ReadByte();
    InnerShadow = f & 0x80;
    Knockout = f & 0x40;
    CompositeSource = f & 0x20;
    OnTop = f & 0x10;
    // Only four bits are left for the passes, since OnTop takes bit 0x10. A byte of 0x93 means an
    // inner shadow, on top, with 3 passes.
    Passes = f & 0x0F;
}

void TSWFBevelFilter::WriteToStream(TBitsEngine& e)
{
    // Four pass bits: more than 15 passes throw here, although the blur, drop shadow and glow
    // filters accept up to 31.
    const uint8_t flags = FlagsByte(InnerShadow, Knockout, CompositeSource, OnTop, Passes, 4);
    const uint16_t strength = SingleToWord(Strength);
    e.WriteByte(FilterID);
    e.WriteRGBA(ShadowColor.GetRGBA());
    e.WriteRGBA(HighlightColor.GetRGBA());
    e.WriteFixed(BlurX);
    e.WriteFixed(BlurY);
    e.WriteFixed(Angle);
    e.WriteFixed(Distance);
    e.WriteWord(strength);
    e.WriteByte(flags);
}

// The first two ratios start at the ends of the 0 to 255 range, so a gradient of two colours spans
// it without further setting.
TSWFGradientGlowFilter::TSWFGradientGlowFilter(uint8_t id) : TSWFBlurFilter(id)
{
    ratios_[0] = 0;
    ratios_[1] = 255;
}

// Indexes run from 1 to 15. A colour is created on first access, so even a lookup adds the entry;
// it lives in its own heap object, and the reference holds until Assign replaces the colours.
TSWFRGBA& TSWFGradientGlowFilter::GetGradientColor(int index)
{
    checked::InRange(index, 1, 15, "gradient colour index");
    auto& c = colors_[static_cast<size_t>(index - 1)];
    if (!c)
        c = std::make_unique<TSWFRGBA>(true);
    return *c;
}

// Returns a reference into the ratio array, so callers both read and set ratios through it. The
// index runs from 1 to 15, as for the colours.
uint8_t& TSWFGradientGlowFilter::GradientRatio(int index)
{
    checked::InRange(index, 1, 15, "gradient ratio index");
    return ratios_[static_cast<size_t>(index - 1)];
}

void TSWFGradientGlowFilter::Assign(const TSWFFilter& source)
{
    TSWFBlurFilter::Assign(source);
    const auto& s = Same<TSWFGradientGlowFilter>(source);
    NumColors = s.NumColors;
    Angle = s.Angle;
    Distance = s.Distance;
    Strength = s.Strength;
    InnerShadow = s.InnerShadow;
    Knockout = s.Knockout;
    CompositeSource = s.CompositeSource;
    OnTop = s.OnTop;
    // Deep copy: this filter gets its own colour objects, and slots the source never created stay
    // empty. References taken earlier from GetGradientColor are invalid afterwards.
    for (size_t i = 0; i < 15; ++i) {
        colors_[i].reset();
        if (s.colors_[i]) {
            colors_[i] = std::make_unique<TSWFRGBA>(true);
            colors_[i]->Assign(*s.colors_[i]);
        }
    }
    ratios_ = s.ratios_;
}

void TSWFGradientGlowFilter::ReadFromStream(TBitsEngine& e)
{
    const uint8_t n = e.ReadByte();
    // The count is checked before it is stored or used as an index, as there are just 15 slots.
    if (n < 1 || n > 15)
        throw TSWFFormatError("gradient filter with " + std::to_string(n) + " colours (1 to 15)");
    NumColors = n;
    // The colours come as one run and the ratios as another, not in pairs. Slots above n keep
    // their earlier contents, which the writer ignores because it stops at NumColors.
    for (int i = 1; i <= n; ++i)
        GetGradientColor(i).SetRGBA(e.ReadRGBA());
    for (int i = 1; i <= n; ++i)
        GradientRatio(i) = e.ReadByte();
    BlurX = e.ReadFixed();
    BlurY = e.ReadFixed();
    Angle = e.ReadFixed();
    Distance = e.ReadFixed();
    Strength = ReadStrength(e);
    const uint8_t f = e.ReadByte();
    InnerShadow = f & 0x80;
    Knockout = f & 0x40;
    CompositeSource = f & 0x20;
    OnTop = f & 0x10;
    Passes = f & 0x0F;
}

void TSWFGradientGlowFilter::WriteToStream(TBitsEngine& e)
{
    // NumColors can be set freely, so it is checked before it goes into the stream and drives the
    // loops.
    checked::InRange<int>(NumColors, 1, 15, "gradient filter colours");
    const uint8_t flags = FlagsByte(InnerShadow, Knockout, CompositeSource, OnTop, Passes, 4);
    const uint16_t strength = SingleToWord(Strength);
    e.WriteByte(FilterID);
    e.WriteByte(NumColors);
    // A colour that was never set is created by this access and written with its initial value.
    for (int i = 1; i <= NumColors; ++i)
        e.WriteRGBA(GetGradientColor(i).GetRGBA());
    for (int i = 1; i <= NumColors; ++i)
        e.WriteByte(GradientRatio(i));
    e.WriteFixed(BlurX);
    e.WriteFixed(BlurY);
    e.WriteFixed(Angle);
    e.WriteFixed(Distance);
    e.WriteWord(strength);
    e.WriteByte(flags);
}

// Grows the matrix with zeros up to the index, even when the caller only reads. Growing may move
// the storage, so a reference from an earlier call should not be kept across another one.
float& TSWFConvolutionFilter::Matrix(size_t index)
{
    if (index >= 65536)
        throw RangeError("range check error: convolution matrix index");
    if (index >= matrix_.size())
        matrix_.resize(index + 1, 0.0f);
    return matrix_[index];
}

void TSWFConvolutionFilter::Assign(const TSWFFilter& source)
{
    const auto& s = Same<TSWFConvolutionFilter>(source);
    MatrixX = s.MatrixX;
    MatrixY = s.MatrixY;
    Divisor = s.Divisor;
    Bias = s.Bias;
    DefaultColor.Assign(s.DefaultColor);
    Clamp = s.Clamp;
    PreserveAlpha = s.PreserveAlpha;
    matrix_ = s.matrix_;
}

void TSWFConvolutionFilter::ReadFromStream(TBitsEngine& e)
{
    MatrixX = e.ReadByte();
    MatrixY = e.ReadByte();
    Divisor = e.ReadFloat();
    Bias = e.ReadFloat();
    const size_t n = size_t{MatrixX} * MatrixY;
    // Checked before the matrix is allocated, so a short stream fails early. The largest size, 255
    // by 255, needs 65025 values or 260100 bytes.
    e.Stream.Require(n * 4, "a convolution matrix");
    matrix_.assign(n, 0.0f);
    for (size_t i = 0; i < n; ++i)
        matrix_[i] = e.ReadFloat();
    DefaultColor.SetRGBA(e.ReadRGBA());
    const uint8_t f = e.ReadByte();
    Clamp = f & 0x02;
    PreserveAlpha = f & 0x01;
}

void TSWFConvolutionFilter::WriteToStream(TBitsEngine& e)
{
    const size_t n = size_t{MatrixX} * MatrixY;
    // Writing takes 1 to 256 values: 16 by 16 just fits, while 17 by 16 makes 272 and throws.
    if (n == 0 || n > 256)
        throw RangeError("range check error: convolution matrix of " + std::to_string(n) + " values");
    e.WriteByte(FilterID);
    e.WriteByte(MatrixX);
    e.WriteByte(MatrixY);
    e.WriteFloat(Divisor);
    e.WriteFloat(Bias);
    // The matrix may hold fewer values than its dimensions ask for; the missing ones are written
    // as 0, and surplus ones are left out.
    for (size_t i = 0; i < n; ++i)
        e.WriteFloat(i < matrix_.size() ? matrix_[i] : 0.0f);
    e.WriteRGBA(DefaultColor.GetRGBA());
    e.WriteByte(static_cast<uint8_t>((Clamp ? 0x02 : 0) | (PreserveAlpha ? 0x01 : 0)));
}

void TSWFColorMatrixFilter::Assign(const TSWFFilter& source) { Matrix = Same<TSWFColorMatrixFilter>(source).Matrix; }

void TSWFColorMatrixFilter::ReadFromStream(TBitsEngine& e)
{
    for (float& v : Matrix)
        v = e.ReadFloat();
}

void TSWFColorMatrixFilter::WriteToStream(TBitsEngine& e)
{
    e.WriteByte(FilterID);
    for (const float v : Matrix)
        e.WriteFloat(v);
}

// An unknown id gives a null pointer instead of an exception, so the caller must test the result
// and choose the error.
std::unique_ptr<TSWFFilter> CreateFilterByID(uint8_t id)
{
    switch (id) {
    case 0: return std::make_unique<TSWFDropShadowFilter>();
    case 1: return std::make_unique<TSWFBlurFilter>();
    case 2: return std::make_unique<TSWFGlowFilter>();
    case 3: return std::make_unique<TSWFBevelFilter>();
    case 4: return std::make_unique<TSWFGradientGlowFilter>();
    case 5: return std::make_unique<TSWFConvolutionFilter>();
    case 6: return std::make_unique<TSWFColorMatrixFilter>();
    case 7: return std::make_unique<TSWFGradientBevelFilter>();
    default: return nullptr;
    }
}

// Appends a filter with its initial values and returns it for filling in. The list owns it; as it
// is a separate heap object, the reference survives later additions. An unknown id throws and
// leaves the list unchanged.
TSWFFilter& TSWFFilterList::AddFilter(uint8_t id)
{
    auto f = CreateFilterByID(id);
    if (!f)
        throw RangeError("range check error: filter id " + std::to_string(id));
    Items.push_back(std::move(f));
    return *Items.back();
}

// Clones the filters in order: a new object is created from the id and then takes over the fields
// through its own Assign. This relies on FilterID matching the object's class, or the type check
// in Same would throw.
void TSWFFilterList::Assign(const TSWFFilterList& source)
{
    Items.clear();
    for (const auto& f : source.Items)
        AddFilter(f->FilterID).Assign(*f);
}
