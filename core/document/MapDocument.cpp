/*
 * Turns the current map into a document stream and back, for full documents, settings-only files
 * and the older fixed-length form. Reading has two stages: ReadMapDocument or ReadOldMapDocument
 * parses into a separate TMapDocumentContent, and CommitMapDocument then moves it into the
 * program's settings, layers and objects. The stream has no block marks, so writer and reader must
 * handle the blocks in the same order and choose the layers by the same record flags. The bool
 * functions run their work through Guarded, which turns exceptions into false and a text in the
 * shared lastError.
 */
#include "core/document/MapDocument.h"

#include <QFileInfo>

#include <cstring>
#include <exception>

#include "core/mapdraw/Layer.h"
#include "core/mapdraw/MapDrawModule.h"
#include "core/settings/DocumentVersion.h"
#include "platform/BinaryStream.h"
#include "core/settings/Folders.h"
#include "core/settings/MapSize.h"
#include "core/settings/MapViewGeometry.h"

namespace {

std::string lastError;

// The stored layers of a full document, in document order, by the flags of its record.
std::vector<TLayer*> StoredLayers(const TMapSettingsRec& r)
{
    // Terrain is stored whatever the flags say. Writer and reader both take their order from this
    // list, so a change here makes existing full documents unreadable. A record with only
    // TownsVisible set gives terrain, then towns.
    std::vector<TLayer*> layers{&TopoLayer()};
    if (r.LakesVisible || r.RiversVisible)
        layers.push_back(&WaterLayer());
    if (r.StateBordersVisible || r.InternalBordersVisible)
        layers.push_back(&BorderLayer());
    if (r.GridVisible)
        layers.push_back(&GridLayer());
    if (r.TownsVisible)
        layers.push_back(&CityLayer());
    return layers;
}

void NeedLayers(const BinaryStream& stream)
{
    if (!MapDrawModuleStarted())
        stream.Fail("the map layers are not set up");
}

// The sizes that decide allocations later are checked before anything is kept.
void CheckRecord(const BinaryStream& stream, const TMapSettingsRec& r)
{
    // Zero is allowed, since LoadMapDocumentAuto can replace it by a fitted size; 10000 passes and
    // 10001 is refused.
    const auto within = [](int32_t v) { return v >= 0 && v <= MaxDocumentMapSize; };
    if (!within(r.MapWidth) || !within(r.MapHeight))
        stream.Fail("map size " + std::to_string(r.MapWidth) + " x " + std::to_string(r.MapHeight) +
                    " is beyond " + std::to_string(MaxDocumentMapSize) + " pixels");
}

template <typename Work>
bool Guarded(const std::string& path, Work&& work)
{
    // Nothing is rolled back here: the callers keep the state whole by doing all that can fail on
    // bad data before they commit. The error text is cleared only after the work has finished, and
    // otherwise reads like "coast.OLR: the settings record is cut short".
    try {
        work();
        lastError.clear();
        return true;
    } catch (const std::exception& e) {
        lastError = path.empty() ? std::string(e.what()) : path + ": " + e.what();
    } catch (...) {
        lastError = path + ": unknown error";
    }
    return false;
}

// The older form counts the uni-coloured source last, the record counts it first, so 3 becomes 0
// and the others move up by one. Values outside 0 to 3 pass unchanged.
int32_t RecodeLandSource(int32_t v)
{
    switch (v) {
    case 0: return 1;   // terrain heights
    case 1: return 2;   // vegetation
    case 2: return 3;   // satellite
    case 3: return 0;   // uni-coloured
    default: return v;
    }
}

// The same shift as for the land, with three sources: 2 becomes 0, 0 becomes 1.
int32_t RecodeSeaSource(int32_t v)
{
    switch (v) {
    case 0: return 1;   // depths
    case 1: return 2;   // satellite
    case 2: return 0;   // uni-coloured
    default: return v;
    }
}

// The objects as a document stores them: without the handles of the view items
// that show them in this session and with their display state reset (a reader
// takes neither), so that saving an unchanged map again writes the same bytes.
void WriteDocumentObjects(const TObjectList& objects, BinaryStream& stream)
{
    // The view handle and display state of each object by its position in the list; restoring
    // relies on the list keeping its order and length while it is written.
    std::vector<std::pair<int32_t, int32_t>> kept;
    kept.reserve(size_t(objects.Count()));
    for (int32_t i = 0; i < objects.Count(); ++i) {
        TVectorObject& o = objects.GetObject(i);
        kept.emplace_back(o.Header.ViewIndex, o.DisplayState);
        o.Header.ViewIndex = NoViewItem;
        o.ResetDisplayState();
    }
    // Has to run after a failed write too, otherwise the objects on screen would lose the link to
    // their view items.
    const auto restore = [&] {
        for (int32_t i = 0; i < objects.Count(); ++i) {
            TVectorObject& o = objects.GetObject(i);
            o.Header.ViewIndex = kept[size_t(i)].first;
            o.DisplayState = kept[size_t(i)].second;
        }
    };
    try {
        objects.SaveToStream(stream);
    } catch (...) {
        restore();
        throw;
    }
    restore();
}

} // namespace

TMapDocumentContent::TMapDocumentContent() { InitMapSettings(Settings); }
// Also runs when reading throws halfway, so partly read settings are released through
// DoneMapSettings as well.
TMapDocumentContent::~TMapDocumentContent() { DoneMapSettings(Settings); }

void WriteMapDocument(TMapSettingsHolder& settings, BinaryStream& stream, bool full, const TObjectList& objects)
{
    // Checked before the first byte is written, so a refused full save adds nothing to the stream.
    if (full)
        NeedLayers(stream);
    // The version is set in the caller's own record, which therefore stays changed after the save.
    settings.Rec.DocVersion = GetDocumentVersion();
    stream.WriteRecord(StoredMapSettingsRec(settings));
    WriteTownSymbolPictures(stream, settings);
    if (!full)
        return;
    // These three blocks must keep the order in which ReadMapDocument takes them.
    settings.GenEditList.Save(stream);
    WriteMapLayers(settings.Rec, stream);
    WriteDocumentObjects(objects, stream);
}

TMapDocumentContentPtr ReadMapDocument(BinaryStream& stream, bool full)
{
    if (full)
        NeedLayers(stream);
    auto content = std::make_unique<TMapDocumentContent>();
    content->Full = full;
    TMapSettingsHolder& s = content->Settings;
    if (stream.Remaining() < static_cast<int64_t>(sizeof(TMapSettingsRec)))
        stream.Fail("the settings record is cut short");
    stream.ReadRecord(s.Rec);
    // The stored value is not taken over; the edit list of a full document comes from its own
    // block further down.
    s.Rec.GenEditListRef = 0;
    // Must come before the later blocks, whose reading is steered by this record.
    CheckRecord(stream, s.Rec);
    ReadTownSymbolPictures(stream, s);
    if (!full)
        return content;
    s.GenEditList.Load(stream);
    content->Layers = ReadMapLayers(stream, s.Rec);
    content->Objects.LoadFromStream(stream);
    return content;
}

void CommitMapDocument(TMapDocumentContent& content, TMapSettingsHolder& settings, TObjectList& objects)
{
    // Copied before the settings are replaced, so that a settings-only document can give the edit
    // list back below.
    TObjectListGenEdit kept;
    kept.Assign(settings.GenEditList);
    AssignMapSettings(settings, content.Settings);
    // The byte image exactly as read (padding included), so that saving again
    // writes the same bytes.
    settings.Rec = content.Settings.Rec;
    if (!content.Full) {
        settings.GenEditList.Assign(kept);
        return;
    }
    CommitMapLayers(content.Layers, content.Settings);
    objects.CopyFrom(content.Objects);
    objects.ResetDisplayStates();
}

void WriteMapLayers(const TMapSettingsRec& rec, BinaryStream& stream)
{
    NeedLayers(stream);
    // The main slot is the one CommitMapLayers points at the layers it has read, so a loaded map
    // can be saved before it is drawn.
    const int32_t slot = GetMainLayerSlot();
    for (TLayer* layer : StoredLayers(rec))
        SaveLayerSlotToStream(*layer, stream, slot);
}

TStoredLayers ReadMapLayers(BinaryStream& stream, const TMapSettingsRec& rec)
{
    NeedLayers(stream);
    TStoredLayers layers;
    // The form of each slot comes from the layer and not from the stream, so the flags in rec must
    // be those the layers were written with.
    for (TLayer* layer : StoredLayers(rec))
        layers.emplace_back(layer, ReadLayerSlot(stream, LayerSlotFormOf(*layer)));
    return layers;
}

void CommitMapLayers(TStoredLayers& layers, const TMapSettingsHolder& settings)
{
    // All layers go into the document slot first; the main slot is switched only after the last
    // one is in place.
    const int32_t slot = GetDocumentLayerSlot();
    for (auto& [layer, slotContent] : layers)
        CommitLayerSlot(*layer, *slotContent, settings, slot);
    // The layers read are the main ones from now on, also before the first
    // drawing, so that saving again writes them.
    SetMainLayerSlot(slot);
}

bool SaveMapDocumentToStream(TMapSettingsHolder& settings, BinaryStream& stream, bool full)
{
    return Guarded(stream.SourceName().toStdString(), [&] { WriteMapDocument(settings, stream, full, *MapObjects); });
}

bool LoadMapDocumentFromStream(TMapSettingsHolder& settings, BinaryStream& stream, bool full)
{
    // A fault in the data throws inside ReadMapDocument, before the commit touches settings or
    // objects.
    return Guarded(stream.SourceName().toStdString(), [&] {
        TMapDocumentContentPtr content = ReadMapDocument(stream, full);
        CommitMapDocument(*content, settings, *MapObjects);
    });
}

bool SaveMapDocument(TMapSettingsHolder& settings, const std::string& path, bool full)
{
    // The document is put together in memory and SaveToFile comes last, so a fault while writing
    // the blocks never reaches the file on disk.
    return Guarded(path, [&] {
        BinaryStream stream({}, QString::fromStdString(path));
        WriteMapDocument(settings, stream, full, *MapObjects);
        stream.SaveToFile(QString::fromStdString(path));
    });
}

bool LoadMapDocument(TMapSettingsHolder& settings, const std::string& path, bool full)
{
    return Guarded(path, [&] {
        BinaryStream stream = BinaryStream::FromFile(QString::fromStdString(path));
        TMapDocumentContentPtr content = ReadMapDocument(stream, full);
        CommitMapDocument(*content, settings, *MapObjects);
    });
}

bool SaveCurrentMapDocument(const std::string& path, bool full)
{
    return SaveMapDocument(CurrentMapSettings(), path, full);
}

bool LoadCurrentMapDocument(const std::string& path, bool full)
{
    return LoadMapDocument(CurrentMapSettings(), path, full);
}

bool SaveMapTypeFile(const std::string& path) { return SaveCurrentMapDocument(path, false); }

// The length alone decides. A current document holds at least the 6864-byte record and cannot be
// taken for the older form; a missing file has size 0 and gives 2.
int32_t GetMapDocumentFormat(const std::string& path)
{
    return QFileInfo(QString::fromStdString(path)).size() == OldMapDocumentSize ? 1 : 2;
}

void ReadOldMapDocument(BinaryStream& stream, TMapSettingsHolder& settings)
{
    if (stream.Size() != OldMapDocumentSize)
        stream.Fail("an old-form document is exactly " + std::to_string(OldMapDocumentSize) + " bytes long, not " +
                    std::to_string(stream.Size()));
    const QByteArray& data = stream.Data();
    const auto* file = reinterpret_cast<const uint8_t*>(data.constData());
    // Works on a copy of the given record: fields the older form lacks keep the caller's values,
    // which is why both callers reset the settings first. The copy is handed back only after the
    // size check.
    TMapSettingsRec r = settings.Rec;
    auto* rec = reinterpret_cast<uint8_t*>(&r);
    // Neither end is checked here, so every offset and size below must fit both layouts. The
    // furthest read, 16 bytes at 4832, ends exactly at 4848, the length tested above.
    const auto copy = [&](int fileOffset, int size, size_t recOffset) {
        std::memcpy(rec + recOffset, file + fileOffset, static_cast<size_t>(size));
    };
    const auto int32At = [&](int fileOffset) {
        int32_t v;
        std::memcpy(&v, file + fileOffset, 4);
        return v;
    };
    // Ten gradient stops of 32 bytes (enabled, from, to, colour) into 40-byte stops.
    const auto stops32 = [&](int fileOffset, size_t recOffset) {
        // The target stop has gaps, hence four copies: file bytes 0-3, 4-11, 12-19 and 20-31 go to
        // 0, 8, 16 and 24, and target bytes 4-7 and 36-39 stay as they were. Ten stops take 320
        // bytes, so the land stops from 92 end at 412, where the next copy begins.
        for (int k = 0; k < 10; ++k) {
            const int f = fileOffset + 32 * k;
            const size_t o = recOffset + 40 * static_cast<size_t>(k);
            copy(f, 4, o);
            copy(f + 4, 8, o + 8);
            copy(f + 12, 8, o + 16);
            copy(f + 20, 12, o + 24);
        }
    };
    copy(0, 4, offsetof(TMapSettingsRec, MapWidth));
    copy(4, 4, offsetof(TMapSettingsRec, MapHeight));
    copy(8, 32, offsetof(TMapSettingsRec, Extract));
    copy(44, 8, offsetof(TMapSettingsRec, RotationLon));
    copy(52, 8, offsetof(TMapSettingsRec, RotationLat));
    // Recoded instead of copied, because the two forms number the sources differently.
    const int32_t land = RecodeLandSource(int32At(76));
    std::memcpy(rec + offsetof(TMapSettingsRec, LandSource), &land, 4);
    copy(80, 12, offsetof(TMapSettingsRec, LandColor));
    stops32(92, offsetof(TMapSettingsRec, LandStops));
    copy(412, 600, offsetof(TMapSettingsRec, LandReserved));
    copy(1012, 4, offsetof(TMapSettingsRec, LandShading));
    copy(1016, 4, offsetof(TMapSettingsRec, LandBrightness));
    const int32_t sea = RecodeSeaSource(int32At(1020));
    std::memcpy(rec + offsetof(TMapSettingsRec, SeaSource), &sea, 4);
    copy(1024, 12, offsetof(TMapSettingsRec, SeaColor));
    stops32(1036, offsetof(TMapSettingsRec, SeaStops));
    copy(1356, 4, offsetof(TMapSettingsRec, SeaShading));
    copy(1360, 4, offsetof(TMapSettingsRec, SeaBrightness));
    copy(1364, 4, offsetof(TMapSettingsRec, Projection));
    // The 20 bytes begin at GridVisible and run on into the fields behind it, so the order of
    // those record fields must match the file. The same holds for the lakes and rivers below.
    copy(1368, 20, offsetof(TMapSettingsRec, GridVisible));
    copy(1388, 1, offsetof(TMapSettingsRec, GridLabelsVisible));
    copy(1476, 20, offsetof(TMapSettingsRec, LakesVisible));
    copy(1496, 20, offsetof(TMapSettingsRec, RiversVisible));
    // Four town blocks start 268 bytes apart, at 1516, 1784, 2052 and 2320, and the first byte of
    // each switches it on. The last one switched on wins, which is the smallest limit: the second
    // and fourth together give 100000. With none on, visibility and limit keep the caller's
    // values.
    static constexpr int32_t OldTownLimits[4] = {5000000, 1000000, 500000, 100000};
    for (int k = 0; k < 4; ++k) {
        if (file[1516 + 268 * k] != 0) {
            r.TownsVisible = 1;
            r.TownLimit = OldTownLimits[k];
        }
    }
    copy(2748, 1, offsetof(TMapSettingsRec, StateBordersVisible));
    copy(2749, 1, offsetof(TMapSettingsRec, BordersSmooth));
    copy(2752, 12, offsetof(TMapSettingsRec, StateBorderColor));
    copy(2764, 4, offsetof(TMapSettingsRec, StateBorderWidth));
    copy(4820, 12, offsetof(TMapSettingsRec, BackgroundColor));
    copy(4832, 16, offsetof(TMapSettingsRec, PictureExt));
    r.FixedSize = 0;
    r.FitToExtract = 0;
    r.GenEditListRef = 0;
    // Before the assignment, so that a refused size leaves the given settings untouched.
    CheckRecord(stream, r);
    settings.Rec = r;
}

bool LoadOldMapDocument(const std::string& path)
{
    return Guarded(path, [&] {
        BinaryStream stream = BinaryStream::FromFile(QString::fromStdString(path));
        auto content = std::make_unique<TMapDocumentContent>();
        // The content starts from the current settings and is then reset, which gives
        // ReadOldMapDocument defaults for what the file lacks without touching the open map.
        AssignMapSettings(content->Settings, CurrentMapSettings());
        ResetMapSettings(content->Settings);
        ReadOldMapDocument(stream, content->Settings);
        content->Full = false;
        CommitMapDocument(*content, CurrentMapSettings(), *MapObjects);
        // Emptied after the commit, because a content that is not Full puts the earlier edit list
        // back.
        CurrentGenEditList().Clear();
        ClearObjectList();
    });
}

bool LoadMapDocumentAuto(const std::string& path, bool fillMapSize, bool full)
{
    BeginBusy();
    // Guarded lets no exception of the work out, so EndBusy below is reached after a failure too.
    const bool ok = Guarded(path, [&] {
        BinaryStream stream = BinaryStream::FromFile(QString::fromStdString(path));
        auto content = std::make_unique<TMapDocumentContent>();
        TMapDocumentContentPtr read;
        if (GetMapDocumentFormat(path) == 1) {
            AssignMapSettings(content->Settings, CurrentMapSettings());
            ResetMapSettings(content->Settings);
            ReadOldMapDocument(stream, content->Settings);
            // The old form holds no objects, layers or edit list: the map starts empty.
            content->Full = false;
            read = std::move(content);
        } else {
            read = ReadMapDocument(stream, full);
        }
        // The document is completely read by now; from here on the open map is changed.
        TMapSettingsHolder& current = CurrentMapSettings();
        ResetMapSettings(current);
        ClearObjectList();
        CommitMapDocument(*read, current, *MapObjects);
        // Unlike LoadMapDocument with full false, opening a settings-only or older document here
        // starts with an empty edit list.
        if (!read->Full)
            current.GenEditList.Clear();
        // Only a zero is replaced: a record of 0 x 600 gets a fitted width and keeps its height of
        // 600. Without a main view the zeros stay.
        if (fillMapSize && HasMainMapView()) {
            const TMapViewGeometry view = MainMapViewGeometry();
            if (current.Rec.MapWidth == 0)
                current.Rec.MapWidth = CurrentFittedMapWidth(view);
            if (current.Rec.MapHeight == 0)
                current.Rec.MapHeight = CurrentFittedMapHeight(view);
        }
    });
    EndBusy();
    return ok;
}

bool StreamAtEnd(const BinaryStream& stream) { return stream.Position() >= stream.Size(); }

// Refers to the shared text, which the next save or load overwrites; a caller that needs it longer
// must copy it.
const std::string& LastMapDocumentError() { return lastError; }
