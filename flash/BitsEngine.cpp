/*
 * Packs values into bit fields and little-endian bytes on a TByteStream and unpacks them again.
 * LastByte and LastBitCount carry the unfinished byte from one call to the next, for writing and
 * reading alike, so one engine must finish or flush one direction before it starts the other. The
 * record writers compute a shared field width, write it as a count, write the terms at that width
 * and then flush; the record readers mirror those steps. The free functions supply the widths, the
 * fixed-point conversions and the colour and rectangle layouts.
 */
#include "flash/BitsEngine.h"

#include <cmath>
#include <cstring>

#include "base/Win1252.h"

namespace {

// Does not return, so code after a failed check can rely on the condition it tested.
[[noreturn]] void FieldError(const char* what)
{
    throw RangeError(std::string("range check error: ") + what);
}

uint32_t LowBits(uint32_t value, uint8_t bits)
{
    // The 32-bit case is separate because shifting a 32-bit value by 32 is undefined. The mask
    // matters for negative values, whose high one bits would otherwise overwrite the pending bits
    // in the accumulator.
    return bits >= 32 ? value : value & ((1u << bits) - 1u);
}

} // namespace

void TBitsEngine::WriteBits(uint32_t value, uint8_t bits)
{
    if (bits > 32)
        FieldError("bit field wider than 32 bits");
    if (bits == 0)
        return;
    // Up to 7 pending bits and 32 new ones fit one 64-bit accumulator; full bytes
    // leave it from the most significant end.
    uint64_t acc = (static_cast<uint64_t>(LastByte) << bits) | LowBits(value, bits);
    // Example: with 101 pending, writing 3 in 7 bits makes acc 1010000011 and total 10. The loop
    // emits 10100000 (0xA0), and the last two bits, 11, stay pending.
    unsigned total = LastBitCount + bits;
    uint8_t out[5];
    size_t n = 0;
    while (total >= 8) {
        total -= 8;
        out[n++] = static_cast<uint8_t>(acc >> total);
    }
    // When no byte was completed n is 0, and the stream ignores the call. The pending state is
    // updated only after the stream has taken the bytes.
    Stream.Write(out, n);
    LastByte = static_cast<uint8_t>(acc & ((1u << total) - 1u));
    LastBitCount = static_cast<uint8_t>(total);
}

void TBitsEngine::WriteSBits(int32_t value, uint8_t bits)
{
    if (bits > 32)
        FieldError("bit field wider than 32 bits");
    // A two's complement field of 5 bits holds -16..15, and one of 0 bits holds only 0. The limits
    // are computed in 64 bits so that the shift and the negation cannot overflow.
    const bool fits = bits == 0    ? value == 0
                      : bits >= 32 ? true
                                   : (value >= -(int64_t{1} << (bits - 1)) && value < (int64_t{1} << (bits - 1)));
    if (!fits)
        FieldError("signed bit field too narrow for its value");
    WriteBits(static_cast<uint32_t>(value), bits);
}

void TBitsEngine::WriteUBits(uint32_t value, uint8_t bits)
{
    // Widening to 64 bits keeps the shift defined. With bits 0 only the value 0 passes.
    if (bits > 32 || (bits < 32 && (static_cast<uint64_t>(value) >> bits) != 0))
        FieldError("unsigned bit field too narrow for its value");
    WriteBits(value, bits);
}

void TBitsEngine::FlushLastByte(bool write)
{
    if (LastBitCount > 0 && write) {
        // Pending bits are right-aligned, while the stream fills bytes from the top, so 101
        // becomes 10100000.
        const uint8_t b = static_cast<uint8_t>(LastByte << (8 - LastBitCount));
        Stream.Write(&b, 1);
    }
    // Cleared in both modes. The record readers pass false to discard the padding left in a
    // record's last byte.
    LastByte = 0;
    LastBitCount = 0;
}

void TBitsEngine::WriteByte(uint8_t value)
{
    // Off a boundary the value is split over two stream bytes, and the number of pending bits
    // stays the same.
    if (LastBitCount == 0)
        Stream.Write(&value, 1);
    else
        WriteBits(static_cast<uint32_t>(value), 8);
}

void TBitsEngine::WriteWord(uint16_t value)
{
    FlushLastByte(true);
    const uint8_t b[2] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)};
    Stream.Write(b, 2);
}

void TBitsEngine::WriteDWord(uint32_t value)
{
    FlushLastByte(true);
    const uint8_t b[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                          static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
    Stream.Write(b, 4);
}

// The conversion runs before WriteDWord flushes, so an out-of-range value leaves even the pending
// bits untouched.
void TBitsEngine::WriteFixed(float value) { WriteDWord(SingleToFixed(value)); }

void TBitsEngine::WriteFloat(float value)
{
    uint32_t bits;
    // Copies the bit pattern without converting the number. WriteDWord then fixes the byte order
    // by shifting, whatever the order of the host.
    std::memcpy(&bits, &value, 4);
    WriteDWord(bits);
}

void TBitsEngine::WriteDouble(double value)
{
    uint64_t bits;
    std::memcpy(&bits, &value, 8);
    // Low half first: 1.0 is 0x3FF0000000000000, so a zero double word precedes 0x3FF00000.
    WriteDWord(static_cast<uint32_t>(bits));
    WriteDWord(static_cast<uint32_t>(bits >> 32));
}

void TBitsEngine::WriteRGB(const TSWFRGBRec& color)
{
    const uint8_t b[3] = {color.R, color.G, color.B};
    // Bypasses the pending bits; any left over would come out after the colour instead of before
    // it.
    Stream.Write(b, 3);
}

void TBitsEngine::WriteRGBA(TSWFRGBA32 color)
{
    const uint8_t b[4] = {static_cast<uint8_t>(color), static_cast<uint8_t>(color >> 8),
                          static_cast<uint8_t>(color >> 16), static_cast<uint8_t>(color >> 24)};
    Stream.Write(b, 4);
}

void TBitsEngine::WriteRect(const TSWFRectRec& rect)
{
    // One width serves all four edges, set by the largest magnitude. Edges -100, 200, 0 and 50
    // give 8 bits for 200 plus a sign bit, so n is 9. If all are 0, n is 0 and the edges take no
    // bits at all.
    const uint8_t n = GetSignedBitsCount(MaxAbs(rect.XMin, rect.XMax, rect.YMin, rect.YMax), 1);
    // The count itself is stored in 5 bits, which hold at most 31. Checking here means a failure
    // writes nothing.
    if (n > 31)
        FieldError("RECT coordinate beyond 2^30");
    WriteBits(static_cast<uint32_t>(n), 5);
    WriteSBits(rect.XMin, n);
    WriteSBits(rect.XMax, n);
    WriteSBits(rect.YMin, n);
    WriteSBits(rect.YMax, n);
    FlushLastByte(true);
}

// Swapped edges are put in order first, so XMin <= XMax and YMin <= YMax in the output.
void TBitsEngine::WriteSWFRect(const TRect& rect) { WriteRect(NormalizeSWFRect(rect)); }

void TBitsEngine::WriteMatrix(const TSWFMatrixRec& m)
{
    // Every bit count is worked out before the first bit is written, so that a
    // value that does not fit leaves nothing half-written behind.
    const uint8_t ns = m.HasScale ? GetSignedBitsCount(MaxAbs(m.ScaleX, m.ScaleY), 1) : 0;
    const uint8_t nr = m.HasRotate ? GetSignedBitsCount(MaxAbs(m.RotateSkew0, m.RotateSkew1), 1) : 0;
    const uint8_t nt = GetSignedBitsCount(MaxAbs(m.TranslateX, m.TranslateY), 1);
    // Each count must fit its own 5-bit field. At 31 bits a term's magnitude stays below 2^30,
    // which for the 16.16 terms means below 16384.0.
    if (ns > 31 || nr > 31 || nt > 31)
        FieldError("MATRIX term too large");
    WriteBit(m.HasScale);
    if (m.HasScale) {
        WriteBits(static_cast<uint32_t>(ns), 5);
        WriteSBits(m.ScaleX, ns);
        WriteSBits(m.ScaleY, ns);
    }
    WriteBit(m.HasRotate);
    if (m.HasRotate) {
        WriteBits(static_cast<uint32_t>(nr), 5);
        // RotateSkew0 goes first, the reverse of the order in TSWFMatrixRec; ReadMatrix depends on
        // the same order.
        WriteSBits(m.RotateSkew0, nr);
        WriteSBits(m.RotateSkew1, nr);
    }
    WriteBits(static_cast<uint32_t>(nt), 5);
    WriteSBits(m.TranslateX, nt);
    WriteSBits(m.TranslateY, nt);
    FlushLastByte(true);
}

void TBitsEngine::WriteColorTransform(const TSWFColorTransformRec& t)
{
    // Add and mult terms share one width. An add term of -255 needs 9 bits and a mult term of 256
    // needs 10, so all are written in 10. Alpha counts towards the width only when it will be
    // written.
    uint8_t nAdd = 0, nMult = 0;
    if (t.HasAddTerms)
        nAdd = GetSignedBitsCount(t.HasAlpha ? MaxAbs(t.AddR, t.AddG, t.AddB, t.AddA)
                                             : MaxAbs(MaxAbs(t.AddR, t.AddG), t.AddB),
                                  1);
    if (t.HasMultTerms)
        nMult = GetSignedBitsCount(t.HasAlpha ? MaxAbs(t.MultR, t.MultG, t.MultB, t.MultA)
                                              : MaxAbs(MaxAbs(t.MultR, t.MultG), t.MultB),
                                   1);
    const uint8_t n = nAdd > nMult ? nAdd : nMult;
    // The width is stored in 4 bits, so 15 is the largest possible and magnitudes stay below 2^14.
    if (n > 15)
        FieldError("colour transform term too large");
    WriteBit(t.HasAddTerms);
    WriteBit(t.HasMultTerms);
    if (t.HasAddTerms || t.HasMultTerms) {
        WriteBits(static_cast<uint32_t>(n), 4);
        // Mult terms precede add terms although their flags come in the opposite order.
        if (t.HasMultTerms) {
            WriteSBits(t.MultR, n);
            WriteSBits(t.MultG, n);
            WriteSBits(t.MultB, n);
            if (t.HasAlpha)
                WriteSBits(t.MultA, n);
        }
        if (t.HasAddTerms) {
            WriteSBits(t.AddR, n);
            WriteSBits(t.AddG, n);
            WriteSBits(t.AddB, n);
            if (t.HasAlpha)
                WriteSBits(t.AddA, n);
        }
    }
    FlushLastByte(true);
}

void TBitsEngine::WriteString(const std::string& s, bool nullTerminated, bool utf8)
{
    // The conversion can lengthen the text, so the sizes below come from the converted copy.
    const std::string bytes = utf8 ? win1252::ToUtf8(s) : s;
    if (LastBitCount == 0)
        Stream.Write(bytes.data(), bytes.size());
    else
        for (const char c : bytes)
            WriteByte(static_cast<uint8_t>(c));
    // A 0 inside s is written like any other byte, and ReadString would end the string there.
    if (nullTerminated)
        WriteByte(0);
}

void TBitsEngine::WriteBytes(const void* data, size_t count)
{
    // A block copy is possible only on a byte boundary; otherwise each byte is merged with the
    // pending bits.
    if (LastBitCount == 0) {
        Stream.Write(data, count);
        return;
    }
    const auto* p = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < count; ++i)
        WriteByte(p[i]);
}

uint32_t TBitsEngine::ReadBits(uint8_t bits)
{
    if (bits > 32)
        FieldError("bit field wider than 32 bits");
    uint64_t result = 0;
    unsigned want = bits;
    while (want > 0) {
        // Refills only when a bit is really needed, so no byte beyond the field is consumed.
        // LastBitCount is 8 just until the bits below are taken.
        if (LastBitCount == 0) {
            Stream.Require(1, "a bit field");
            LastByte = Stream.ReadByte();
            LastBitCount = 8;
        }
        const unsigned take = want < LastBitCount ? want : LastBitCount;
        const unsigned shift = LastBitCount - take;
        // Example: with 11 pending, a 5-bit read takes those two, loads 0xA0 and takes its top
        // three bits, 101, giving 11101 = 29. Five zero bits stay pending.
        result = (result << take) | ((LastByte >> shift) & ((1u << take) - 1u));
        LastBitCount = static_cast<uint8_t>(shift);
        LastByte = static_cast<uint8_t>(LastByte & ((1u << shift) - 1u));
        want -= take;
    }
    return static_cast<uint32_t>(result);
}

int32_t TBitsEngine::ReadSBits(uint8_t bits)
{
    const uint32_t v = ReadBits(bits);
    // Width 0 has no sign bit to shift to, and width 32 already fills the result.
    if (bits == 0 || bits >= 32)
        return static_cast<int32_t>(v);
    const uint32_t sign = 1u << (bits - 1);
    // Sign extension: for 5 bits and v = 29, sign is 16, 29 ^ 16 = 13 and 13 - 16 = -3. With the
    // sign bit clear, the two steps cancel out.
    return static_cast<int32_t>((v ^ sign) - sign);
}

uint8_t TBitsEngine::ReadByte()
{
    // Checked here as well as in the stream, so that the error message names the kind of value.
    Stream.Require(1, "a byte");
    return Stream.ReadByte();
}

uint16_t TBitsEngine::ReadWord()
{
    uint8_t b[2];
    Stream.Require(2, "a word");
    Stream.Read(b, 2);
    return static_cast<uint16_t>(b[0] | (b[1] << 8));
}

uint32_t TBitsEngine::ReadDWord()
{
    uint8_t b[4];
    Stream.Require(4, "a double word");
    Stream.Read(b, 4);
    // Each byte is widened to unsigned before shifting; as a plain int, a high byte of 0x80 or
    // more would shift into the sign bit.
    return uint32_t{b[0]} | (uint32_t{b[1]} << 8) | (uint32_t{b[2]} << 16) | (uint32_t{b[3]} << 24);
}

float TBitsEngine::ReadFixed() { return FixedToSingle(static_cast<int32_t>(ReadDWord())); }

float TBitsEngine::ReadFloat()
{
    const uint32_t bits = ReadDWord();
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

double TBitsEngine::ReadDouble()
{
    // Separate statements fix the order of the two reads; within one expression it would be
    // unspecified.
    const uint64_t lo = ReadDWord();
    const uint64_t hi = ReadDWord();
    const uint64_t bits = lo | (hi << 32);
    double d;
    std::memcpy(&d, &bits, 8);
    return d;
}

std::string TBitsEngine::ReadString()
{
    std::string s;
    for (;;) {
        // Tested for each byte, since the length is unknown until the 0 turns up.
        if (Stream.Remaining() == 0)
            throw TSWFFormatError("SWF data ends inside a string at offset " +
                                  std::to_string(Stream.Position()));
        const uint8_t b = Stream.ReadByte();
        if (b == 0)
            return s;
        s.push_back(static_cast<char>(b));
    }
}

std::string TBitsEngine::ReadFixedString(uint32_t len)
{
    // The limit is applied before the buffer is allocated.
    if (len > 255)
        FieldError("fixed string longer than 255 bytes");
    std::string s(len, '\0');
    Stream.Require(len, "a fixed string");
    Stream.Read(s.data(), len);
    // The cut shortens only the result: the stream has already moved on by the full len bytes.
    const size_t z = s.find('\0');
    if (z != std::string::npos)
        s.resize(z);
    return s;
}

TSWFRectRec TBitsEngine::ReadRectRec()
{
    const uint8_t n = static_cast<uint8_t>(ReadBits(5));
    TSWFRectRec r;
    r.XMin = ReadSBits(n);
    r.XMax = ReadSBits(n);
    r.YMin = ReadSBits(n);
    r.YMax = ReadSBits(n);
    // Drops the padding so that the next record starts on a fresh byte.
    FlushLastByte(false);
    return r;
}

TRect TBitsEngine::ReadRect()
{
    const TSWFRectRec r = ReadRectRec();
    // TRect lists left, top, right, bottom, so the middle two values change places. The edges are
    // not sorted.
    return TRect{r.XMin, r.YMin, r.XMax, r.YMax};
}

TSWFRGBRec TBitsEngine::ReadRGB()
{
    uint8_t b[3];
    Stream.Require(3, "an RGB colour");
    Stream.Read(b, 3);
    return TSWFRGBRec{b[0], b[1], b[2]};
}

// A little-endian double word puts the first byte, R, into bits 0-7, just as the packed layout
// wants.
TSWFRGBA32 TBitsEngine::ReadRGBA() { return ReadDWord(); }

TSWFMatrixRec TBitsEngine::ReadMatrix()
{
    TSWFMatrixRec m;
    // Terms whose flag is clear keep their default 0, so callers must look at HasScale before
    // using the scale.
    m.HasScale = ReadBit();
    if (m.HasScale) {
        const uint8_t n = static_cast<uint8_t>(ReadBits(5));
        m.ScaleX = ReadSBits(n);
        m.ScaleY = ReadSBits(n);
    }
    m.HasRotate = ReadBit();
    if (m.HasRotate) {
        const uint8_t n = static_cast<uint8_t>(ReadBits(5));
        m.RotateSkew0 = ReadSBits(n);
        m.RotateSkew1 = ReadSBits(n);
    }
    const uint8_t n = static_cast<uint8_t>(ReadBits(5));
    m.TranslateX = ReadSBits(n);
    m.TranslateY = ReadSBits(n);
    FlushLastByte(false);
    return m;
}

TSWFColorTransformRec TBitsEngine::ReadColorTransform(bool withAlpha)
{
    TSWFColorTransformRec t;
    t.HasAlpha = withAlpha;
    t.HasAddTerms = ReadBit();
    t.HasMultTerms = ReadBit();
    // Read even if both flags are clear, when WriteColorTransform stores no count. From a byte
    // boundary the 2 + 4 bits stay inside the same padded byte, which the flush discards.
    const uint8_t n = static_cast<uint8_t>(ReadBits(4));
    // n is at most 15, so the cast to int16 loses nothing.
    auto term = [&] { return static_cast<int16_t>(ReadSBits(n)); };
    if (t.HasMultTerms) {
        t.MultR = term();
        t.MultG = term();
        t.MultB = term();
        if (withAlpha)
            t.MultA = term();
    }
    if (t.HasAddTerms) {
        t.AddR = term();
        t.AddG = term();
        t.AddB = term();
        if (withAlpha)
            t.AddA = term();
    }
    FlushLastByte(false);
    return t;
}

uint8_t GetBitsCount(uint32_t v)
{
    if (v >= (1u << 31))
        FieldError("bit count of a value of 2^31 or more");
    uint8_t n = 0;
    while (v != 0) {
        ++n;
        v >>= 1;
    }
    return n;
}

uint8_t GetSignedBitsCount(int32_t v, uint8_t extra)
{
    if (v == 0)
        return 0;
    // Its magnitude, 2^31, does not fit an int32, so negating it would overflow.
    if (v == INT32_MIN)
        throw RangeError("overflow: absolute value of the smallest int32");
    // 5 needs 3 bits plus the sign, so 4. -4 also gives 4 although 3 bits could hold it, because
    // the count is taken from the magnitude.
    return static_cast<uint8_t>(GetBitsCount(static_cast<uint32_t>(v < 0 ? -v : v)) + extra);
}

int32_t MaxAbs(int32_t a, int32_t b)
{
    if (a == INT32_MIN || b == INT32_MIN)
        throw RangeError("overflow: absolute value of the smallest int32");
    a = a < 0 ? -a : a;
    b = b < 0 ? -b : b;
    return a > b ? a : b;
}

int32_t MaxAbs(int32_t a, int32_t b, int32_t c, int32_t d) { return MaxAbs(MaxAbs(a, b), MaxAbs(c, d)); }

bool IsBitSet(uint16_t v, uint8_t bitNumber)
{
    if (bitNumber < 1 || bitNumber > 16)
        FieldError("bit number");
    return (v >> (bitNumber - 1)) & 1u;
}

int32_t SingleToFixed(float x)
{
    // Truncates towards zero: 1.5 gives 98304 and -0.5 gives -32768.
    return checked::FromDouble<int32_t>(std::trunc(static_cast<double>(x) * 65536.0), "16.16 fixed");
}

// 98304 gives 1.5. A float holds 24 significant bits, so large values can lose their lowest
// fraction bits.
float FixedToSingle(int32_t v) { return static_cast<float>(static_cast<double>(v) / 65536.0); }

uint16_t SingleToWord(float x)
{
    const double d = static_cast<double>(x);
    const double whole = std::trunc(d);
    // A fraction that rounds up to 256 carries into the whole part: 1.999 gives 256 + 256 = 512,
    // which is 2.0. The product is formed in 64 bits so that a large whole part reaches the range
    // check without overflowing.
    const int64_t w = static_cast<int64_t>(checked::FromDouble<int32_t>(whole, "8.8 fixed")) * 256 +
                      checked::FromDouble<int32_t>(std::nearbyint((d - whole) * 256.0), "8.8 fixed");
    if (w < 0 || w > 65535)
        FieldError("8.8 fixed");
    return static_cast<uint16_t>(w);
}

// The high byte is the whole part: 384 gives 1 + 128 / 256 = 1.5.
float WordToSingle(uint16_t w) { return static_cast<float>((w >> 8) + (w & 0xFF) / 256.0); }

TSWFRectRec NormalizeSWFRect(const TRect& r)
{
    TSWFRectRec out;
    // Each axis is sorted on its own; equal edges give a zero extent.
    out.XMin = r.Left < r.Right ? r.Left : r.Right;
    out.XMax = r.Left < r.Right ? r.Right : r.Left;
    out.YMin = r.Top < r.Bottom ? r.Top : r.Bottom;
    out.YMax = r.Top < r.Bottom ? r.Bottom : r.Top;
    return out;
}

TSWFRGBRec MakeSWFRGBRec(uint8_t r, uint8_t g, uint8_t b) { return TSWFRGBRec{r, g, b}; }

TSWFRGBA32 MakeSWFRGBA(uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    // 0x11, 0x22, 0x33, 0xFF pack to 0xFF332211, which WriteRGBA emits as 11 22 33 FF.
    return uint32_t{r} | (uint32_t{g} << 8) | (uint32_t{b} << 16) | (uint32_t{a} << 24);
}

TSWFRGBRec ColorToSWFRGBRec(TSWFColor32 c)
{
    return TSWFRGBRec{static_cast<uint8_t>(c), static_cast<uint8_t>(c >> 8), static_cast<uint8_t>(c >> 16)};
}

TSWFMatrixRec MakeSWFMatrixRec(bool hasScale, bool hasRotate, int32_t scaleX, int32_t scaleY,
                               int32_t rotateSkew1, int32_t rotateSkew0, int32_t translateX,
                               int32_t translateY)
{
    // Initialised by position, so rotateSkew1 must stay ahead of rotateSkew0 as in the struct.
    return TSWFMatrixRec{hasScale, hasRotate, scaleX, scaleY, rotateSkew1, rotateSkew0, translateX, translateY};
}
