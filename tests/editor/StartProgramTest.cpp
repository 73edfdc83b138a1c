/*
 * Runs StartProgram against a temporary program folder and checks which start-up steps run, in
 * what order, and what state they find. The fixture dirties the map settings and the object list
 * beforehand, and its hooks write step names and snapshots of global state into fixture members,
 * which the tests compare once start-up has returned or thrown. Two tests let start-up finish,
 * with and without the editor's steps; the other two take a needed file away and check how far it
 * got.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/app/ProgramStart.h"
#include "core/geodata/GeoData.h"
#include "core/geodata/GeoDataError.h"
#include "core/graphics/ResourceManager.h"
#include "core/objects/ObjectList.h"
#include "core/settings/Folders.h"
#include "core/settings/MapSettings.h"
#include "core/settings/MapViewGeometry.h"
#include "tests/support/CoreFixture.h"
#include "tests/support/TempProgramFolder.h"
#include "tests/support/TestObject.h"

namespace {
class EditorStartProgramTest : public CoreFixture {
protected:
    void SetUp() override
    {
        // The base fixture is set up first and torn down last, so the system data created here
        // lives wholly inside its lifetime.
        CoreFixture::SetUp();
        HostedInStudio = false;
        InitSystemData(folder.ProgramFile());
        // An object and odd settings are planted so that a reset can be told from values that were
        // never touched.
        MapObjects->AddCopy(*MakeTestObject());
        CurrentMapSettings().Rec.Projection = 3;
        CurrentMapSettings().Rec.MapWidth = 17;
    }
    void TearDown() override
    {
        // The geometry callback captures this fixture, so it has to go before the fixture is
        // destroyed.
        SetMainMapViewGeometry(nullptr);
        FinalizeSystemData();
        CoreFixture::TearDown();
    }

    // What the editor's steps find when they run.
    TProgramStartHooks RecordingHooks()
    {
        TProgramStartHooks hooks;
        hooks.PrepareEditorWindows = [this] {
            steps.push_back("prepare");
            tableLoadedAtPrepare = !LocaleTable.empty();
            foldersAbsoluteAtPrepare = DataFolder == folder.Root() + "/Data/";
        };
        hooks.LocaliseEditorForms = [this] {
            steps.push_back("localise editor");
            progressCaptionAtEditorLocalise = progress->Caption;
        };
        // The editor's map view: 800 x 450 available, so a world map fits as 800 x 400.
        SetMainMapViewGeometry([this] {
            // The geometry may be asked for several times in a row; a run of calls counts as one
            // step.
            if (steps.empty() || steps.back() != "fit map size")
                steps.push_back("fit map size");
            return TMapViewGeometry{804, 454, 0, 0};
        });
        hooks.FinishEditorStart = [this] {
            steps.push_back("finish");
            progressCaptionAtFinish = progress->Caption;
            objectsAtFinish = MapObjects->Count();
            startupDoneAtFinish = ProcessManager->StartupDone;
        };
        return hooks;
    }

    // As a member it is built before SetUp and removed after TearDown, so the folder exists for as
    // long as the system data.
    TTempProgramFolder folder{/*german=*/true};
    std::vector<std::string> steps;
    bool tableLoadedAtPrepare = false;
    bool foldersAbsoluteAtPrepare = false;
    std::string progressCaptionAtEditorLocalise, progressCaptionAtFinish;
    // -1 differs from the expected 0, so a finish hook that never ran fails the checks.
    int objectsAtFinish = -1;
    int startupDoneAtFinish = -1;
};
} // namespace

TEST_F(EditorStartProgramTest, RunsTheCoreAndEditorStepsInOrder)
{
    StartProgram(RecordingHooks());
    EXPECT_EQ(steps, (std::vector<std::string>{"prepare", "localise editor", "fit map size",
                                               "finish"}));
    EXPECT_EQ(CurrentMapSettings().Rec.Projection, 0);  // settings reset for a new map
    EXPECT_EQ(CurrentMapSettings().Rec.MapWidth, 800);
    EXPECT_EQ(CurrentMapSettings().Rec.MapHeight, 400);
    EXPECT_TRUE(tableLoadedAtPrepare);
    EXPECT_TRUE(foldersAbsoluteAtPrepare);
    // The core's windows are localised after the editor's own.
    EXPECT_EQ(progressCaptionAtEditorLocalise, "steGenerateMap");
    EXPECT_EQ(progressCaptionAtFinish, Translate("steGenerateMap"));
    // Without this check the one above would also pass if both sides were still the bare key.
    EXPECT_NE(progressCaptionAtFinish, "steGenerateMap");
    EXPECT_EQ(Language, 1);  // "Vorlagen" is present
    std::string town;
    GetCityName(1, town);
    EXPECT_FALSE(town.empty());  // the town table was loaded
    EXPECT_EQ(objectsAtFinish, 0);
    EXPECT_EQ(startupDoneAtFinish, 0);
    EXPECT_EQ(ProcessManager->StartupDone, 1);
}

TEST_F(EditorStartProgramTest, InsideTheStudioOnlyTheCoreStepsRun)
{
    HostedInStudio = true;
    StartProgram(RecordingHooks());
    // The hooks are passed as before, so an empty list shows they were skipped. It also shows that
    // the geometry callback was not asked, which is why the map is 600 x 300 here and not 800 x
    // 400.
    EXPECT_TRUE(steps.empty());
    EXPECT_FALSE(LocaleTable.empty());
    EXPECT_EQ(CurrentMapSettings().Rec.Projection, 0);
    EXPECT_EQ(CurrentMapSettings().Rec.MapWidth, 600);
    EXPECT_EQ(CurrentMapSettings().Rec.MapHeight, 300);
    EXPECT_EQ(progress->Caption, Translate("steGenerateMap"));
    EXPECT_EQ(MapObjects->Count(), 0);
    EXPECT_EQ(ProcessManager->StartupDone, 1);
    // Both programs have the tools' cursors.
    EXPECT_EQ(ScreenCursor(1).shape(), Qt::BitmapCursor);
    EXPECT_EQ(ScreenCursor(13).shape(), Qt::BitmapCursor);
}

TEST_F(EditorStartProgramTest, AMissingLocalisationTableEndsTheStartUp)
{
    TTempProgramFolder empty(false, /*withLocaleTable=*/false);
    InitSystemData(empty.ProgramFile());
    EXPECT_THROW(StartProgram(RecordingHooks()), LocaleFileError);
    // No step ran, so the table is loaded before the editor prepares its windows.
    EXPECT_TRUE(steps.empty());
    EXPECT_EQ(ProcessManager->StartupDone, 0);
}

TEST_F(EditorStartProgramTest, MissingGeodataEndsTheStartUpNamingTheFile)
{
    // Deleted after InitSystemData, so it is StartProgram that meets the gap.
    std::filesystem::remove(folder.Root() + "/Data/Topo/TopoArr.bin");
    try {
        StartProgram(RecordingHooks());
        ADD_FAILURE() << "start-up went on without its geodata";
    } catch (const GeoDataFileError& e) {
        EXPECT_NE(e.FileName.find("TopoArr.bin"), std::string::npos) << e.FileName;
    }
    // Geodata is loaded after the editor's forms are localised and before the map size is fitted.
    EXPECT_EQ(steps, (std::vector<std::string>{"prepare", "localise editor"}));
    EXPECT_EQ(ProcessManager->StartupDone, 0);
}
