#pragma once
// The movie builder: TFlashMovie is a SWF file stream that collects everything
// the movie will contain (plain tags and builder objects) in write order, hands
// out character ids from 1 in creation order and serialises the list into the
// body in one pass (MakeStream), raising the file's version to the highest
// version any item needs.
//
// Builder objects: TFlashIDObject is a character, TFlashPlaceObject puts one on
// the display list, TFlashShape collects an outline through its edge builder
// TFlashEdges and writes itself as DefineShape2 (22) or DefineShape3 (32, when
// a colour is translucent).
//
// Coordinates are integers in movie units (twips: the facade passes twips and
// the unit multiplier stays 1). Every coordinate and delta is computed in 64
// bits and checked against 32 bits (RangeError); an edge longer than 255 x 65535
// units is a range error too. A movie holds at most 65535 characters: asking
// for one more raises RangeError before anything is added, so a movie is never
// left half-built by the limit.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/PolyLinePoints.h"
#include "flash/Actions.h"
#include "flash/ControlTags.h"
#include "flash/PlaceTags.h"
#include "flash/SWFStream.h"
#include "flash/ShapeTags.h"

class TFlashMovie;
class TFlashImage;
class TFlashSound;
class TVideoPlacement;

class TFlashObject : public TBasedSWFObject {
public:
    explicit TFlashObject(TFlashMovie* owner = nullptr) : Owner(owner) {}
    TFlashMovie* Owner = nullptr; // not owned

    // Takes the source's owner when this object has none.
    void Assign(const TBasedSWFObject& source) override;
    uint8_t LibraryLevel() const override { return 1; }
    virtual void OwnerChanged() {}
    void SetOwner(TFlashMovie* movie);
};

class TFlashIDObject : public TFlashObject {
public:
    using TFlashObject::TFlashObject;
    uint16_t CharacterId = 0;
    virtual uint16_t GetCharacterId() const { return CharacterId; }
    virtual void SetCharacterId(uint16_t id) { CharacterId = id; }
    void Assign(const TBasedSWFObject& source) override;
};

class TFlashVisualObject : public TFlashIDObject {
public:
    using TFlashIDObject::TFlashIDObject;
    bool OwnUnit = false;
    // 1 with OwnUnit or without owner, else the movie's unit multiplier.
    int32_t UnitMultiplier() const;
    void Assign(const TBasedSWFObject& source) override;
};

// The placement of a character at a display depth. Written as PlaceObject2
// unless it needs the additions of PlaceObject3 (blend mode, filters, cache as
// bitmap).
class TFlashPlaceObject : public TFlashObject {
public:
    TFlashPlaceObject(TFlashMovie* movie, TFlashIDObject* character, uint16_t depth);
    TFlashIDObject* Character = nullptr; // not owned
    TSWFPlaceObject3 Tag;

    // (0, 0) on a placement without matrix and move flag keeps it without matrix.
    void SetTranslate(int32_t x, int32_t y);
    TSWFColorTransform& GetColorTransform() { return Tag.GetColorTransform(); }
    void SetRotate(float angle) { Tag.GetMatrix().SetRotate(angle); }
    void SetRatio(uint16_t ratio) { Tag.SetRatio(ratio); }
    void SetMove(bool move) { Tag.Move = move; }
    bool GetMove() const { return Tag.Move; }
    uint16_t GetDepth() const { return Tag.Depth; }
    TFlashIDObject* GetCharacter() const { return Character; }
    uint16_t GetCharacterId() const { return Tag.CharacterId; }

    void Assign(const TBasedSWFObject& source) override;
    uint8_t MinVersion() const override;
    void WriteToStream(TBitsEngine& engine) override;

private:
    bool NeedsPlaceObject3() const;
};

// A list of actions written as one DoAction tag: the given list, or an own one.
class TFlashActionScript : public TFlashObject {
public:
    explicit TFlashActionScript(TFlashMovie* movie, TSWFActionList* actions = nullptr);
    TSWFActionList* Actions = nullptr;
    bool OwnsActions = false;
    // Takes OwnsActions and appends copies of the source's actions.
    void Assign(const TBasedSWFObject& source) override;
    // The highest version of the actions, at least 1.
    uint8_t MinVersion() const override;
    void WriteToStream(TBitsEngine& engine) override;

private:
    std::unique_ptr<TSWFActionList> owned_;
};

// The pen that appends shape records.
class TFlashEdges {
public:
    TFlashEdges(TSWFShapeRecords& records, TFlashMovie* movie);
    TFlashMovie* Movie = nullptr;
    bool OwnUnit = false;
    int32_t CurrentX = 0, CurrentY = 0;
    int32_t StartX = 0, StartY = 0;

    TSWFStyleChangeRecord& LastStyleChange();
    int32_t UnitMultiplier() const;
    void MoveTo(int32_t x, int32_t y);
    void MoveDelta(int32_t dx, int32_t dy);
    // Split into at most 255 edges of at most 65535 units that add up exactly.
    // Returns the last edge, null when nothing was appended.
    TSWFStraightEdgeRecord* LineDelta(int32_t dx, int32_t dy);
    TSWFStraightEdgeRecord* LineTo(int32_t x, int32_t y);
    void CurveDelta(int32_t controlDX, int32_t controlDY, int32_t anchorDX, int32_t anchorDY);
    void MakeRectangle(int32_t w, int32_t h);
    void MakeEllipse(int32_t w, int32_t h);
    void MakePolyline(const TPolyLinePoints& points, int32_t high);
    void CloseShape();
    void EndEdges();

private:
    TSWFStraightEdgeRecord* LineDeltaScaled(int64_t dx, int64_t dy);
    TSWFShapeRecords& records_;
};

// A dash pattern: byte lengths in pixels, dash and gap alternating, dash first;
// at most 255 entries.
class TFlashLineStyle {
public:
    int32_t Count() const { return static_cast<int32_t>(items_.size()); }
    // Grows with zero entries or drops entries from the end; more than 255 is a range error.
    void SetCount(int32_t n);
    uint8_t Item(int32_t index) const;
    void SetItem(int32_t index, uint8_t value);

private:
    std::vector<uint8_t> items_;
};

class TFlashShape : public TFlashVisualObject {
public:
    explicit TFlashShape(TFlashMovie* movie);
    TSWFShapeRecords Records;
    TSWFRect Bounds;
    TFlashEdges Edges;
    uint16_t FillStyle0Index = 0, FillStyle1Index = 0, LineStyleIndex = 0;
    TSWFFillStyles FillStyles;
    TSWFLineStyles LineStyles;
    bool HasAlpha = false;
    // Gaps of a dashed outline are pen moves until a gap colour is asked for;
    // then they are drawn in that colour.
    bool GapAsMove = true;
    // Set by GetExtLineStyle: the dash pattern is applied when the shape is written.
    bool UseDash = false;
    // Written as DefineShape4 with LINESTYLE2 line styles (nothing in the program sets it).
    bool UseLineStyle2 = false;

    void SetBounds(int32_t xMin, int32_t yMin, int32_t xMax, int32_t yMax);
    void AddFillStyle(std::unique_ptr<TSWFFillStyle> fill);
    TSWFLineStyle& AddLineStyle(std::unique_ptr<TSWFLineStyle> style = nullptr);
    void SetFillStyle0(uint16_t index);
    void SetFillStyle1(uint16_t index);
    void SetLineStyleIndex(uint16_t index);
    void SetLineStyle(uint16_t width, const TSWFRGBA& color);
    void SetSolidColor(const TSWFRGBA& color);
    // A bitmap fill of the image: mode 0 clipped at one bitmap pixel per scale x
    // 20 twips from the bounds' top-left corner; 1 clipped and stretched over the
    // bounds; 2 repeating. An image that stands after the shape in the movie is
    // moved to the shape's place, so the bitmap is defined before its use.
    void SetImageFill(TFlashImage& image, int mode, float scaleX, float scaleY);
    // The dash pattern (created on first use); turns UseDash on.
    TFlashLineStyle& GetExtLineStyle();
    // The colour of the gaps (created opaque on first use); gaps are then drawn.
    TSWFRGBA& GetGapColor();
    int32_t GetWidth(bool inUnits = false) const;
    int32_t GetHeight(bool inUnits = false) const;

    void Assign(const TBasedSWFObject& source) override;
    uint8_t MinVersion() const override { return UseLineStyle2 ? 8 : HasAlpha ? 3 : 2; }
    void OwnerChanged() override { Edges.Movie = Owner; }
    // The DefineShape tag; bounds widened by half the widest line. The shape keeps
    // its records and can be written again.
    void WriteToStream(TBitsEngine& engine) override;

private:
    TSWFStyleChangeRecord* FirstStyleChange();
    // The outline cut into dashes, for the tag (whose line styles may gain the gap style).
    void BuildDashedRecords(TSWFShapeRecords& out, TSWFLineStyles& tagLineStyles, bool filled);
    std::unique_ptr<TFlashLineStyle> dashPattern_;
    std::unique_ptr<TSWFRGBA> gapColor_;
};

class TFlashMovie : public TBasedSWFStream {
public:
    // The frame in pixels when systemCoord, else twips.
    TFlashMovie(int32_t xMin, int32_t yMin, int32_t xMax, int32_t yMax, float fps, bool systemCoord = false);
    ~TFlashMovie() override;

    std::vector<std::unique_ptr<TBasedSWFObject>> ObjectList;
    uint16_t NextCharacterId = 1;
    bool HasBackground = false;
    bool Protected = false;
    std::string ProtectPassword;
    bool UseFileAttributes = false;
    std::string MetadataText;
    int32_t CurrentFrame = -1;

    // The movie owns obj from now on; returns it.
    TBasedSWFObject& AddObject(std::unique_ptr<TBasedSWFObject> obj);
    template <typename T>
    T& Add(std::unique_ptr<T> obj)
    {
        T& r = *obj;
        AddObject(std::move(obj));
        return r;
    }
    // A new shape (or the given one) with the next character id.
    TFlashShape& AddShape(std::unique_ptr<TFlashShape> shape = nullptr);
    // A new image character with the next id; with a file name the file is loaded.
    TFlashImage& AddImage(const std::string& fileName = {});
    // A new event sound character with the next id, loaded from the file.
    TFlashSound& AddSound(const std::string& fileName);
    // The movie's sound stream (looping), created on first request; the request
    // switches the stream on (HasSound).
    TFlashSound& GetBackgroundSound();
    bool HasSound = false;
    // An FLV video of that size shown at the depth, from the movie's next frame
    // on: its character joins the objects, its placement the video list.
    TVideoPlacement& AddVideo(std::vector<uint8_t> flv, uint16_t depth, uint16_t width, uint16_t height);
    std::vector<std::unique_ptr<TVideoPlacement>> VideoList;
    // Called when an image is loaded from a file; answering true means it was
    // handled and the image's own loading is skipped.
    std::function<bool(TFlashImage& image, const std::string& fileName)> OnImageLoad;
    TFlashShape& AddRectangle(int32_t xMin, int32_t yMin, int32_t xMax, int32_t yMax);
    TFlashShape& AddEllipse(int32_t xMin, int32_t yMin, int32_t xMax, int32_t yMax);
    TFlashShape& AddCircle(int32_t x, int32_t y, int32_t r);
    TFlashShape& AddPolygon(const TPolyLinePoints& points, int32_t high);
    TFlashShape& AddPolyline(const TPolyLinePoints& points, int32_t high);
    TFlashPlaceObject& PlaceObject(TFlashIDObject* shape, uint16_t depth);
    // RemoveObject (with the shape's id) when a shape is given, else RemoveObject2.
    void RemoveObject(uint16_t depth, TFlashIDObject* shape = nullptr);
    // count 0 counts as 1; more than 65535 frames is a range error.
    void ShowFrame(uint16_t count = 1);
    const std::vector<TFlashShape*>& GetShapeList() const { return shapes_; }
    // Switches the SetBackgroundColor tag on.
    TSWFRGB& GetBackgroundColor();
    TSWFFileAttributes& GetFileAttributes();

    void MakeStream() override;

    // Moves item to the place of before when it stands after it.
    void MoveBefore(TBasedSWFObject& item, TBasedSWFObject& before);
    // The id for a new character; RangeError when the movie holds 65535 already.
    uint16_t TakeCharacterId();

private:
    std::vector<TFlashShape*> shapes_;
    std::unique_ptr<TSWFRGB> background_;
    std::unique_ptr<TFlashSound> backgroundSound_;
    std::unique_ptr<TSWFFileAttributes> fileAttributes_;
    uint32_t shownFrames_ = 0;
};
