// Editing objects through the style-dialog and property-window seams, and
// placing them in Flash frames.
#include <gtest/gtest.h>

#include <string>

#include <QTemporaryDir>

#include <fstream>

#include "core/graphics/FlashObjectPlacer.h"
#include "core/graphics/FlashObjectTarget.h"
#include "core/graphics/GraphicsFlash.h"
#include "core/objects/ObjectEditing.h"
#include "core/objects/ObjectList.h"
#include "tests/core/objects/SampleObjects.h"

namespace {

// A style dialog that makes one edit and answers as told; it records the text
// it was shown.
class FakeStyleEditor : public TObjectStyleEditor {
public:
    // Returned by every edit method. Only StyleDialogOk also makes the edit, so a test changes
    // this to act out a cancelled dialog.
    int Answer = StyleDialogOk;
    std::string ShownText;
    int Calls = 0;

    // Notes the text first and then overwrites it, whatever the answer is. A caller that took the
    // whole style back would lose its own text.
    int EditTextStyle(TTextArtRec& style) override
    {
        ++Calls;
        ShownText = style.Text.str();
        style.Text.set("the dialog's own sample");
        if (Answer == StyleDialogOk)
            style.Font.Color = 0x00FF00;
        return Answer;
    }
    // The argument is passed by value but refers to the caller's record, so the new size reaches
    // the symbol.
    int EditSymbolStyle(TSymbolArtRef style) override
    {
        ++Calls;
        if (Answer == StyleDialogOk)
            style.Rec.Size = 33;
        return Answer;
    }
    int EditPictureStyle(TBild& style) override
    {
        ++Calls;
        if (Answer == StyleDialogOk)
            style.FrameSize = 9;
        return Answer;
    }
    int EditPathStyle(TPath& style) override
    {
        ++Calls;
        if (Answer == StyleDialogOk)
            style.Width = 11;
        return Answer;
    }
};

// Installs the fake editor before each test and keeps the one it replaces. TearDown puts that one
// back while the fake, a member of the fixture, still exists, so no pointer to a dead editor stays
// behind.
struct EditorInstalled : ::testing::Test {
    FakeStyleEditor editor;
    TObjectStyleEditor* previous = nullptr;
    void SetUp() override { previous = SetObjectStyleEditor(&editor); }
    void TearDown() override { SetObjectStyleEditor(previous); }
};

// Records what objects hand to a Flash target instead of writing a movie. Raster objects arrive as
// placements with position and opacity; for paths only the number of layers is kept.
class RecordedFlashObject : public TFlashObjectTarget {
public:
    struct Placement {
        int32_t X, Y, Opacity;
    };
    std::vector<Placement> Placements;
    int Layers = 0;
    void PlaceWithOpacity(int32_t x, int32_t y, int32_t opacity) override { Placements.push_back({x, y, opacity}); }
    void PlacePathLayer(const TPolyLinePoints&, const TFlashPathLayerRec&) override { ++Layers; }
};

} // namespace

TEST_F(EditorInstalled, TextDialogSeesASampleAndNeverChangesTheText)
{
    // Six characters more than the 64 that the dialog is shown, so the cut can be seen.
    const std::string seventy(70, 'x');
    auto text = samples::Text(seventy.c_str());
    EXPECT_TRUE(text->EditDialog());
    EXPECT_EQ(editor.ShownText, std::string(64, 'x'));
    // The object keeps all 70 characters although the dialog replaced its sample; the font colour
    // does come back.
    EXPECT_EQ(text->CurrentStyle.Text.str(), seventy);
    EXPECT_EQ(text->CurrentStyle.Font.Color, TColor(0x00FF00));

    editor.Answer = StyleDialogCancel;
    EXPECT_FALSE(text->EditDialog());
    EXPECT_EQ(text->CurrentStyle.Text.str(), seventy);
    editor.Answer = 10;   // "use for all towns": not an OK of this object
    EXPECT_FALSE(text->EditDialog());
}

TEST_F(EditorInstalled, EachKindOpensItsOwnDialogOnItsStyle)
{
    auto symbol = samples::Symbol();
    auto picture = samples::Picture();
    auto path = samples::Path(2);
    auto point = samples::PathPoint(1);
    EXPECT_TRUE(symbol->EditDialog());
    EXPECT_EQ(symbol->CurrentStyle.Rec.Size, 33);
    // The edit goes to the current style only; the original style keeps its size.
    EXPECT_NE(symbol->OriginalStyle.Rec.Size, 33);
    EXPECT_TRUE(picture->EditDialog());
    EXPECT_EQ(picture->GetStyle().FrameSize, 9);
    EXPECT_TRUE(path->EditDialog());
    EXPECT_EQ(path->GetStyle().Width, 11);
    // A path point has no style dialog: the answer is false and the editor is not called, so the
    // count stays at three.
    EXPECT_FALSE(point->EditDialog());
    EXPECT_EQ(editor.Calls, 3);

    // TearDown restores the previous editor whether or not one is installed at that point.
    SetObjectStyleEditor(nullptr);
    EXPECT_FALSE(symbol->EditDialog());   // no dialogs: nothing opens
    EXPECT_EQ(editor.Calls, 3);
}

TEST(ObjectEditing, StyleChangesOfAMultipleSelectionCopyOnlyWhatWasEdited)
{
    // The difference between these two tells what the user edited. Only the font colour differs,
    // so the other text takes the colour but keeps its size 31 and its own text.
    auto before = samples::Text("a");
    auto after = samples::Text("a");
    after->CurrentStyle.Font.Color = 0x123456;
    auto other = samples::Text("b");
    other->CurrentStyle.Font.Size = 31;
    EXPECT_TRUE(other->ApplyStyleChange(*before, *after));
    EXPECT_EQ(other->CurrentStyle.Font.Color, TColor(0x123456));
    EXPECT_EQ(other->CurrentStyle.Font.Size, 31);
    EXPECT_EQ(other->CurrentStyle.Text.str(), "b");
    // Passing the same object twice means nothing was edited, and false reports that nothing was
    // applied.
    EXPECT_FALSE(other->ApplyStyleChange(*before, *before));
    auto symbol = samples::Symbol();
    EXPECT_FALSE(symbol->ApplyStyleChange(*before, *after));   // another kind

    auto pathBefore = samples::Path(2);
    auto pathAfter = samples::Path(2);
    // The same rule for paths: smoothing is the only difference, so it is copied, while the width
    // of 8 stays although both of the compared paths have another width.
    pathAfter->GetStyle().Smoothing = 0.25;
    auto path = samples::Path(3);
    path->GetStyle().Width = 8;
    EXPECT_TRUE(path->ApplyStyleChange(*pathBefore, *pathAfter));
    EXPECT_EQ(path->GetStyle().Smoothing, 0.25);
    EXPECT_EQ(path->GetStyle().Width, 8);
}

TEST(ObjectProperties, TextFrameTakesOnlyTouchedValues)
{
    TObjectPropertyFrames frames;
    // This object fills the boxes and is later passed as the one they belong to. The two sizes, 10
    // and 12, differ so that a value copied by mistake would be noticed.
    auto shown = samples::Text("abc");
    shown->CurrentStyle.Font.Size = 10;
    auto second = samples::Text("def");
    second->CurrentStyle.Font.Size = 12;

    shown->ShowProperties(frames);
    EXPECT_EQ(frames.Shown, TPropertyFrameKind::Text);
    EXPECT_EQ(frames.Text.MemoLines, std::vector<std::string>{"abc"});
    EXPECT_EQ(frames.Text.FontSizeText, "10");
    EXPECT_TRUE(frames.Text.MemoEnabled);
    // A trailing line break typed into the memo is not part of the text.
    frames.Text.MemoLines = {"xyz", ""};
    EXPECT_TRUE(shown->ReadProperties(frames, *shown));
    EXPECT_EQ(shown->CurrentStyle.Text.str(), "xyz");

    shown->ShowPropertiesMulti(frames);
    // With several objects selected the memo is disabled, and its lines are then not read; the
    // second text stays "def" below.
    EXPECT_FALSE(frames.Text.MemoEnabled);
    frames.Text.MemoLines = {"ignored"};
    EXPECT_FALSE(second->ReadProperties(frames, *shown));   // size box left at 10
    EXPECT_EQ(second->CurrentStyle.Font.Size, 12);
    EXPECT_EQ(second->CurrentStyle.Text.str(), "def");
    // A leading blank is accepted and the size is read as 14.
    frames.Text.FontSizeText = " 14";
    // The second object reads first, while the shown one still has the size 10 that the box was
    // filled with. That is what marks 14 as a touched value.
    EXPECT_TRUE(second->ReadProperties(frames, *shown));
    EXPECT_TRUE(shown->ReadProperties(frames, *shown));
    EXPECT_EQ(second->CurrentStyle.Font.Size, 14);
    EXPECT_EQ(shown->CurrentStyle.Font.Size, 14);

    // A size box without a whole number: the text taken before stays.
    frames.Text.MemoEnabled = true;
    frames.Text.MemoLines = {"new"};
    // In turn: nothing at all, a trailing letter, a fraction, a number too large for 32 bits, and
    // two signs.
    for (const char* bad : {"", "1x", "12.5", "99999999999", "+-3"}) {
        frames.Text.FontSizeText = bad;
        EXPECT_THROW(shown->ReadProperties(frames, *shown), ConvertError) << bad;
    }
    EXPECT_EQ(shown->CurrentStyle.Text.str(), "new");
    EXPECT_EQ(shown->CurrentStyle.Font.Size, 14);
}

TEST(ObjectProperties, SymbolSizeIsAtLeastTwoAndPictureSymbolsHaveNoColour)
{
    TObjectPropertyFrames frames;
    auto symbol = samples::Symbol();
    symbol->ShowProperties(frames);
    EXPECT_TRUE(frames.Symbol.ColorVisible);
    // Sizes below 2 are raised to 2 instead of being refused.
    for (int32_t typed : {0, 1}) {
        frames.Symbol.Size = typed;
        symbol->ReadProperties(frames, *symbol);
        EXPECT_EQ(symbol->CurrentStyle.Rec.Size, 2);
    }
    // Uses the same frames again, so the colour box has to be hidden actively after the plain
    // symbol had shown it.
    auto pictureSymbol = samples::PictureSymbol();
    pictureSymbol->ShowPropertiesMulti(frames);
    EXPECT_FALSE(frames.Symbol.ColorVisible);
    EXPECT_EQ(frames.Symbol.Size, 30);
}

TEST(ObjectProperties, PictureSizesFollowOriginalSizeAndAspect)
{
    TObjectPropertyFrames frames;
    // The raster is 200 x 100 but the style asks for 120 x 90 with a free aspect, which keeps the
    // picture's own size and the chosen size apart in the checks.
    TBild style;
    style.SetRaster(samples::Raster(200, 100, 0x102030));
    style.Width = 120;
    style.Height = 90;
    style.KeepAspect = 0;
    // The object starts with a bitmap of a single pixel. The width of 200 checked further down
    // therefore shows that the bitmap was made anew from the style's raster.
    TPictureObject picture(*samples::Raster(1, 1, 0), samples::Init(), style);
    picture.Resizable = true;

    picture.ShowProperties(frames);
    EXPECT_EQ(frames.Picture.WidthText, "120");
    EXPECT_EQ(frames.Picture.PictureWidth, 200);
    EXPECT_TRUE(frames.Picture.SizesEnabled);

    // Original size: the picture's own size, the item no longer resizable.
    frames.Picture.OriginalSize = true;
    EXPECT_TRUE(picture.ReadProperties(frames, picture));
    EXPECT_EQ(picture.GetStyle().Width, 200);
    EXPECT_EQ(picture.GetStyle().Height, 100);
    EXPECT_FALSE(picture.Resizable);
    EXPECT_EQ(picture.GetBitmap().Width(), 200);
    // Leaving original size makes the item resizable again.
    frames.Picture.OriginalSize = false;
    EXPECT_TRUE(picture.ReadProperties(frames, picture));
    EXPECT_TRUE(picture.Resizable);

    // Keep aspect: a new width fits the height, the height box's old text is not read.
    picture.GetStyle().KeepAspect = 1;
    // Shown again so that the frames hold the aspect setting and the present size of 200 x 100
    // before the boxes are edited.
    picture.ShowProperties(frames);
    frames.Picture.WidthText = "300";
    frames.Picture.HeightText = "17";
    EXPECT_TRUE(picture.ReadProperties(frames, picture));
    EXPECT_EQ(picture.GetStyle().Width, 300);
    // The raster's ratio of 2 to 1 decides: a width of 300 gives a height of 150, and the 17 is
    // ignored.
    EXPECT_EQ(picture.GetStyle().Height, 150);
    // The width box now equals the present width and counts as untouched, so the height leads: 50
    // gives a width of 100.
    frames.Picture.WidthText = "300";
    frames.Picture.HeightText = "50";
    EXPECT_TRUE(picture.ReadProperties(frames, picture));
    EXPECT_EQ(picture.GetStyle().Width, 100);
    EXPECT_EQ(picture.GetStyle().Height, 50);
    frames.Picture.WidthText = "100";
    // The width is unchanged again, so the height box is read this time and its text cannot be
    // converted.
    frames.Picture.HeightText = "fifty";
    EXPECT_THROW(picture.ReadProperties(frames, picture), ConvertError);
}

TEST(ObjectProperties, PathWidthIsAtLeastOneAndAnimationDeselects)
{
    TObjectPropertyFrames frames;
    auto path = samples::Path(2);
    path->ShowProperties(frames);
    EXPECT_EQ(frames.Path.Width, 3);
    // A width of 0 is raised to 1.
    frames.Path.Width = 0;
    EXPECT_TRUE(path->ReadProperties(frames, *path));
    EXPECT_EQ(path->GetStyle().Width, 1);
    frames.Path.Progress = 40;
    EXPECT_TRUE(path->ReadProperties(frames, *path));
    EXPECT_EQ(path->GetStyle().Progress, 40);

    // Puts the path into the editing state first; applying an animation value has to bring
    // DisplayState back to 1.
    path->SetEditState();
    auto reference = samples::Path(2);
    reference->GetStyle().Progress = 80;
    path->SetAnimPropertyScaled(1, *reference, 0.5);
    EXPECT_EQ(path->GetStyle().Progress, 40);
    EXPECT_EQ(path->DisplayState, 1);
    EXPECT_EQ(path->MemorySize(), 100000);
}

TEST(ObjectFlash, RasterObjectsPlaceWhereTheyBlendAndPathsHandOverLayers)
{
    auto text = samples::Text("flash");   // 9 x 5 at (40, 30): left 36, top 28
    text->SetOpacity(70);
    RecordedFlashObject target;
    text->DrawOnFlash(target, 10, 20, 3, 4);
    ASSERT_EQ(target.Placements.size(), 1u);
    // Half of the first pair is added and the whole second pair subtracted: 36 + 10/2 - 3 = 38
    // across and 28 + 20/2 - 4 = 34 down.
    EXPECT_EQ(target.Placements[0].X, 36 + 5 - 3);
    EXPECT_EQ(target.Placements[0].Y, 28 + 10 - 4);
    EXPECT_EQ(target.Placements[0].Opacity, 70);
    text->SetVisible(false);
    text->DrawOnFlash(target, 10, 20, 3, 4);
    // A hidden object places nothing, so the count is still that of the first call.
    EXPECT_EQ(target.Placements.size(), 1u);

    auto path = samples::Path(0);
    // Sets the line directly, so no projection of the path's points is needed.
    path->SetPolyline(TPathPolyline{{{10, 10}, {60, 40}, {90, 10}}, {0, 1, 2}});
    path->DrawOnFlash(target, 10, 20, 0, 0);
    // Paths do not go through PlaceWithOpacity; the one placement is still the text's.
    EXPECT_TRUE(target.Placements.size() == 1u);
    EXPECT_GE(target.Layers, 2);   // at least the border and the line
    const int layers = target.Layers;
    path->SetVisible(false);
    path->DrawOnFlash(target, 10, 20, 0, 0);
    EXPECT_EQ(target.Layers, layers);
}

TEST(ObjectFlash, ObjectsPlaceThemselvesIntoAMovie)
{
    TFlashMaker maker(200, 100, 12);
    auto text = samples::Text("flash");
    text->SetOpacity(60);
    // The two state objects carry what was last placed from one frame to the next. The placers
    // below work on them, and the checks after the loop read them.
    TFlashObjRG textState;
    // The image goes into the movie once, before the loop; the frames then only place it.
    AddAlphaRasterImage(maker, textState, text->GetBitmap());
    auto path = samples::Path(0);
    path->SetPolyline(TPathPolyline{{{10, 10}, {60, 40}, {90, 10}}, {0, 1, 2}});
    TFlashObjPath pathState;
    // Depths for the path's layers are reserved before its first drawing, and their number grows
    // with the border size.
    maker.ReservePathDepths(pathState, path->GetStyle().BorderSize + 3);
    TFlashObjectPlacer toText(maker, textState);
    TFlashObjectPlacer toPath(maker, pathState);
    // The first frame draws the text without an offset and the path at 50 percent; the second
    // shifts the text by 5 and completes the path. The last values checked below are those of the
    // second frame.
    for (int32_t frame = 0; frame < 2; ++frame) {
        text->DrawOnFlash(toText, 0, 0, 5 * frame, 0);
        path->GetStyle().Progress = 50 + 50 * frame;
        path->DrawOnFlash(toPath, 0, 0, 0, 0);
        maker.ShowFrames(1);
    }
    EXPECT_TRUE(textState.Placed);
    EXPECT_EQ(textState.LastX, text->GetLeft() - 5);
    EXPECT_EQ(textState.LastY, text->GetTop());
    EXPECT_EQ(textState.LastOpacity, 60);
    EXPECT_TRUE(pathState.Placed);
    EXPECT_EQ(pathState.LastProgress, 100);

    QTemporaryDir dir;
    const std::string file = dir.filePath("objects.swf").toStdString();
    maker.SaveToFile(file);
    std::ifstream in(file, std::ios::binary);
    char magic[3] = {};
    in.read(magic, 3);
    // CWS is the signature of a compressed SWF file. The length is given because the three bytes
    // have no terminator.
    EXPECT_EQ(std::string(magic, 3), "CWS");
}

TEST(ObjectList, CopyWithBitmapClonesWithTheSmallRaster)
{
    TObjectList list;
    auto picture = samples::Picture();
    // The address is kept to show that the picture still owns the very same raster after the copy,
    // not just one of equal size.
    TRG* own = &picture->GetBitmap();
    const auto small = samples::Raster(3, 2, 0x010203);
    TVectorObject& copy = list.AddCopyWithBitmap(*picture, *small);
    // The copy has the small raster's width of 3 but shares the picture's id, while the picture
    // keeps its width of 12.
    EXPECT_EQ(copy.GetBitmap().Width(), 3);
    EXPECT_EQ(copy.GetId(), picture->GetId());
    EXPECT_EQ(&picture->GetBitmap(), own);
    EXPECT_EQ(picture->GetBitmap().Width(), 12);
    // The list counts a fixed 10000 for itself and adds what its objects report.
    EXPECT_EQ(list.MemorySize(), 10000 + copy.MemorySize());
}
