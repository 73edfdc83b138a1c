/*
 * Gives each test started layers, reset settings and its own temporary folder, and undoes this in
 * TearDown. SetUp adds no map content: a test calls FillMap for that, DocumentBytes to get the map
 * as a stored document and FreshCore to empty the core before, say, reading that document back.
 * The helpers work on the core's global state, so their effects last until the next reset.
 */
#pragma once
// A fresh core with map drawing and the terrain painter started, a temporary
// folder, and a current map with every layer and objects of every kind.
#include <QTemporaryDir>

#include <string>

#include "core/document/MapDocument.h"
#include "core/document/MapDocumentFlows.h"
#include "core/graphics/MapView.h"
#include "core/mapdraw/Layer.h"
#include "core/mapdraw/MapDrawModule.h"
#include "core/mapdraw/TerrainLayerPainter.h"
#include "platform/BinaryStream.h"
#include "core/settings/Folders.h"
#include "core/settings/MapSettings.h"
#include "tests/core/objects/SampleObjects.h"
#include "tests/support/CoreFixture.h"

class DocumentFixture : public CoreFixture {
protected:
    void SetUp() override
    {
        CoreFixture::SetUp();
        StartLayers();
        ResetMapSettings(CurrentMapSettings());
        ResetMapFileState();
        // MapsFolder is global, so a test may change it and TearDown puts the old value back.
        savedMapsFolder = MapsFolder;
        Folder = dir.path().toStdString() + "/";
    }

    void TearDown() override
    {
        StopLayers();
        ResetMapSettings(CurrentMapSettings());
        // Set after the reset, so that the size from FillMap does not carry over into the next
        // test.
        CurrentMapSettings().Rec.MapWidth = 0;
        CurrentMapSettings().Rec.MapHeight = 0;
        ResetMapFileState();
        MapsFolder = savedMapsFolder;
        CoreFixture::TearDown();
    }

    static void StartLayers()
    {
        StartMapDrawModule();
        StartTerrainBackground();
    }
    static void StopLayers()
    {
        // The reverse of the order in StartLayers.
        StopTerrainBackground();
        StopMapDrawModule();
    }
    // Empty layers and no objects, as at program start.
    static void FreshCore()
    {
        // Stopping and starting drops the layers' content; the objects are held outside the layers
        // and are cleared separately.
        StopLayers();
        StartLayers();
        ClearObjectList();
        ResetMapSettings(CurrentMapSettings());
    }

    static TMapSettingsRec& Rec() { return CurrentMapSettings().Rec; }

    // A map with every layer stored and objects of every kind.
    static void FillMap()
    {
        TMapSettingsHolder& s = CurrentMapSettings();
        s.Rec.MapWidth = 40;
        s.Rec.MapHeight = 30;
        s.Rec.LakesVisible = 1;
        s.Rec.StateBordersVisible = 1;
        s.Rec.GridVisible = 1;
        s.Rec.TownsVisible = 1;
        s.GenEditList.Add("DSS17");
        s.GenEditList.Add("IST4711");
        SetMainLayerSlot(MainSlot);
        TTopoLayer& topo = TopoLayer();
        AssignRG(topo.RasterOf(MainSlot), *samples::Raster(40, 30, 0x204060));
        topo.MaskOf(MainSlot).Allocate(40, 30, rgkGrey8);
        // One row gets a ramp from 0 to 234, which fits a byte, so a shifted pixel in it shows.
        for (int32_t x = 0; x < 40; ++x)
            topo.MaskOf(MainSlot).SetPixel8(x, 7, x * 6);
        topo.BoundsOf(MainSlot) = {-20.5, 30.25, -60, 10};
        TEdgeCoverageTable* coverage = TerrainPainter()->SlotCoverage(MainSlot);
        coverage->Row(3)[0] = {12, 0.25f};
        // Row 9999 is far beyond the 30 rows of the map. The fractions are exact in binary, so
        // they can be compared without a tolerance.
        coverage->Row(9999)[7] = {39, 0.75f};
        AssignRG(WaterLayer().RasterOf(MainSlot), *samples::Raster(40, 30, 0x0000C0));
        AssignRG(BorderLayer().RasterOf(MainSlot), *samples::Raster(40, 30, 0x00C000));
        GridLayer().ObjectsOf(MainSlot).AddCopy(*samples::Text("10° E", GenKindGraticule, "G10E"));
        CityLayer().ObjectsOf(MainSlot).AddCopy(*samples::Symbol(GenKindTown, "S17"));
        CityLayer().SettingsOf(MainSlot).GenEditList.Add("DTT99");
        for (auto& object : samples::AllKinds())
            MapObjects->AddCopy(*object);
    }

    static QByteArray DocumentBytes(bool full = true)
    {
        BinaryStream stream;
        WriteMapDocument(CurrentMapSettings(), stream, full, *MapObjects);
        return stream.Data();
    }

    static void WriteFile(const std::string& path, const QByteArray& bytes)
    {
        BinaryStream(bytes).SaveToFile(QString::fromStdString(path));
    }

    // The folder is deleted with the fixture object, after TearDown.
    QTemporaryDir dir;
    // Ends with a slash, so a file name can be appended directly.
    std::string Folder;
    std::string savedMapsFolder;
};
