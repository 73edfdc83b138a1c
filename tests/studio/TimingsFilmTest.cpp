// Timings edited in the property pane reach the film: the range of a path's
// progress shortened by dragging the slider's thumb, and the film written
// before and after, decoded by ffmpeg, shows the path's tip further along in
// the same frames.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "AnimationFixtures.h"
#include "studio/Animation.h"
#include "studio/PropertiesPane.h"
#include "studio/RangeSlider.h"
#include "studio/Timeline.h"
#include "studio/WorkFlow.h"
#include "tests/support/CoreFixture.h"
#include "tests/support/ExternalTools.h"

namespace {

constexpr int MapWidth = 80, MapHeight = 40, Frames = 50;

class TimingsFilmTest : public CoreFixture {
protected:
    void SetUp() override
    {
        CoreFixture::SetUp();
        ASSERT_TRUE(dir.isValid());
        TMapSettingsRec& r = document.Map.Setting.Rec;
        r.MapWidth = MapWidth;
        r.MapHeight = MapHeight;
        r.MarginX = 0;
        r.MarginY = 0;
        document.Map.Raster.Allocate(MapWidth, MapHeight, rgkRGB);
        document.Map.Raster.Clear(TColor(0xFFFFFF), false);
        // A red line across the map, drawn as far as its progress reaches.
        TPath style;
        style.Color = TColor(0x0000FF);
        style.Width = 3;
        style.BorderSize = 0;
        style.ShadowDistance = 0;
        style.RestOpacity = 0;
        TPathObject line(anim::Look(), anim::Init(), style);
        TPathPolyline polyline;
        polyline.Points = {{8, 20}, {72, 20}};
        polyline.PointIndex = {0, 1};
        line.SetPolyline(std::move(polyline));
        document.Map.Objects.AddCopy(line);
        document.List.BuildFromObjects(document.Map.Objects);
        document.Name = "line";
        document.SetDefaults(dir.path().toStdString() + "/");
        document.Settings.Duration.Seconds = 2;  // 50 frames at 25 per second
        document.Settings.Duration.FrameRate = 25;
        document.Position.FrameRate = 25;
    }

    // The film's frames as RGB bytes, decoded by ffmpeg.
    QByteArray Film(const char* name)
    {
        document.Action.WorkObjects.CopyFrom(document.Map.Objects);
        EXPECT_TRUE(document.MakeFilm()) << (messages->Shown.empty() ? "" : messages->Shown[0].Text);
        const QString film = dir.filePath(QString(name) + ".AVI");
        EXPECT_TRUE(QFile::rename(QString::fromStdString(document.FilmFileName()), film));
        const QString raw = dir.filePath(QString(name) + ".rgb");
        const ToolResult r = RunTool("ffmpeg", {"-v", "error", "-i", film, "-f", "rawvideo", "-pix_fmt", "rgb24", raw});
        EXPECT_TRUE(r.Ok()) << r.Err.toStdString();
        QFile f(raw);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }
    // Whether the pixel on the line's middle row at x is the line's red in the frame.
    static bool Red(const QByteArray& frames, int frame, int x)
    {
        const qsizetype at = ((qsizetype(frame) * MapHeight + 20) * MapWidth + x) * 3;
        const int r = uint8_t(frames[at]), g = uint8_t(frames[at + 1]), b = uint8_t(frames[at + 2]);
        if (r > 200 && g < 60 && b < 60)
            return true;
        EXPECT_TRUE(r > 230 && g > 230 && b > 230) << "frame " << frame << " x " << x << ": neither line nor map";
        return false;
    }

    QTemporaryDir dir;
    TAnimationMapVideo document;
};

TEST_F(TimingsFilmTest, AShorterProgressRangeDrawsThePathSoonerInTheFilm)
{
    REQUIRE_TOOL("ffmpeg");
    const QByteArray before = Film("before");
    ASSERT_EQ(before.size(), qsizetype(Frames) * MapWidth * MapHeight * 3);

    // The path's progress ends at the film's middle: the slider's end thumb dragged there.
    TWorkFlowList history;
    TWorkFlowManager manager(history);
    manager.DocumentOpen = true;
    TPropertiesFrame pane;
    pane.SetWorkFlow(manager);
    pane.SetAnimation(&document);
    pane.resize(900, 300);
    pane.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&pane));
    pane.ShowObjects(document.Map.Objects);
    QApplication::processEvents();
    TRangeSlider* slider = pane.TimelineFrame->RangeSlider;
    ASSERT_TRUE(slider->isVisible());
    ASSERT_EQ(slider->Maximum(), Frames);
    const int y = slider->height() / 2;
    QTest::mousePress(slider, Qt::LeftButton, {}, {slider->StepToPixel(Frames) + 5, y});
    QTest::mouseMove(slider, {slider->StepToPixel(Frames / 2) + 5, y});
    QTest::mouseRelease(slider, Qt::LeftButton, {}, {slider->StepToPixel(Frames / 2) + 5, y});
    ASSERT_EQ(document.List.Get(0).Property(1).End, 0.5);
    ASSERT_EQ(history.Count(), 1);

    const QByteArray after = Film("after");
    ASSERT_EQ(after.size(), before.size());
    // Frame 12 (a quarter in): the tip had reached a quarter of the line, now half of it.
    EXPECT_FALSE(Red(before, 12, 34));
    EXPECT_TRUE(Red(after, 12, 34));
    EXPECT_TRUE(Red(before, 12, 20));
    // Frame 30: the line is now drawn in full, before only to some 60 %.
    EXPECT_FALSE(Red(before, 30, 64));
    EXPECT_TRUE(Red(after, 30, 64));
    // The first frame shows no line either way; the last the whole line.
    EXPECT_FALSE(Red(after, 0, 34));
    EXPECT_TRUE(Red(before, Frames - 1, 64));
}

} // namespace
