// A map drawn from geodata, with objects of every kind, saved as PNG beside its
// document, opened again, drawn and saved again: the document comes out the same.
#include <gtest/gtest.h>

#include <QFile>

#include "core/geodata/GeoData.h"
#include "core/geodata/WinkelTableFiles.h"
#include "core/mapdraw/MapCreation.h"
#include "core/mapdraw/VectorLayers.h"
#include "core/objects/ProcessManager.h"
#include "tests/core/document/DocumentFixture.h"
#include "tests/support/GeoDataFolders.h"

namespace {

// Runs the drawing, saving and loading code together in one round trip. SetUp fills the global
// geodata from the fixture folder and TearDown clears it, because that data outlives a single
// test. Draw renders into view and then flattens the result into copy, which the save code reaches
// through the MapCopyView hook, so a Draw has to come before a save for the picture to match the
// map. The two saved documents are then compared byte for byte.
class DrawnMapDocumentTest : public DocumentFixture {
protected:
    void SetUp() override
    {
        DocumentFixture::SetUp();
        StartVectorLayers();
        DataFolder = FixtureDataFolder();
        ClearGlobalGeoData();
        LoadTopoGrid(DataFolder);
        LoadWinkelInverseTable(DataFolder);
        LoadWinkelOutlineTable(DataFolder);
        MapFileHooks().MapCopyView = [this] { return &copy; };
        MapsFolder = Folder;
    }
    void TearDown() override
    {
        StopVectorLayers();
        ClearGlobalGeoData();
        DocumentFixture::TearDown();
    }
    bool Draw()
    {
        const bool drawn = CreateMap(view, TMapRun{.ShowProgress = false, .AllowCancel = false});
        // The flattening is done even when drawing failed; callers judge the outcome by the
        // returned flag, not by the state of copy.
        copy.AssignFlattened(view);
        return drawn;
    }
    static QByteArray FileBytes(const std::string& path)
    {
        QFile f(QString::fromStdString(path));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    TRGImage view;
    TRGImage copy;
};

TEST_F(DrawnMapDocumentTest, SavedOpenedAndSavedAgainIsTheSameDocument)
{
    Rec().MapWidth = 360;
    Rec().MapHeight = 180;
    Rec().LandSource = 1;
    Rec().SeaSource = 1;
    Rec().GridVisible = 1;
    Rec().LakesVisible = 1;
    Rec().StateBordersVisible = 1;
    ASSERT_TRUE(Draw());
    TObjectList all;
    for (auto& object : samples::AllKinds())
        if (!object->IsGenerated())
            all.AddCopy(*object);
    MapObjects->ApplyChanges(view, all, ChangeInsert);
    ASSERT_TRUE(Draw());
    MapFileName = "World";
    MapImageExt = ".png";
    MapImageFilterIndex = 6;
    std::string doc;
    ASSERT_TRUE(SaveMap(doc)) << (messages->Shown.empty() ? "" : messages->Shown.back().Text);
    const QByteArray first = FileBytes(doc);
    // A stored terrain slot holds a block of 640128 bytes besides its picture and mask, so a
    // document no larger than this cannot contain the drawn terrain.
    EXPECT_GT(first.size(), 640128);
    EXPECT_TRUE(QFile::exists(QString::fromStdString(Folder + "World.png")));

    FreshCore();
    ResetMapFileState();
    // Set again after the reset, so that the second save finds its picture source.
    MapFileHooks().MapCopyView = [this] { return &copy; };
    std::string path = Folder + "World.png";
    ASSERT_TRUE(LoadMapDocumentFile(path)) << (messages->Shown.empty() ? "" : messages->Shown.back().Text);
    EXPECT_EQ(MapImageExt, ".png");
    EXPECT_TRUE(TopoLayer().ValidOf(MainSlot));
    ASSERT_TRUE(Draw());
    ProcessManager->DocumentLoaded();
    ASSERT_TRUE(SaveMap(doc));
    const QByteArray second = FileBytes(doc);
    // Equal sizes are required first, which keeps second[i] within bounds in the loop below.
    ASSERT_EQ(second.size(), first.size());
    for (int i = 0; i < first.size(); ++i)
        ASSERT_EQ(second[i], first[i]) << "first difference at byte " << i;
}

} // namespace
