// Cancel confirmed at any progress report of a film run, from the first one
// before any frame to the copy of the optimised file: the question is asked
// once, the run stops and no film file is left.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <string>
#include <vector>

#include "studio/Animation.h"
#include "tests/core/document/DocumentFixture.h"

namespace {

class FilmCancelTest : public DocumentFixture {};

TEST_F(FilmCancelTest, AStopConfirmedAtAnyReportIsAskedOnceAndLeavesNoFile)
{
    FillMap();
    const QString folder = QString::fromStdString(Folder);
    // Runs the film, Cancel pressed at report `at` (never when 0); the reports made.
    const auto run = [&](int at, bool& made) {
        TAnimationMapVideo doc;
        AssignMapSettings(doc.Map.Setting, CurrentMapSettings());
        doc.Map.Objects.CopyFrom(*MapObjects);
        doc.Map.Raster.Allocate(40, 30, rgkRGB);
        doc.Name = "Stopped";
        doc.SetDefaults(Folder);  // optimised: a work file copied into place at the end
        doc.Settings.Width = 20;
        doc.Settings.Height = 14;
        doc.Settings.Duration.Seconds = 1;
        doc.Settings.Duration.FrameRate = 25;
        doc.List.BuildFromObjects(doc.Map.Objects);
        int n = 0;
        doc.Action.ProcessMessages = [&] {
            if (++n == at)
                doc.Action.Cancelled = true;
        };
        made = doc.MakeFilm();
        return n;
    };
    bool made = false;
    const int reports = run(0, made);
    ASSERT_TRUE(made);
    ASSERT_EQ(QDir(folder).entryList({"Stopped*"}, QDir::Files), QStringList{"Stopped.AVI"});
    ASSERT_TRUE(QFile::remove(folder + "Stopped.AVI"));
    // The frames' reports and the copy's.
    EXPECT_GT(reports, 26);
    for (int at = 1; at <= reports; ++at) {
        SCOPED_TRACE(at);
        messages->Shown.clear();
        messages->Answers = {TMessageAnswer::Yes};
        run(at, made);
        EXPECT_FALSE(made);
        EXPECT_TRUE(QDir(folder).entryList({"Stopped*"}, QDir::Files).isEmpty());
        EXPECT_EQ(messages->Shown.size(), 1u);
        for (const QString& f : QDir(folder).entryList({"Stopped*"}, QDir::Files))
            QFile::remove(folder + f);
    }
}

TEST_F(FilmCancelTest, FramePercentsRoundHalvesToEven)
{
    FillMap();
    TAnimationMapVideo doc;
    AssignMapSettings(doc.Map.Setting, CurrentMapSettings());
    doc.Map.Objects.CopyFrom(*MapObjects);
    doc.Map.Raster.Allocate(40, 30, rgkRGB);
    doc.Name = "Eighths";
    doc.SetDefaults(Folder);
    doc.Settings.Width = 20;
    doc.Settings.Height = 14;
    doc.Settings.Duration.Seconds = 1;
    doc.Settings.Duration.FrameRate = 8;
    doc.List.BuildFromObjects(doc.Map.Objects);
    std::vector<int> percents;
    doc.Action.ShowProgress = [&](int percent, const std::string&) { percents.push_back(percent); };
    ASSERT_TRUE(doc.MakeFilm());
    ASSERT_GE(percents.size(), 9u);
    // Eight frames: every odd eighth is a tie (12.5, 37.5, ...).
    EXPECT_EQ(std::vector<int>(percents.begin(), percents.begin() + 9),
              (std::vector<int>{0, 12, 25, 38, 50, 62, 75, 88, 100}));
}

} // namespace
