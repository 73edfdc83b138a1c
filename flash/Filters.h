#pragma once
// Bitmap filters of a PlaceObject3 placement: drop shadow (0), blur (1), glow
// (2), bevel (3), gradient glow (4), convolution (5), colour matrix (6) and
// gradient bevel (7). Each writes its id byte and its body; FIXED values are
// signed 16.16, strengths 8.8 (0 up to below 256), FLOAT IEEE singles.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "flash/SWFValues.h"

class TSWFFilter {
public:
    explicit TSWFFilter(uint8_t id) : FilterID(id) {}
    virtual ~TSWFFilter() = default;
    uint8_t FilterID;
    // Copies a source of the same class.
    virtual void Assign(const TSWFFilter& source) = 0;
    // Reads the body after the id byte.
    virtual void ReadFromStream(TBitsEngine& engine) = 0;
    // Writes the id byte and the body.
    virtual void WriteToStream(TBitsEngine& engine) = 0;
};

class TSWFBlurFilter : public TSWFFilter {
public:
    TSWFBlurFilter() : TSWFFilter(1) {}
    float BlurX = 0, BlurY = 0;
    uint8_t Passes = 1; // 0..31
    void Assign(const TSWFFilter& source) override;
    void ReadFromStream(TBitsEngine& engine) override;
    void WriteToStream(TBitsEngine& engine) override;

protected:
    explicit TSWFBlurFilter(uint8_t id) : TSWFFilter(id) {}
};

class TSWFDropShadowFilter : public TSWFBlurFilter {
public:
    TSWFDropShadowFilter() : TSWFBlurFilter(0) {}
    float Angle = 0, Distance = 0;
    TSWFRGBA DropShadowColor{true};
    float Strength = 1;
    bool InnerShadow = false, Knockout = false, CompositeSource = true;
    void Assign(const TSWFFilter& source) override;
    void ReadFromStream(TBitsEngine& engine) override;
    void WriteToStream(TBitsEngine& engine) override;
};

class TSWFGlowFilter : public TSWFBlurFilter {
public:
    TSWFGlowFilter() : TSWFBlurFilter(2) {}
    TSWFRGBA GlowColor{true};
    float Strength = 1;
    bool InnerGlow = false, Knockout = false, CompositeSource = true;
    void Assign(const TSWFFilter& source) override;
    void ReadFromStream(TBitsEngine& engine) override;
    void WriteToStream(TBitsEngine& engine) override;
};

class TSWFBevelFilter : public TSWFBlurFilter {
public:
    TSWFBevelFilter() : TSWFBlurFilter(3) {}
    TSWFRGBA ShadowColor{true}, HighlightColor{true};
    float Angle = 0, Distance = 0, Strength = 1;
    bool InnerShadow = false, Knockout = false, CompositeSource = true, OnTop = false;
    void Assign(const TSWFFilter& source) override;
    void ReadFromStream(TBitsEngine& engine) override;
    void WriteToStream(TBitsEngine& engine) override;
};

class TSWFGradientGlowFilter : public TSWFBlurFilter {
public:
    TSWFGradientGlowFilter() : TSWFGradientGlowFilter(4) {}
    uint8_t NumColors = 2; // 1..15
    float Angle = 0, Distance = 0, Strength = 1;
    bool InnerShadow = false, Knockout = false, CompositeSource = true, OnTop = false;
    // Stops 1..15: the colour (created on first access) and its ratio.
    TSWFRGBA& GetGradientColor(int index);
    uint8_t& GradientRatio(int index);
    void Assign(const TSWFFilter& source) override;
    void ReadFromStream(TBitsEngine& engine) override;
    void WriteToStream(TBitsEngine& engine) override;

protected:
    explicit TSWFGradientGlowFilter(uint8_t id);

private:
    std::array<std::unique_ptr<TSWFRGBA>, 15> colors_;
    std::array<uint8_t, 15> ratios_{};
};

class TSWFGradientBevelFilter : public TSWFGradientGlowFilter {
public:
    TSWFGradientBevelFilter() : TSWFGradientGlowFilter(7) {}
};

class TSWFConvolutionFilter : public TSWFFilter {
public:
    TSWFConvolutionFilter() : TSWFFilter(5) {}
    uint8_t MatrixX = 0, MatrixY = 0;
    float Divisor = 0, Bias = 0;
    TSWFRGBA DefaultColor{true};
    bool Clamp = false, PreserveAlpha = false;
    // The matrix values by index; the list grows with zeros as it is reached.
    float& Matrix(size_t index);
    void Assign(const TSWFFilter& source) override;
    void ReadFromStream(TBitsEngine& engine) override;
    // MatrixX * MatrixY of 0 or above 256 raises RangeError.
    void WriteToStream(TBitsEngine& engine) override;

private:
    std::vector<float> matrix_;
};

class TSWFColorMatrixFilter : public TSWFFilter {
public:
    TSWFColorMatrixFilter() : TSWFFilter(6) {}
    std::array<float, 20> Matrix{};
    void Assign(const TSWFFilter& source) override;
    void ReadFromStream(TBitsEngine& engine) override;
    void WriteToStream(TBitsEngine& engine) override;
};

// Owns its filters.
class TSWFFilterList {
public:
    std::vector<std::unique_ptr<TSWFFilter>> Items;
    size_t Count() const { return Items.size(); }
    TSWFFilter& operator[](size_t i) const { return *Items.at(i); }
    // A new filter of the id (0..7), appended; another id raises RangeError.
    TSWFFilter& AddFilter(uint8_t id);
    // Copies of the source's filters.
    void Assign(const TSWFFilterList& source);
};

std::unique_ptr<TSWFFilter> CreateFilterByID(uint8_t id);
