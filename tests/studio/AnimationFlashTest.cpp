/*
 * Takes one animation list through a whole Flash export and checks what each stage leaves behind.
 * CreateFlashObjects gives the entries their Flash objects and AddFlashObjects registers them with
 * the maker. Each frame then needs ApplyAt on a working copy of the map, DrawFlashFrame from that
 * copy and ShowFrames, before the film is saved and the objects are freed.
 */
#include <gtest/gtest.h>

#include "flash/FlashMaker.h"
#include "studio/AnimationLists.h"
#include "studio/Chrono.h"
#include "tests/studio/AnimationFixtures.h"

#include <QTemporaryDir>

#include <filesystem>

TEST(AnimationFlash, ObjectsRegisterOnceAndArePlacedWhereTheFrameDrawsThem)
{
    TObjectList map;
    const int32_t plain = anim::AddPlain(map, 80).GetId();
    TPathObject& path = anim::AddPath(map, {{0, 0}, {100, 0}});
    path.GetStyle().BorderSize = 1;
    const int32_t pathId = path.GetId();
    anim::AddPathPoint(map, pathId);
    TAnimationList list;
    list.BuildFromObjects(map);
    list.FindById(plain)->SetChronoType(ChronoLinearDown);
    TAnimationObject& gone = list.AddCopy(list.Get(0));
    // An entry without a map object still gets a Flash object, but that one stays at depth -1 and
    // uses up no depth: the other two take 1 and 2.
    gone.ObjectID = -9;  // its object was removed from the map

    TFlashMaker maker(200, 100, 25);
    list.CreateFlashObjects();
    ASSERT_NE(dynamic_cast<TFlashObjRG*>(list.FindById(plain)->FlashObject.Object.get()), nullptr);
    ASSERT_NE(dynamic_cast<TFlashObjPath*>(list.FindById(pathId)->FlashObject.Object.get()), nullptr);
    list.AddFlashObjects(maker, map);
    const TFlashObj& raster = *list.FindById(plain)->FlashObject.Object;
    const TFlashObj& layers = *list.FindById(pathId)->FlashObject.Object;
    EXPECT_EQ(raster.Depth, 1);
    EXPECT_NE(raster.Shape, nullptr);
    EXPECT_EQ(layers.Depth, 2);
    EXPECT_EQ(layers.Layers, 4);  // rest path, shadow, one border copy, line
    EXPECT_EQ(list.FindById(-9)->FlashObject.Object->Depth, -1);

    // A copy of the list (undo, saved preview state) carries no Flash state.
    TAnimationList copy;
    copy.Assign(list);
    EXPECT_EQ(copy.Get(0).FlashObject.Object, nullptr);

    // ApplyAt reads the full values from map and writes the scaled ones to work, so the second
    // frame starts again from opacity 80, not from the 40 of the first.
    TObjectList work;
    work.CopyFrom(map);
    list.ApplyAt(map, work, 0.5);
    list.DrawFlashFrame(maker, work, 40, 20, 5, 3);
    EXPECT_TRUE(raster.Placed);
    // The 3 x 3 look centred on (0, 0): left -1 + 40 / 2 - 5, top -1 + 20 / 2 - 3.
    EXPECT_EQ(raster.LastX, 14);
    EXPECT_EQ(raster.LastY, 6);
    EXPECT_EQ(raster.LastOpacity, 40);  // 80 x 50 %
    EXPECT_TRUE(layers.Placed);
    EXPECT_DOUBLE_EQ(layers.LastProgress, 50);
    maker.ShowFrames();

    list.ApplyAt(map, work, 1);
    list.DrawFlashFrame(maker, work, 40, 20, 5, 3);
    EXPECT_EQ(raster.LastOpacity, 0);
    EXPECT_DOUBLE_EQ(layers.LastProgress, 100);
    maker.ShowFrames();

    QTemporaryDir dir;
    const std::string file = dir.filePath("film.swf").toStdString();
    maker.SaveToFile(file);
    EXPECT_GT(std::filesystem::file_size(file), 100u);

    list.FreeFlashObjects();
    for (int32_t i = 0; i < list.Count(); ++i)
        EXPECT_EQ(list.Get(i).FlashObject.Object, nullptr);
}
