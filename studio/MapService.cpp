/*
 * Moves one map's settings and objects in and out of the map core's single current state, and
 * turns them into pictures. CreateMap draws from CurrentMapSettings and MapObjects, so a drawing
 * first copies this map there. BuildMapRaster leaves that copy in the core, while RenderWholeMap
 * puts the earlier state back through a guard object. RenderCrop and RenderAll do not call
 * CreateMap: they copy from Raster, which has to match Setting by then. LoadMap and ReadBlock
 * prepare new content apart, so that a failure comes before this map is touched.
 */
#include "studio/MapService.h"

#include <QDate>
#include <QDateTime>
#include <QFileInfo>
#include <QTime>
#include <QTimeZone>

#include <cmath>
#include <exception>

#include "core/document/MapDocument.h"
#include "core/document/MapDocumentFlows.h"
#include "core/mapdraw/FlattenMapImage.h"
#include "core/mapdraw/MapDrawModule.h"
#include "core/mapdraw/TerrainPainter.h"
#include "core/settings/MapProjection.h"
#include "core/graphics/MapView.h"
#include "core/mapdraw/MapCreation.h"
#include "platform/BinaryStream.h"
#include "studio/FilmRaster.h"
#include "base/RangeError.h"

TMap::TMap() { InitMapSettings(Setting); }

TMap::~TMap() { DoneMapSettings(Setting); }

void TMap::Assign(const TMap& other)
{
    if (&other == this)
        return;
    FileName = other.FileName;
    FileTime = other.FileTime;
    AssignMapSettings(Setting, other.Setting);
    AssignRG(Raster, other.Raster);
    Objects.CopyFrom(other.Objects);
}

void TMap::SaveToStream(BinaryStream& stream)
{
    // ReadBlock reads name, time and document in this same order; the two must change together.
    stream.WriteString(FileName);
    stream.WriteDouble(FileTime);
    WriteMapDocument(Setting, stream, true, Objects);
}

// Defined here and not in the header, where TMapDocumentContent is only declared: destroying the
// unique_ptr needs the full type.
TMap::TBlock::TBlock() = default;
TMap::TBlock::~TBlock() = default;

std::unique_ptr<TMap::TBlock> TMap::ReadBlock(BinaryStream& stream)
{
    auto block = std::make_unique<TBlock>();
    block->FileName = stream.ReadString();
    block->FileTime = stream.ReadDouble();
    block->Content = ReadMapDocument(stream, true);
    return block;
}

void TMap::CommitBlock(TBlock& block)
{
    // The core takes the document first and this map copies from it, so both end up equal. Raster
    // is not part of the block and keeps its old picture.
    CommitMapDocument(*block.Content, CurrentMapSettings(), *MapObjects);
    AssignMapSettings(Setting, CurrentMapSettings());
    Objects.CopyFrom(*MapObjects);
    FileName = block.FileName;
    FileTime = block.FileTime;
}

void TMap::LoadFromStream(BinaryStream& stream)
{
    std::unique_ptr<TBlock> block = ReadBlock(stream);
    CommitBlock(*block);
}

bool TMap::BuildMapRaster()
{
    AssignMapSettings(CurrentMapSettings(), Setting);
    MapObjects->CopyFrom(Objects);
    TRGImage view;
    if (!CreateMap(view, TMapRun{.ShowProgress = false, .AllowCancel = false, .PrepareForFlatten = true}))
        return false;
    // The view shows the map with its margins; the raster is the map alone.
    const TRG& shown = view.Bitmap();
    // The margins are totals for both sides, so half lies left and top: with MarginX 100 and
    // MapWidth 800 the copy starts at column 50 of 900.
    const int32_t mx = Setting.Rec.MarginX / 2, my = Setting.Rec.MarginY / 2;
    TRG raster;
    raster.Allocate(Setting.Rec.MapWidth, Setting.Rec.MapHeight, rgkRGB);
    CopyRectTo(shown, mx, my, Setting.Rec.MapWidth, Setting.Rec.MapHeight, raster);
    // Reached only after a successful drawing, so a failed one leaves the old Raster and Objects.
    Raster.Swap(raster);
    Objects.CopyFrom(*MapObjects);
    return true;
}

void TMap::RenderCrop(TRG& frame, const TObjectList& objects, int32_t left, int32_t top, int32_t width,
                      int32_t height)
{
    frame.Allocate(width, height, rgkRGB);
    const TMapSettingsRec& s = Setting.Rec;
    if (s.MarginX != 0 || s.MarginY != 0) {
        const TRGBRec& c = s.BackgroundColor;
        frame.Clear(TColor(uint32_t(c.R) | uint32_t(c.G) << 8 | uint32_t(c.B) << 16), s.BackgroundTransparent != 0);
    }
    // Crop positions count from the margin's edge, raster positions from the map's: with MarginX
    // 100, left 30 becomes -20, and the map starts 20 pixels into the frame.
    CopyRectTo(Raster, left - s.MarginX / 2, top - s.MarginY / 2, width, height, frame);
    objects.DrawOnBitmap(frame, s.MarginX, s.MarginY, left, top);
}

void TMap::RenderAll(TRG& frame, const TObjectList& objects)
{
    const TMapSettingsRec& s = Setting.Rec;
    if (s.MarginX != 0 || s.MarginY != 0) {
        RenderCrop(frame, objects, 0, 0, TotalWidth(), TotalHeight());
        return;
    }
    AssignRG(frame, Raster);
    objects.DrawOnBitmap(frame, 0, 0, 0, 0);
}

bool TMap::LoadMap(const std::string& name)
{
    std::string path = name;
    if (!LoadMapDocumentFile(path))
        return false;
    // The document now sits in the core; it is taken into a temporary map, which is simply dropped
    // if the drawing fails.
    TMap loaded;
    AssignMapSettings(loaded.Setting, CurrentMapSettings());
    loaded.Objects.CopyFrom(*MapObjects);
    if (!loaded.BuildMapRaster()) {
        // The core's current map goes back to this one; its layer caches count
        // as drawn from the other settings and are drawn anew when needed.
        AssignMapSettings(CurrentMapSettings(), Setting);
        MapObjects->CopyFrom(Objects);
        return false;
    }
    AssignMapSettings(Setting, loaded.Setting);
    Raster.Swap(loaded.Raster);
    Objects.CopyFrom(loaded.Objects);
    FileName = path;
    FileTime = FileDateTime(path);
    return true;
}

bool TMap::ReloadMap() { return !FileName.empty() && LoadMap(FileName); }

bool TMap::MapFileChanged() const
{
    // The existence test is needed because FileDateTime gives 0 for a missing file, which would
    // count as a change. An older time counts as changed too.
    return QFileInfo::exists(QString::fromStdString(FileName)) && FileDateTime(FileName) != FileTime;
}

bool TMap::SaveLayersToMemory(QByteArray& memory)
{
    try {
        BinaryStream stream;
        WriteMapLayers(Setting.Rec, stream);
        memory = stream.Data();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool TMap::LoadLayersFromMemory(const QByteArray& memory)
{
    try {
        BinaryStream stream(memory);
        // Reading is complete before the commit, so damaged data throws while the caches are still
        // as they were.
        TStoredLayers layers = ReadMapLayers(stream, Setting.Rec);
        CommitMapLayers(layers, Setting);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool TMap::SaveLayersToFile(const std::string& fileName)
{
    try {
        BinaryStream stream(QByteArray(), QString::fromStdString(fileName));
        WriteMapLayers(Setting.Rec, stream);
        stream.SaveToFile(QString::fromStdString(fileName));
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool TMap::LoadLayersFromFile(const std::string& fileName)
{
    try {
        BinaryStream stream = BinaryStream::FromFile(QString::fromStdString(fileName));
        TStoredLayers layers = ReadMapLayers(stream, Setting.Rec);
        CommitMapLayers(layers, Setting);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void TMap::RotateGlobe(int32_t W, int32_t H, double angle) { RotateGlobeSettings(Setting.Rec, W, H, angle); }

void TMap::DrawGlobeTerrainAhead(int32_t width, int32_t height, double angle) const
{
    TTerrainPainter* painter = TerrainPainter();
    if (!painter)
        return;
    // The settings RenderWholeMap gives the core for the turned copy, the extract
    // put in order as the run does.
    TMapSettingsHolder turned;
    // InitMapSettings and DoneMapSettings are paired by hand; a return added between them would
    // skip the release.
    InitMapSettings(turned);
    AssignMapSettingsNoTownSymbols(turned, Setting);
    RotateGlobeSettings(turned.Rec, width, height, angle);
    if (const auto& normalise = ExtractNormaliser())
        normalise(turned);
    painter->DrawAhead(turned.Rec, true);
    DoneMapSettings(turned);
}

void TMap::DropTerrainAhead()
{
    if (TTerrainPainter* painter = TerrainPainter())
        painter->DropAhead();
}

// Works in place and relative to the record's present extent and size, so a repeated call adds the
// angles up; start each frame from a fresh copy.
void RotateGlobeSettings(TMapSettingsRec& s, int32_t W, int32_t H, double angle)
{
    TGeoBoundsRec& e = s.Extract;
    // A whole turn is no turn at all, to the last bit.
    angle = std::fmod(angle, 360.0);
    e.LonMin -= angle;
    e.LonMax -= angle;
    // One step of 360 is enough for a centre that began within -180 to 180, as fmod left less than
    // a whole turn. Extract -10 to 30 turned by 200 has its centre at -190 and moves to 170.
    if ((e.LonMin + e.LonMax) / 2.0 < -180.0) {
        e.LonMin += 360.0;
        e.LonMax += 360.0;
    }
    const auto toHalfTurn = [](double& lo, double& hi) {
        // Negative for a span under 180, which then widens about its centre: 150 to 190 gives -70
        // and becomes 80 to 260.
        const double shrink = (hi - lo - 180.0) / 2.0;
        lo += shrink;
        hi -= shrink;
    };
    toHalfTurn(e.LonMin, e.LonMax);
    toHalfTurn(e.LatMin, e.LatMax);

    // The globe's side is the smaller frame side, capped by the map's size. For 800 x 600 and
    // MapHeight 1000 the margins are 200 and 0, globe 600; with MapHeight 500 they are 300 and
    // 100, globe 500.
    int32_t marginX = 0, marginY = 0;
    if (W > H) {
        if (H <= s.MapHeight) {
            marginX = W - H;
            marginY = 0;
        } else {
            marginX = W - s.MapHeight;
            marginY = H - s.MapHeight;
        }
    } else if (W <= s.MapWidth) {
        marginX = 0;
        marginY = H - W;
    } else {
        marginX = W - s.MapWidth;
        marginY = H - s.MapWidth;
    }
    const double aspect = s.PixelAspect > 0 ? s.PixelAspect : 1.0;
    // Wide pixels need fewer columns: 600 / 1.25 gives 480. MarginX takes what is left of 800,
    // 320, so the total width stays exactly W.
    s.MapWidth = checked::Round((W - marginX) / aspect);
    s.MarginX = W - s.MapWidth;
    s.MapHeight = H - marginY;
    s.MarginY = marginY;
    s.Projection = OrthographicProjection;
}

namespace {

// Puts the core's current settings, current objects and drawing settings back
// when a drawing of other settings ends, however it ends.
class TCoreStateKeeper {
public:
    TCoreStateKeeper()
    {
        InitMapSettings(current_);
        InitMapSettings(drawing_);
        AssignMapSettings(current_, CurrentMapSettings());
        AssignMapSettings(drawing_, DrawingSettings());
        objects_.CopyFrom(*MapObjects);
    }
    // Also runs on an early return or an exception in the drawing; the copies are released only
    // after they were put back.
    ~TCoreStateKeeper()
    {
        AssignMapSettings(CurrentMapSettings(), current_);
        AssignMapSettings(DrawingSettings(), drawing_);
        MapObjects->CopyFrom(objects_);
        DoneMapSettings(drawing_);
        DoneMapSettings(current_);
    }
    TCoreStateKeeper(const TCoreStateKeeper&) = delete;
    TCoreStateKeeper& operator=(const TCoreStateKeeper&) = delete;

private:
    TMapSettingsHolder current_, drawing_;
    TObjectList objects_;
};

} // namespace

bool TMap::RenderWholeMap(TRG& frame, const TObjectList& objects, bool crossFade)
{
    // Has to come before the first change to the core, since it saves what it finds.
    TCoreStateKeeper keep;
    MapObjects->CopyFrom(objects);
    // The copies may carry item handles of another view, which mean nothing in the one CreateMap
    // fills.
    MapObjects->ClearViewIndexes();
    AssignMapSettings(CurrentMapSettings(), Setting);
    TRGImage view;
    if (!CreateMap(view, TMapRun{.ShowProgress = false,
                                 .AllowCancel = false,
                                 .PrepareForFlatten = true,
                                 .AllowCrossFade = crossFade,
                                 .ProgressToHost = true}))
        return false;
    TRG flat;
    FlattenMapImageInto(view, flat, *MapObjects, Setting.Rec);
    view.RemoveAllObjects();
    // The flattened picture fills the frame as a rule: it becomes the frame as it
    // is, with the alpha the copy below would give it (its own, else opaque).
    if (flat.Kind() == rgkRGB && flat.Width() == TotalWidth() && flat.Height() == TotalHeight() && !flat.IsEmpty()) {
        frame.Swap(flat);
        if (!frame.HasAlpha())
            frame.SetOpaque();
        return true;
    }
    frame.Allocate(TotalWidth(), TotalHeight(), rgkRGB);
    const TMapSettingsRec& s = Setting.Rec;
    const TRGBRec& c = s.BackgroundColor;
    frame.Clear(TColor(uint32_t(c.R) | uint32_t(c.G) << 8 | uint32_t(c.B) << 16), s.BackgroundTransparent != 0);
    CopyRectTo(flat, 0, 0, frame.Width(), frame.Height(), frame);
    return true;
}

double FileDateTime(const std::string& fileName)
{
    const QFileInfo info(QString::fromStdString(fileName));
    if (!info.exists())
        return 0;
    // The epoch uses the file's own time zone, so the fraction is its local time of day: noon on 1
    // January 1900 gives 2.5.
    const QDateTime epoch(QDate(1899, 12, 30), QTime(0, 0), info.lastModified().timeZone());
    return double(epoch.msecsTo(info.lastModified())) / 86400000.0;
}

