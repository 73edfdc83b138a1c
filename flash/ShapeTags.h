#pragma once
// Shape definitions: line styles (LINESTYLE, and LINESTYLE2 of DefineShape4),
// fill styles (solid, linear and radial gradient, focal gradient, bitmap), the
// four shape records (end, style change, straight edge, curved edge) and the
// DefineShape tags that hold them: DefineShape (2), DefineShape3 (32, or 22 =
// DefineShape2 when no colour is translucent and HasAlpha is off) and
// DefineShape4 (83). Coordinates are twips; style indexes are 1-based, 0 none.
//
// Style arrays are counted by a byte below 255, else 0xFF and a word (65536
// styles and more raise RangeError). Edge deltas stay within -65535..65535, so
// that their bit count fits its four-bit field; larger ones raise RangeError.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "flash/SWFObject.h"
#include "flash/SWFValues.h"

class TSWFFillStyle {
public:
    explicit TSWFFillStyle(uint8_t type) : FillStyleType(type) {}
    virtual ~TSWFFillStyle() = default;
    bool HasAlpha = false; // set by the shape that writes or reads the style
    uint8_t FillStyleType;
    virtual void Assign(const TSWFFillStyle& source) { HasAlpha = source.HasAlpha; }
    // Reads the body after the type byte.
    virtual void ReadFromStream(TBitsEngine& engine) = 0;
    // Writes the type byte and the body.
    virtual void WriteToStream(TBitsEngine& engine) = 0;
};

class TSWFColorFill : public TSWFFillStyle {
public:
    TSWFColorFill() : TSWFFillStyle(0x00) {}
    TSWFRGBA Color;
    void Assign(const TSWFFillStyle& source) override;
    void ReadFromStream(TBitsEngine& engine) override;
    void WriteToStream(TBitsEngine& engine) override;
};

class TSWFBaseGradientFill : public TSWFFillStyle {
public:
    explicit TSWFBaseGradientFill(uint8_t type);
    uint8_t Count = 2;             // stops in use, 1..15
    uint8_t InterpolationMode = 0; // 0..1
    uint8_t SpreadMode = 0;        // 0..2
    // Stop 1..15: its colour (created on first access) and ratio.
    TSWFRGBA& GradientColor(int index);
    uint8_t& GradientRatio(int index);
    // The packed RGBA colour and the ratio of a stop.
    std::pair<TSWFRGBA32, uint8_t> GetGradient(int index);
    void Assign(const TSWFFillStyle& source) override;

protected:
    void ReadGradient(TBitsEngine& engine);
    void WriteGradient(TBitsEngine& engine);

private:
    std::array<std::unique_ptr<TSWFRGBA>, 15> colors_;
    std::array<uint8_t, 15> ratios_{};
};

class TSWFGradientFill : public TSWFBaseGradientFill {
public:
    // 0x10 linear, 0x12 radial.
    explicit TSWFGradientFill(uint8_t type = 0x10) : TSWFBaseGradientFill(type) {}
    TSWFMatrix Matrix;
    void Assign(const TSWFFillStyle& source) override;
    void ReadFromStream(TBitsEngine& engine) override;
    void WriteToStream(TBitsEngine& engine) override;
};

class TSWFFocalGradientFill : public TSWFGradientFill {
public:
    TSWFFocalGradientFill() : TSWFGradientFill(0x13) {}
    int16_t FocalPoint = 0; // the focal point times 255, -255..255
    // Times 255, rounded, limited to -255..255.
    void SetFocalPoint(float value);
    float GetFocalPoint() const;
    void Assign(const TSWFFillStyle& source) override;
    void ReadFromStream(TBitsEngine& engine) override;
    void WriteToStream(TBitsEngine& engine) override;
};

class TSWFImageFill : public TSWFFillStyle {
public:
    // 0x40 repeating, 0x41 clipped, 0x42 and 0x43 the same without smoothing.
    explicit TSWFImageFill(uint8_t type = 0x41) : TSWFFillStyle(type) {}
    uint16_t BitmapId = 0;
    TSWFMatrix Matrix;
    void Assign(const TSWFFillStyle& source) override;
    void ReadFromStream(TBitsEngine& engine) override;
    void WriteToStream(TBitsEngine& engine) override;
};

// A new fill of the type; null for a type outside the table.
std::unique_ptr<TSWFFillStyle> CreateFillStyle(uint8_t type);

class TSWFLineStyle {
public:
    virtual ~TSWFLineStyle() = default;
    TSWFRGBA Color;     // written as RGBA when it has alpha, else RGB
    uint16_t Width = 0; // twips
    virtual void Assign(const TSWFLineStyle& source);
    virtual void ReadFromStream(TBitsEngine& engine);
    virtual void WriteToStream(TBitsEngine& engine);
    virtual std::unique_ptr<TSWFLineStyle> Clone() const;
};

class TSWFLineStyle2 : public TSWFLineStyle {
public:
    TSWFLineStyle2() { Color.SetHasAlpha(true); }
    bool HasFillFlag = false;
    uint8_t StartCapStyle = 0; // 0..3
    uint8_t JoinStyle = 0;     // 0..3; 2 = miter, with MiterLimitFactor
    bool NoClose = false, NoHScaleFlag = false, NoVScaleFlag = false, PixelHintingFlag = false;
    uint8_t EndCapStyle = 0; // 0..3
    std::unique_ptr<TSWFFillStyle> FillType;
    float MiterLimitFactor = 0;
    // type below 0: the current fill; else the current fill when it has that
    // type, or a new fill of the type in its place.
    TSWFFillStyle* GetFill(int type);
    void Assign(const TSWFLineStyle& source) override;
    void ReadFromStream(TBitsEngine& engine) override;
    void WriteToStream(TBitsEngine& engine) override;
    std::unique_ptr<TSWFLineStyle> Clone() const override;
};

using TSWFFillStyles = std::vector<std::unique_ptr<TSWFFillStyle>>;
using TSWFLineStyles = std::vector<std::unique_ptr<TSWFLineStyle>>;

class TSWFShapeRecord {
public:
    explicit TSWFShapeRecord(uint8_t type) : ShapeRecType(type) {}
    virtual ~TSWFShapeRecord() = default;
    uint8_t ShapeRecType; // 0 end, 1 style change, 2 straight edge, 3 curved edge
    virtual void Assign(const TSWFShapeRecord& source) {}
    virtual void WriteToStream(TBitsEngine& engine) = 0;
};

class TSWFEndShapeRecord : public TSWFShapeRecord {
public:
    TSWFEndShapeRecord() : TSWFShapeRecord(0) {}
    void WriteToStream(TBitsEngine& engine) override;
};

class TSWFStraightEdgeRecord : public TSWFShapeRecord {
public:
    TSWFStraightEdgeRecord() : TSWFShapeRecord(2) {}
    int32_t DeltaX = 0, DeltaY = 0;
    void Assign(const TSWFShapeRecord& source) override;
    // A zero edge writes nothing.
    void WriteToStream(TBitsEngine& engine) override;

protected:
    explicit TSWFStraightEdgeRecord(uint8_t type) : TSWFShapeRecord(type) {}
};

class TSWFStyleChangeRecord : public TSWFStraightEdgeRecord {
public:
    TSWFStyleChangeRecord() : TSWFStraightEdgeRecord(1) {}
    // DeltaX and DeltaY are the move-to point.
    uint8_t NumFillBits = 0, NumLineBits = 0;
    uint16_t FillStyle0 = 0, FillStyle1 = 0, LineStyle = 0;
    bool StateFillStyle0 = false, StateFillStyle1 = false, StateLineStyle = false, StateMoveTo = false,
         StateNewStyles = false;
    bool HasAlpha = false;
    void SetFillStyle0(uint16_t index) { FillStyle0 = index; StateFillStyle0 = true; }
    void SetFillStyle1(uint16_t index) { FillStyle1 = index; StateFillStyle1 = true; }
    void SetLineStyle(uint16_t index) { LineStyle = index; StateLineStyle = true; }
    void SetMoveTo(int32_t x, int32_t y) { DeltaX = x; DeltaY = y; StateMoveTo = true; }
    // Created on first access, which sets StateNewStyles.
    TSWFFillStyles& GetNewFillStyles();
    TSWFLineStyles& GetNewLineStyles();
    void Assign(const TSWFShapeRecord& source) override;
    void WriteToStream(TBitsEngine& engine) override;

private:
    std::unique_ptr<TSWFFillStyles> newFillStyles_;
    std::unique_ptr<TSWFLineStyles> newLineStyles_;
    friend class TSWFDefineShape;
};

class TSWFCurvedEdgeRecord : public TSWFShapeRecord {
public:
    TSWFCurvedEdgeRecord() : TSWFShapeRecord(3) {}
    int32_t AnchorDeltaX = 0, AnchorDeltaY = 0, ControlDeltaX = 0, ControlDeltaY = 0;
    void Assign(const TSWFShapeRecord& source) override;
    // A zero curve writes nothing.
    void WriteToStream(TBitsEngine& engine) override;
};

using TSWFShapeRecords = std::vector<std::unique_ptr<TSWFShapeRecord>>;

// Copies of the source records (of the same classes) appended to dest; an empty
// source clears dest.
void CopyShapeRecords(const TSWFShapeRecords& source, TSWFShapeRecords& dest);

class TSWFDefineShape : public TSWFObject {
public:
    TSWFDefineShape() : TSWFObject(2) {}
    TSWFShapeRecords ShapeRecords;
    TSWFFillStyles FillStyles;
    TSWFLineStyles LineStyles;
    bool HasAlpha = false;
    TSWFRect ShapeBounds;
    uint16_t ShapeId = 0;

    void Assign(const TBasedSWFObject& source) override;
    void WriteTagBody(TBitsEngine& engine) override;
    void ReadFromStream(TBitsEngine& engine) override;

protected:
    explicit TSWFDefineShape(uint16_t tagID) : TSWFObject(tagID) {}
    virtual void ReadShapeExtras(TBitsEngine& engine) {}
    virtual void WriteShapeExtras(TBitsEngine& engine) {}
    // Whether line styles are LINESTYLE2 (DefineShape4).
    virtual bool LineStyle2() const { return false; }
};

class TSWFDefineShape3 : public TSWFDefineShape {
public:
    TSWFDefineShape3() : TSWFDefineShape(32) { HasAlpha = true; }
    // 2 when written as DefineShape2 (code 22), else 3.
    uint8_t MinVersion() const override { return TagID == 22 ? 2 : 3; }
};

class TSWFDefineShape4 : public TSWFDefineShape {
public:
    TSWFDefineShape4() : TSWFDefineShape(83) { HasAlpha = true; }
    TSWFRect EdgeBounds;
    bool UsesNonScalingStrokes = false, UsesScalingStrokes = false;
    uint8_t MinVersion() const override { return 8; }
    void Assign(const TBasedSWFObject& source) override;

protected:
    void ReadShapeExtras(TBitsEngine& engine) override;
    void WriteShapeExtras(TBitsEngine& engine) override;
    bool LineStyle2() const override { return true; }
};

// Style arrays, as shapes and style changes write and read them.
void WriteFillStyles(TBitsEngine& engine, TSWFFillStyles& styles, bool hasAlpha);
void WriteLineStyles(TBitsEngine& engine, TSWFLineStyles& styles, bool hasAlpha);
void ReadFillStyles(TBitsEngine& engine, TSWFFillStyles& styles, bool hasAlpha);
void ReadLineStyles(TBitsEngine& engine, TSWFLineStyles& styles, bool hasAlpha, bool lineStyle2);
