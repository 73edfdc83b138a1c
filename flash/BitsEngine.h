#pragma once
// The lowest layer of the SWF writer: TBitsEngine turns values into the bit and
// byte encodings of the SWF file format and appends them to a TByteStream, and
// reads the same encodings back.
//
// Encodings: bit fields (UB, SB, FB) most significant bit first; integers
// little-endian; FIXED is signed 16.16, FIXED8 unsigned 8.8; FLOAT an IEEE
// single. RECT, MATRIX and CXFORM(WITHALPHA) are bit-packed records that end
// on a byte boundary. Coordinates are twips (1/20 pixel) in every caller.
//
// Every value is checked against the width of its field: a value that does not
// fit raises RangeError (base/RangeError.h) and the failing write is
// not done. Reading past the end of the stream raises TSWFFormatError.
//
// The engine does not own its stream. Between calls it holds at most 7 pending
// bits of an unfinished byte; the byte writers (WriteWord, WriteDWord, ...)
// flush them first, WriteRGB and WriteRGBA expect a byte boundary.
#include <cstdint>
#include <string>

#include "base/RangeError.h"
#include "flash/ByteStream.h"

// An integer rectangle in the Windows convention.
struct TRect {
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Right = 0;
    int32_t Bottom = 0;
};

// RECT in file order; twips.
struct TSWFRectRec {
    int32_t XMin = 0;
    int32_t XMax = 0;
    int32_t YMin = 0;
    int32_t YMax = 0;
};

// MATRIX: scale and rotate terms are 16.16 fixed, the translation is twips.
// x' = ScaleX x + RotateSkew1 y + TranslateX, y' = RotateSkew0 x + ScaleY y + TranslateY.
struct TSWFMatrixRec {
    bool HasScale = false;
    bool HasRotate = false;
    int32_t ScaleX = 0;
    int32_t ScaleY = 0;
    int32_t RotateSkew1 = 0;
    int32_t RotateSkew0 = 0;
    int32_t TranslateX = 0;
    int32_t TranslateY = 0;
};

// CXFORM / CXFORMWITHALPHA: add terms -255..255, mult terms 8.8 fixed (256 = 1.0).
struct TSWFColorTransformRec {
    int16_t AddR = 0, AddG = 0, AddB = 0, AddA = 0;
    int16_t MultR = 0, MultG = 0, MultB = 0, MultA = 0;
    bool HasAddTerms = false;
    bool HasMultTerms = false;
    bool HasAlpha = false;
};

struct TSWFRGBRec {
    uint8_t R = 0, G = 0, B = 0;
};

// Packed RGBA: R in bits 0-7, G 8-15, B 16-23, A 24-31.
using TSWFRGBA32 = uint32_t;
// Packed colour in the Windows layout: R in bits 0-7, G 8-15, B 16-23.
using TSWFColor32 = uint32_t;

class TBitsEngine {
public:
    explicit TBitsEngine(TByteStream& stream) : Stream(stream) {}

    TByteStream& Stream;
    uint8_t LastByte = 0;     // pending bits, right-aligned
    uint8_t LastBitCount = 0; // 0..7

    // Writing.
    // Appends the low `bits` bits of value (0..32), most significant first.
    void WriteBits(uint32_t value, uint8_t bits);
    void WriteBits(int32_t value, uint8_t bits) { WriteBits(static_cast<uint32_t>(value), bits); }
    // A signed field SB[bits]: the value must fit the field (RangeError otherwise).
    void WriteSBits(int32_t value, uint8_t bits);
    // An unsigned field UB[bits] whose value must fit the field.
    void WriteUBits(uint32_t value, uint8_t bits);
    void WriteBit(bool flag) { WriteBits(flag ? 1u : 0u, 1); }
    // With write: pads the pending bits with zeros to a byte and writes it;
    // without: drops them.
    void FlushLastByte(bool write = true);
    // At a byte boundary straight to the stream, else continuing the bit stream.
    void WriteByte(uint8_t value);
    void WriteWord(uint16_t value);
    void WriteDWord(uint32_t value);
    void WriteDWord(int32_t value) { WriteDWord(static_cast<uint32_t>(value)); }
    void WriteFixed(float value);  // signed 16.16
    void WriteFloat(float value);  // IEEE single
    void WriteDouble(double value); // IEEE double, little-endian
    void WriteRGB(const TSWFRGBRec& color);
    void WriteRGBA(TSWFRGBA32 color);
    void WriteRect(const TSWFRectRec& rect);
    void WriteSWFRect(const TRect& rect);
    void WriteMatrix(const TSWFMatrixRec& matrix);
    void WriteColorTransform(const TSWFColorTransformRec& transform);
    // The bytes of s (Windows-1252; converted to UTF-8 first when utf8), then a
    // 0 byte when nullTerminated.
    void WriteString(const std::string& s, bool nullTerminated = true, bool utf8 = false);
    void WriteBytes(const void* data, size_t count);

    // Reading. The bit readers take bits from LastByte, refilling it from the
    // stream; the byte readers ignore pending bits (drop them first with
    // FlushLastByte(false)).
    uint32_t ReadBits(uint8_t bits);
    int32_t ReadSBits(uint8_t bits);
    bool ReadBit() { return ReadBits(1) != 0; }
    uint8_t ReadByte();
    uint16_t ReadWord();
    uint32_t ReadDWord();
    float ReadFixed();
    float ReadFloat();
    double ReadDouble();
    // Bytes up to and without a 0 byte; running out of data before it throws.
    std::string ReadString();
    // len bytes (0..255); the string ends at the first 0 among them.
    std::string ReadFixedString(uint32_t len);
    TRect ReadRect();
    TSWFRectRec ReadRectRec();
    TSWFRGBRec ReadRGB();
    TSWFRGBA32 ReadRGBA();
    TSWFMatrixRec ReadMatrix();
    TSWFColorTransformRec ReadColorTransform(bool withAlpha);
};

// Bits needed for v: 0 for 0, else the smallest n with v < 2^n; v < 2^31.
uint8_t GetBitsCount(uint32_t v);
// 0 for 0, else the bit count of |v| plus extra (the sign bit: every caller passes 1).
uint8_t GetSignedBitsCount(int32_t v, uint8_t extra = 1);
// The largest absolute value; the smallest int32 has none (RangeError).
int32_t MaxAbs(int32_t a, int32_t b);
int32_t MaxAbs(int32_t a, int32_t b, int32_t c, int32_t d);
// Whether bit bitNumber - 1 of v is set (bits counted from 1).
bool IsBitSet(uint16_t v, uint8_t bitNumber);
// Trunc(x * 65536), checked to int32.
int32_t SingleToFixed(float x);
float FixedToSingle(int32_t v);
// The 8.8 word: Trunc(x) * 256 + Round(Frac(x) * 256), checked to 0..65535.
uint16_t SingleToWord(float x);
float WordToSingle(uint16_t w);
TSWFRectRec NormalizeSWFRect(const TRect& r);
TSWFRGBRec MakeSWFRGBRec(uint8_t r, uint8_t g, uint8_t b);
TSWFRGBA32 MakeSWFRGBA(uint8_t r, uint8_t g, uint8_t b, uint8_t a);
TSWFRGBRec ColorToSWFRGBRec(TSWFColor32 c);
TSWFMatrixRec MakeSWFMatrixRec(bool hasScale, bool hasRotate, int32_t scaleX, int32_t scaleY,
                               int32_t rotateSkew1, int32_t rotateSkew0, int32_t translateX,
                               int32_t translateY);
