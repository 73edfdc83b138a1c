// Cancel confirmed at any progress report of a film run, from the first one
// before any frame to the copy of the optimised file: the question is asked
// once, the run stops and no film file is left.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "studio/Animation.h"
#include "tests/core/document/DocumentFixture.h"

namespace {

class FilmCancelTest : public DocumentFixture {};

TEST_F(FilmCancelTest, AStopConfirmedAtAnyReportIsAskedOnceAndLeavesNoFile)
{
    FillMap();
    const QString folder = QString::fromStdString(Folder);
    int reports = 0;
    for (int at = 1;; ++at) {
        SCOPED_TRACE(at);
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
        messages->Shown.clear();
        messages->Answers = {TMessageAnswer::Yes};
        const bool made = doc.MakeFilm();
        const QStringList left = QDir(folder).entryList({"Stopped*"}, QDir::Files);
        if (made) {
            // Past the last report: the film is whole.
            EXPECT_EQ(left, QStringList{"Stopped.AVI"});
            reports = n;
            break;
        }
        EXPECT_TRUE(left.isEmpty()) << left.join(",").toStdString();
        EXPECT_EQ(messages->Shown.size(), 1u);
        ASSERT_LT(at, 200);
    }
    // Every report of the run was tried: the frames' and the copy's.
    EXPECT_GT(reports, 26);
}

} // namespace
