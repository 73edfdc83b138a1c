#pragma once
// Editable forms of the small value structures of a SWF movie: rectangle
// (kept normalised), RGB and RGBA colour, colour transform (terms limited
// silently to their ranges) and matrix. The bit writer encodes them through
// their value records (flash/BitsEngine.h). All coordinates are twips.
#include <cstdint>

#include "flash/BitsEngine.h"

class TSWFRect {
public:
    int32_t XMax = 0;
    int32_t XMin = 0;
    int32_t YMax = 0;
    int32_t YMin = 0;

    // XMin = Left, XMax = Right, YMin = Top, YMax = Bottom, then normalised.
    void SetRect(const TRect& r);
    void SetRec(const TSWFRectRec& r);
    TRect GetRect() const;
    TSWFRectRec GetRec() const;
    // Swaps min and max where max is below min: bit 1 the X axis, bit 2 the Y axis.
    void Normalize(uint8_t axes = 3);
    void Assign(const TSWFRect& source) { SetRec(source.GetRec()); }
};

class TSWFRGB {
public:
    virtual ~TSWFRGB() = default;
    uint8_t B = 0;
    uint8_t G = 0;
    uint8_t R = 0;

    TSWFRGBRec GetRGB() const { return TSWFRGBRec{R, G, B}; }
    virtual void SetRGB(const TSWFRGBRec& color);
    virtual void Assign(const TSWFRGB& source);
};

class TSWFRGBA : public TSWFRGB {
public:
    // Black; with or without alpha.
    explicit TSWFRGBA(bool hasAlpha = false) { SetHasAlpha(hasAlpha); }
    uint8_t A = 255;       // 255 = opaque
    bool HasAlpha = false; // whether the colour is written with its alpha byte

    // Also sets alpha 255.
    void SetRGB(const TSWFRGBRec& color) override;
    void Assign(const TSWFRGB& source) override;
    // A value other than 255 turns HasAlpha on; 255 leaves it as it is.
    void SetA(uint8_t alpha);
    // Off also makes the colour opaque.
    void SetHasAlpha(bool value);
    TSWFRGBA32 GetRGBA() const { return MakeSWFRGBA(R, G, B, A); }
    void SetRGBA(TSWFRGBA32 color);
};

class TSWFColorTransform {
public:
    int32_t AddA = 0, AddB = 0, AddG = 0, AddR = 0; // -255..255
    bool HasAddTerms = false;
    bool HasAlpha = false;
    bool HasMultTerms = false;
    int32_t MultA = 0, MultB = 0, MultG = 0, MultR = 0; // 0..256, 8.8 fixed (256 = 1.0)

    // Each turns its group on and limits the term to its range.
    void SetAddRed(int32_t v);
    void SetAddGreen(int32_t v);
    void SetAddBlue(int32_t v);
    void SetAddAlpha(int32_t v); // also turns HasAlpha on
    void SetMultRed(int32_t v);
    void SetMultGreen(int32_t v);
    void SetMultBlue(int32_t v);
    void SetMultAlpha(int32_t v); // also turns HasAlpha on
    // Terms of a group that is off are 0 in the record.
    TSWFColorTransformRec GetRec() const;
    void SetRec(const TSWFColorTransformRec& r);
};

class TSWFMatrix {
public:
    bool HasScale = false;
    bool HasRotate = false;
    int32_t ScaleX = 0, ScaleY = 0;           // 16.16 fixed
    int32_t RotateSkew1 = 0, RotateSkew0 = 0; // 16.16 fixed
    int32_t TranslateX = 0, TranslateY = 0;   // twips

    // The fixed-point setters raise RangeError for magnitudes of 32768 and more.
    void SetScaleX(float v);
    void SetScaleY(float v);
    void SetScale(float x, float y);
    void SetRotateSkew0(float v);
    void SetRotateSkew1(float v);
    float GetScaleX() const { return FixedToSingle(ScaleX); }
    float GetScaleY() const { return FixedToSingle(ScaleY); }
    float GetRotateSkew0() const { return FixedToSingle(RotateSkew0); }
    float GetRotateSkew1() const { return FixedToSingle(RotateSkew1); }
    void SetTranslate(int32_t x, int32_t y);
    // Rotates by angle degrees: multiplies from the left by (c, s; -s, c); the
    // translation stays. Both HasScale and HasRotate are on afterwards.
    void SetRotate(float angle);
    TSWFMatrixRec GetRec() const;
    void SetRec(const TSWFMatrixRec& r);
    void Assign(const TSWFMatrix& source) { SetRec(source.GetRec()); }
};
