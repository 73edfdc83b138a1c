/*
 * Lets a test steer a map run from inside. MapRunTest owns one log and three drawers and registers
 * the drawers in SetUp; CreateMap then reaches the painter, the vector driver and the objects
 * hand-over in turn, and they write to that log. The steering hook sits in the painter: ActAt
 * picks the point and Action is what happens there, and the driver calls the painter's Act for its
 * own points.
 */
#pragma once
// A fresh core with map drawing started, and drawers that follow the layer
// protocol with plain colours, log what they are asked and can be told to
// press Cancel or fail at a chosen point.
#include <functional>
#include <string>
#include <vector>

#include "core/graphics/RasterImage.h"
#include "core/mapdraw/Layer.h"
#include "core/mapdraw/MapCreation.h"
#include "core/mapdraw/MapDrawModule.h"
#include "core/graphics/MapView.h"
#include "core/mapdraw/MapObjectsHandOver.h"
#include "core/mapdraw/TerrainPainter.h"
#include "core/mapdraw/VectorLayerDriver.h"
#include "core/settings/MapSettings.h"
#include "base/RangeError.h"
#include "tests/support/CoreFixture.h"
#include "tests/support/TestObject.h"

// A step of a drawer at which a test acts.
enum class TAt { Nothing, TerrainBegun, WaterBegun, WaterDone, BorderBegun };

class TLog {
public:
    void Add(const std::string& step) { Steps.push_back(step); }
    std::vector<std::string> Steps;
    // Compares whole strings, so "terrain coverage" does not count "terrain backup coverage".
    int Count(const std::string& step) const
    {
        int n = 0;
        for (const auto& s : Steps)
            n += s == step;
        return n;
    }
};

class TTestTerrainPainter : public TTerrainPainter {
public:
    explicit TTestTerrainPainter(TLog& log) : log_(log) {}

    void BeginRun() override { log_.Add("terrain begin run"); }

    // Logs first, so a cancelled or failing attempt counts as a redraw. Act comes after both Begin
    // calls and before Commit, so that a cancel or an exception there leaves the layer begun and
    // uncommitted, which the run then has to deal with.
    void RedrawTerrain(TRG& runRaster, bool allowCrossFade) override
    {
        log_.Add("terrain redraw");
        TTopoLayer& topo = TopoLayer();
        topo.BeginDraw(runRaster);
        topo.BeginMask(runRaster);
        Act(TAt::TerrainBegun);
        if (ProcessManager->Cancelled)
            return;  // a pass stops at its next check, uncommitted
        // The land colour of the snapshot, so tests can tell drawings apart.
        topo.GetRaster().Fill(RGBRecToColor(DrawingSettings().Rec.LandColor));
        ExtendVisibleBounds(-10, -5);
        ExtendVisibleBounds(10, 5);
        ReportDrawProgress("(Terrain)", 50);
        topo.Commit();
        topo.StoreBounds();
    }

    void RestoreCoverage() override { log_.Add("terrain coverage"); }
    void RestoreBackupCoverage() override { log_.Add("terrain backup coverage"); }

    // Runs Action at every arrival at the chosen point, not just the first, until ActAt is
    // changed. An empty Action is skipped.
    void Act(TAt at)
    {
        if (at != ActAt)
            return;
        if (Action)
            Action();
    }

    TAt ActAt = TAt::Nothing;
    std::function<void()> Action;

private:
    TLog& log_;
};

// Waters and borders as vector layers: reused when valid, else redrawn.
class TTestVectorDriver : public TVectorLayerDriver {
public:
    TTestVectorDriver(TLog& log, TTestTerrainPainter& actions) : log_(log), actions_(actions) {}

    // WaterDone is reached whether the waters were redrawn or reused. A cancel there returns
    // before the borders and before the town is added; a run that goes on adds one town even when
    // both layers are reused.
    void DrawVectorLayers(TRG& runRaster, TRG& mask, TObjectList& generated, bool preview) override
    {
        log_.Add("vector layers");
        Layer(WaterLayer(), "water", TAt::WaterBegun, runRaster);
        actions_.Act(TAt::WaterDone);
        if (ProcessManager->Cancelled)
            return;
        Layer(BorderLayer(), "border", TAt::BorderBegun, runRaster);
        auto town = MakeTestObject(GenKindTown, "S1");
        generated.AddCopy(*town);
        ReportDrawProgress("(Borders)", 90);
    }

private:
    // Act is inside the redraw branch, so an action set for WaterBegun or BorderBegun does not run
    // when that layer is reused, and an exception from it skips Commit. DrawOnto follows in both
    // cases, as the run's raster needs a reused layer too.
    void Layer(TLayer& layer, const std::string& name, TAt at, TRG& runRaster)
    {
        const bool valid = name == "water" ? WaterLayer().IsValid() : BorderLayer().IsValid();
        if (!valid) {
            log_.Add(name + " redraw");
            layer.BeginDraw(runRaster);
            layer.ClearRaster();
            actions_.Act(at);
            layer.Commit();
        }
        layer.DrawOnto(runRaster);
    }

    TLog& log_;
    TTestTerrainPainter& actions_;
};

class TTestObjectsHandOver : public TMapObjectsHandOver {
public:
    explicit TTestObjectsHandOver(TLog& log) : log_(log) {}

    void AttachObjects(TRGImage& view, TObjectList& documentObjects, TObjectList& generated,
                       double pixelAspect, bool prepareForFlatten) override
    {
        log_.Add("objects attach");
        documentObjects.AddCopies(generated);
        PrepareForFlatten = prepareForFlatten;
    }

    bool PrepareForFlatten = false;

private:
    TLog& log_;
};

class MapRunTest : public CoreFixture {
protected:
    void SetUp() override
    {
        CoreFixture::SetUp();
        LocaleTable = {{"steProgress_dp", "Fortschritt:", "Progress:"},
                       {"steErrorDuringMapCreation", "Fehler beim Erstellen",
                        "Error while creating the map."}};
        StartMapDrawModule();
        SetTerrainPainter(&painter);
        SetVectorLayerDriver(&driver);
        SetObjectsHandOver(&objects);
        TMapSettingsHolder& current = CurrentMapSettings();
        // The reset comes before the test's own values, which it would otherwise overwrite. The 30
        // x 20 map with land of (0, 128, 0) is what the sizes and colours in the tests refer to.
        ResetMapSettings(current);
        current.Rec.MapWidth = 30;
        current.Rec.MapHeight = 20;
        current.Rec.StateBordersVisible = 1;
        SetLandColor(0, 128, 0);
    }

    void TearDown() override
    {
        StopMapDrawModule();
        ResetMapSettings(CurrentMapSettings());
        CoreFixture::TearDown();
    }

    static void SetLandColor(int r, int g, int b)
    {
        CurrentMapSettings().Rec.LandColor = MakeRGBRec(r, g, b);
    }

    bool DrawMainMap(bool allowCancel = true)
    {
        return CreateMap(view, TMapRun{.AllowCancel = allowCancel});
    }

    // Declared before the drawers because they hold references to it, and the driver one to the
    // painter: members are built in this order and destroyed in reverse.
    TLog log;
    TTestTerrainPainter painter{log};
    TTestVectorDriver driver{log, painter};
    TTestObjectsHandOver objects{log};
    TRGImage view;
    // What the view shows: its size and the colour of its first pixel; -1 for nothing.
    TColor ShownPixel() const
    {
        return view.Bitmap().IsEmpty() ? -1 : view.Bitmap().GetPixelColor(0, 0);
    }
};
