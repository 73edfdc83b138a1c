#pragma once
// The base of everything placed on a map (texts, symbols, pictures, paths and
// path points): its identity, its two positions, its view flags and its partner
// link. The identity and position records are stored raw in object streams, so
// their layout is fixed.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/graphics/RasterImage.h"
#include "core/settings/ObjectPosition.h"
#include "base/ShortString.h"

class BinaryStream;
class TFlashObjectTarget;
class TObjectPropertyFrames;
class TRGImage;

// An object without an item in the map view.
inline constexpr int32_t NoViewItem = -123456789;

// Generator kinds: who made the object.
inline constexpr uint8_t GenKindUser = 0;
inline constexpr uint8_t GenKindTown = 1;
inline constexpr uint8_t GenKindGraticule = 2;

// Object kinds (the kind byte of an object).
inline constexpr uint8_t KindText = 0;
inline constexpr uint8_t KindSymbol = 1;
inline constexpr uint8_t KindPicture = 2;
inline constexpr uint8_t KindPath = 3;
inline constexpr uint8_t KindPathPoint = 4;

// Generator keys hold at most this many characters.
inline constexpr size_t GenKeyLength = 16;

struct TObjectHeaderRec {
    int32_t Id;
    int32_t ViewIndex;
    uint8_t GenKind;
    ShortString<GenKeyLength> GenKey;  // "noID" for user objects
    uint8_t Unused[2];                  // written as 0, ignored on reading
    int32_t ZOrder;
};
static_assert(std::is_trivially_copyable_v<TObjectHeaderRec>);
static_assert(sizeof(TObjectHeaderRec) == 32);
static_assert(offsetof(TObjectHeaderRec, Id) == 0);
static_assert(offsetof(TObjectHeaderRec, ViewIndex) == 4);
static_assert(offsetof(TObjectHeaderRec, GenKind) == 8);
static_assert(offsetof(TObjectHeaderRec, GenKey) == 9);
static_assert(offsetof(TObjectHeaderRec, Unused) == 26);
static_assert(offsetof(TObjectHeaderRec, ZOrder) == 28);


// What every object constructor takes (in memory only).
struct TObjectInitRec {
    TObjectHeaderRec Header;
    TObjectPositionRec OriginalPos;
    TObjectPositionRec CurrentPos;
    bool Movable;
    bool Resizable;
};

// The header's generator kind and key (cut to 16 characters), both positions at
// (x, y, lon, lat) and the two flags; the other header fields are the constructor's.
TObjectInitRec MakeObjectInitRec(int32_t x, int32_t y, uint8_t genKind, double lon, double lat,
                                 std::string_view genKey, bool movable, bool resizable);

// The process-wide object ID counter: 0 at program start, so the first ID is 1.
// It is never reset for a new map, so IDs stay unique for the whole run.
int32_t NewObjectId();
void NoteObjectId(int32_t id);
void ReturnObjectId();
int32_t CurrentObjectIdCounter();
void ResetObjectIdCounter();  // program start only

// Stream type codes of the kinds: kinds 1..4 give 2..5, anything else 1 (text).
int32_t KindToTypeCode(uint8_t kind);
uint8_t TypeCodeToKind(int32_t code);

// The base part of an object's stream form, read whole before it replaces
// anything in the object.
struct TVectorObjectBasePart {
    std::unique_ptr<TRG> Bitmap;
    TObjectHeaderRec Header{};
    TObjectPositionRec OriginalPos{};
    TObjectPositionRec CurrentPos{};
    bool Visible = true;
    bool Movable = false;
    bool Resizable = false;
    int32_t Opacity = 100;
    int32_t DisplayState = 0;
    bool HasFollower = false;
    bool FollowsPartner = false;
    int32_t PartnerOffsetX = 0;
    int32_t PartnerOffsetY = 0;
    int32_t PartnerId = -1;
};

class TVectorObject {
public:
    // Keeps its own copy of the rendered raster; takes the record's header and
    // then a fresh ID, no view item and no z order yet.
    TVectorObject(const TRG& bitmap, const TObjectInitRec& init);
    virtual ~TVectorObject() = default;

    // A new object of the same class with the same state (ID, view index and z
    // order included).
    virtual std::unique_ptr<TVectorObject> Clone() const = 0;
    // Generated objects the user never touched may be dropped after a redraw.
    virtual bool IsUnchanged() const { return !IsMoved(); }

    int32_t GetId() const { return Header.Id; }
    int32_t GetViewIndex() const { return Header.ViewIndex; }
    std::string GetGenKey() const { return Header.GenKey.str(); }
    int32_t GetZOrder() const { return Header.ZOrder; }
    uint8_t GetKind() const { return Kind; }
    const std::string& GetKindName() const { return KindKey; }
    int32_t GetOpacity() const { return Opacity; }
    bool GetVisible() const { return Visible; }
    bool GetMovable() const { return Movable; }
    bool GetFollowsPartner() const { return FollowsPartner; }
    int32_t GetPartnerId() const { return PartnerId; }
    void SetVisible(bool visible) { Visible = visible; }
    void SetMovable(bool movable) { Movable = movable; }
    void SetOpacity(int32_t opacity) { Opacity = opacity; }

    // The rendered look, centred on the current position.
    TRG& GetBitmap() { return *Bitmap; }
    const TRG& GetBitmap() const { return *Bitmap; }
    int32_t GetLeft() const;
    int32_t GetTop() const;
    // Left, top and size of the look on the map.
    struct TViewRect {
        int32_t Left, Top, Width, Height;
    };
    TViewRect GetViewRect() const { return {GetLeft(), GetTop(), Bitmap->Width(), Bitmap->Height()}; }
    // Takes the raster over as the look (the former one is freed).
    void SetBitmap(std::unique_ptr<TRG> bitmap) { Bitmap = std::move(bitmap); }
    // Blends the look onto a raster with the object's opacity, when visible; the
    // margins are those of the raster, the offset that of a crop of it.
    virtual void DrawOnBitmap(TRG& target, int32_t marginWidth, int32_t marginHeight, int32_t offsetX,
                              int32_t offsetY);

    // Places the look in a Flash frame where DrawOnBitmap would blend it, with
    // the object's opacity, when visible.
    virtual void DrawOnFlash(TFlashObjectTarget& target, int32_t marginWidth, int32_t marginHeight, int32_t offsetX,
                             int32_t offsetY);

    // Editing the style. EditDialog opens the kind's style dialog on the own
    // style (through the installed TObjectStyleEditor) and is true on OK;
    // nothing is rendered there. ApplyStyleChange copies into the own style
    // what after changed against before (a dialog's edit of a multiple
    // selection), renders and is true when something was copied.
    virtual bool EditDialog() { return false; }
    virtual bool ApplyStyleChange(const TVectorObject& /*before*/, const TVectorObject& /*after*/) { return false; }
    // The property window: fills the kind's frame for a single, respectively a
    // multiple selection and returns the frame's height (0: no frame).
    virtual int32_t ShowProperties(TObjectPropertyFrames& /*frames*/) { return 0; }
    virtual int32_t ShowPropertiesMulti(TObjectPropertyFrames& /*frames*/) { return 0; }
    // Takes from the frame each value that differs from both the own value and
    // the reference's (the object the window shows), so that boxes the user did
    // not touch leave the rest of a selection as it was; renders and is true
    // when something was taken.
    virtual bool ReadProperties(const TObjectPropertyFrames& /*frames*/, const TVectorObject& /*reference*/)
    {
        return false;
    }

    TObjectHeaderRec GetHeader() const { return Header; }
    TObjectPositionRec GetPosition() const { return CurrentPos; }
    void SetPosition(const TObjectPositionRec& pos) { CurrentPos = pos; }
    // Header and both positions; the two flags are not set.
    void GetInitRec(TObjectInitRec& init) const;

    // Header, both positions, the fields from Visible to PartnerId, Kind and KindKey.
    void CopyStateTo(TVectorObject& other) const;
    void CopyStateFrom(const TVectorObject& other);

    static bool SamePosition(const TObjectPositionRec& a, const TObjectPositionRec& b);
    bool IsMoved() const;
    void AcceptPosition();
    bool IsGenerated() const { return Header.GenKind != GenKindUser; }
    bool SameGenerator(const TVectorObject& other) const;
    bool HasGenerator(uint8_t genKind, std::string_view genKey) const;
    void RenewId();
    void MakeUserObject();

    void FollowPartner(const TVectorObject& anchor, int32_t dx, int32_t dy);
    void SetPartnerOffset(int32_t dx, int32_t dy);
    void SetFollower(const TVectorObject& follower);
    void ReleaseFollower();

    // After the map changed: the pixel of the geographic position on the current
    // map; off the map the object turns invisible and keeps its pixel. Without
    // a geographic position it stays where it is and is shown.
    void UpdatePixelPosition();
    // A follower's place: beside an anchor the user moved, at the kept offset;
    // otherwise from its own geographic position.
    void FollowAnchor(const TVectorObject& anchor);
    // The earlier instance of a generated object takes over its regenerated
    // twin's place and partner link, keeping the user's move relative to the new
    // place. Kinds with a style merge it first and render when it changed.
    virtual void MergeFrom(const TVectorObject& twin);
    // The map's pixel aspect ratio; kinds whose look depends on it re-render.
    virtual void SetScale(double /*factor*/) {}
    // An item for the look in the view, tagged with the ID; ViewIndex is its handle.
    virtual void AddToView(TRGImage& view);
    // The look as a bitmap item tagged with the ID (ViewIndex its handle), and
    // that item brought up to date.
    void AddBitmapItem(TRGImage& view);
    void UpdateBitmapItem(TRGImage& view);
    // Without an item when invisible.
    void AddToViewIfVisible(TRGImage& view);
    // The item shows the current look, place and flags.
    virtual void UpdateInView(TRGImage& view);
    void RefreshInView(TRGImage& view);
    // The item goes; ViewIndex is left as it was.
    void RemoveFromView(TRGImage& view);
    // The look's pixels and the whole state of the other object (ID and view
    // index included); kinds with a style copy it too when the other is of their kind.
    virtual void Assign(const TVectorObject& other);
    virtual void AssignKeepViewIndex(const TVectorObject& other);
    // After the user dragged or resized the item to (left, top, width, height):
    // a move shifts the position by the drag (false when nothing moved); a new
    // size goes to SetSize, the centre follows and the look is rendered anew.
    // The geographic position is that of the new pixel (NoGeoPosition when it
    // has none).
    bool MoveToViewRect(int32_t left, int32_t top, int32_t width, int32_t height, TRGImage& view);
    // Whether moving the item by (dx, dy) keeps its centre on the map.
    bool CanMoveInView(const TRGImage& view, int32_t dx, int32_t dy) const;
    void MoveInView(TRGImage& view, int32_t dx, int32_t dy);
    bool HasViewItem(const TRGImage& view) const;
    bool IsSelectedInView(const TRGImage& view) const;
    void SelectInView(TRGImage& view);
    void DeselectInView(TRGImage& view);
    void ToggleSelection(TRGImage& view);
    // The z order from the item's place in the view's drawing order (-1 without).
    void ReadZOrder(const TRGImage& view);
    // The last item tagged with the ID becomes the object's item.
    void FindViewIndex(const TRGImage& view);

    // For a film frame: path points hidden, nothing movable or resizable, shown rendered.
    void PrepareForFlatten();

    // The stream form: the type code, the kind part, then the base part. The
    // base class writes and reads the base part alone. Reading takes the whole
    // object before it replaces anything: a damaged stream throws StreamError
    // (or RangeError for an ID the counter cannot follow) and leaves the
    // object as it was. A read object has no view item and advances the ID
    // counter past its ID.
    virtual void SaveToStream(BinaryStream& stream) const;
    virtual void LoadFromStream(BinaryStream& stream);

    // The name the status bar shows for the object; most kinds have none.
    virtual std::string GetName() const { return {}; }
    // Rebuilds the look from the style.
    virtual void Render() {}
    // A new size of the view item in view pixels; kinds that keep an aspect may
    // change it.
    virtual void SetSize(int32_t& /*width*/, int32_t& /*height*/) {}
    // Bytes the undo history counts for the object.
    virtual int64_t MemorySize() const { return 10000; }

    // Animation: the properties a film can change over time. The base kinds
    // have one, the opacity.
    virtual void GetAnimPropertyNames(std::vector<std::string>& names) const;
    virtual bool IsAnimatable() const { return true; }
    virtual int32_t GetDefaultAnimProperty() const { return 0; }
    virtual int32_t GetDefaultAnimCurve() const { return 0; }
    virtual int32_t GetAnimPropertyCount() const { return 1; }
    virtual double GetAnimPropertyValue(int32_t index) const;
    // The property set to the reference's value times the factor (rounded).
    virtual void SetAnimPropertyScaled(int32_t index, const TVectorObject& reference, double factor);
    virtual bool SameAnimProperties(const TVectorObject& other) const;
    // The translated name of the opacity, the property every animated object has.
    static void AddOpacityPropertyName(std::vector<std::string>& names);
    // The object has no item in any map view (a film's working copy).
    void ClearViewIndex() { Header.ViewIndex = NoViewItem; }

    static int32_t GetMarkerSize() { return 7; }
    void ResetDisplayState() { DisplayState = -1; }

    std::unique_ptr<TRG> Bitmap;
    TObjectHeaderRec Header;
    TObjectPositionRec OriginalPos;
    TObjectPositionRec CurrentPos;
    uint8_t Kind = KindText;
    std::string KindKey;
    bool Visible = true;
    bool Movable = false;
    bool Resizable = false;
    int32_t Opacity = 100;
    int32_t DisplayState = 0;
    bool HasFollower = false;
    bool FollowsPartner = false;
    int32_t PartnerOffsetX = 0;
    int32_t PartnerOffsetY = 0;
    int32_t PartnerId = -1;

protected:
    void SaveBasePart(BinaryStream& stream) const;
    static TVectorObjectBasePart ReadBasePart(BinaryStream& stream);
    // Takes over a base part read whole; notes its ID with the counter first.
    void CommitBasePart(TVectorObjectBasePart&& part);

    // A copy has its own copy of the raster.
    TVectorObject(const TVectorObject& other);
    TVectorObject& operator=(const TVectorObject&) = delete;
};
