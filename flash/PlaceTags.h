#pragma once
// The tags that put characters on the display list and take them off again:
// PlaceObject2 (26) and PlaceObject3 (70) with their optional matrix, colour
// transform (always with alpha), ratio, name, clip depth, clip actions, bitmap
// filters, blend mode and cache-as-bitmap, and RemoveObject (5) and
// RemoveObject2 (28).
//
// The optional parts are switched on by their setters and getters (GetMatrix()
// creates the matrix and sets HasMatrix, and so on). SWFVersion is the version
// of the movie the tag goes into: it decides the width of the clip-event flags
// (16 bits below 6, else 32); the movie builder sets it before writing. Clip
// actions need version 5, and 6 when an event from bit 16 on is used; writing
// raises SWFVersion to that.
//
// Clip-event flag bits (bit 0 first in the file): 0 KeyUp, 1 KeyDown, 2 MouseUp,
// 3 MouseDown, 4 MouseMove, 5 Unload, 6 EnterFrame, 7 Load, 8 DragOver,
// 9 RollOut, 10 RollOver, 11 ReleaseOutside, 12 Release, 13 Press,
// 14 Initialize, 15 Data, 16 Construct, 17 KeyPress, 18 DragOut.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "flash/Actions.h"
#include "flash/Filters.h"
#include "flash/SWFObject.h"
#include "flash/SWFValues.h"

constexpr uint32_t kClipEventKeyPress = 0x20000;

class TSWFClipActionRecord : public TSWFActionList {
public:
    uint32_t EventFlags = 0;
    uint8_t KeyCode = 0;
    // A code other than 0 sets the KeyPress bit, 0 clears it.
    void SetKeyCode(uint8_t code);
};

class TSWFClipActions {
public:
    std::vector<std::unique_ptr<TSWFClipActionRecord>> Records;
    uint32_t AllEventFlags = 0;

    // A new record for the events (a key code other than 0 also sets KeyPress).
    TSWFClipActionRecord& AddRecord(uint32_t flags, uint8_t keyCode = 0);
    TSWFClipActionRecord& GetRecord(size_t index) { return *Records.at(index); }
    void Assign(const TSWFClipActions& source);
};

class TSWFBasedPlaceObject : public TSWFObject {
public:
    using TSWFObject::TSWFObject;
    uint16_t CharacterId = 0;
    uint16_t Depth = 0;
    virtual void SetCharacterId(uint16_t id) { CharacterId = id; }
};

class TSWFPlaceObject2 : public TSWFBasedPlaceObject {
public:
    TSWFPlaceObject2() : TSWFBasedPlaceObject(26) {}

    uint16_t ClipDepth = 0;
    std::string Name; // Windows-1252, written as it is
    bool ParseActions = true;
    bool HasCharacter = false, HasClipActions = false, HasClipDepth = false, HasColorTransform = false,
         HasMatrix = false, HasName = false, HasRatio = false, Move = false;
    uint16_t Ratio = 0;
    uint8_t SWFVersion = 5;

    void SetCharacterId(uint16_t id) override;
    void SetClipDepth(uint16_t depth);
    void SetRatio(uint16_t ratio);
    // An empty name clears HasName.
    void SetName(const std::string& name);
    TSWFMatrix& GetMatrix();
    TSWFColorTransform& GetColorTransform();
    TSWFClipActions& GetClipActions();

    uint8_t MinVersion() const override;
    void Assign(const TBasedSWFObject& source) override;
    void WriteTagBody(TBitsEngine& engine) override;
    void ReadFromStream(TBitsEngine& engine) override;

protected:
    explicit TSWFPlaceObject2(uint16_t tagID) : TSWFBasedPlaceObject(tagID) {}
    virtual void ReadPlaceExtras(TBitsEngine& engine) {}
    virtual void ReadPlaceExtraFlags(TBitsEngine& engine) {}
    virtual void WritePlaceExtraFlags(TBitsEngine& engine) {}
    virtual void WritePlaceExtras(TBitsEngine& engine) {}

private:
    bool ClipActionsCount() const;
    std::unique_ptr<TSWFClipActions> clipActions_;
    std::unique_ptr<TSWFColorTransform> colorTransform_;
    std::unique_ptr<TSWFMatrix> matrix_;
};

class TSWFPlaceObject3 : public TSWFPlaceObject2 {
public:
    TSWFPlaceObject3() : TSWFPlaceObject2(70) { SWFVersion = 8; }

    uint8_t BlendMode = 0;
    bool HasCacheAsBitmap = false, HasBlendMode = false, HasFilterList = false;
    // Written without the additions of PlaceObject3 (the body of a PlaceObject2).
    bool PlaceObject2Form = false;

    TSWFFilterList& GetFilterList();

    uint8_t MinVersion() const override { return 8; }
    void Assign(const TBasedSWFObject& source) override;

protected:
    void ReadPlaceExtras(TBitsEngine& engine) override;
    void ReadPlaceExtraFlags(TBitsEngine& engine) override;
    void WritePlaceExtraFlags(TBitsEngine& engine) override;
    void WritePlaceExtras(TBitsEngine& engine) override;

private:
    bool FiltersCount() const { return HasFilterList && filterList_ && filterList_->Count() > 0; }
    std::unique_ptr<TSWFFilterList> filterList_;
};

class TSWFRemoveObject : public TSWFObject {
public:
    TSWFRemoveObject() : TSWFObject(5) {}
    uint16_t CharacterId = 0;
    uint16_t Depth = 0;
    void Assign(const TBasedSWFObject& source) override;
    void WriteTagBody(TBitsEngine& engine) override;
    void ReadFromStream(TBitsEngine& engine) override;
};

class TSWFRemoveObject2 : public TSWFObject {
public:
    TSWFRemoveObject2() : TSWFObject(28) {}
    uint16_t Depth = 0;
    uint8_t MinVersion() const override { return 3; }
    void Assign(const TBasedSWFObject& source) override;
    void WriteTagBody(TBitsEngine& engine) override;
    void ReadFromStream(TBitsEngine& engine) override;
};
