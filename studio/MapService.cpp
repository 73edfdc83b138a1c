#include "studio/MapService.h"

#include "core/document/MapDocument.h"
#include "core/graphics/MapView.h"
#include "core/mapdraw/MapCreation.h"
#include "core/settings/BinaryStream.h"
#include "studio/FilmRaster.h"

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
    stream.WriteString(FileName);
    stream.WriteDouble(FileTime);
    WriteMapDocument(Setting, stream, true, Objects);
}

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
    const int32_t mx = Setting.Rec.MarginX / 2, my = Setting.Rec.MarginY / 2;
    TRG raster;
    raster.Allocate(Setting.Rec.MapWidth, Setting.Rec.MapHeight, rgkRGB);
    CopyRectTo(shown, mx, my, Setting.Rec.MapWidth, Setting.Rec.MapHeight, raster);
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
