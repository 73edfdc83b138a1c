// The files of a film run put in place together: staging, commit with the
// older film's surplus files removed, discard, runs killed at every step of a
// commit settled to the old or the new film, live runs left alone, and the
// run record's reader on damaged records.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <map>
#include <stdexcept>

#include "studio/FilmFileSet.h"
#include "studio/FilmRunRecord.h"

namespace {

// An exception thrown from the CommitStep hook cuts a commit short at a named step, and a second
// set's Begin then has to settle what is left. A run goes through Begin, then WriteFile or
// Scratch, then Commit or Discard. Most fixture tests put an older film in a temporary folder,
// take a run through some of these calls and compare the whole folder, names and contents, with
// the expected map. The record reader is also tested on plain text, without any folder.
struct TKilled : std::runtime_error {
    TKilled() : std::runtime_error("killed") {}
};

class FilmFileSetTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    QString At(const QString& name) const { return dir.filePath(name); }

    // The file is closed when the QFile leaves scope, so callers can read the folder straight
    // afterwards. A short write is reported as a failure here.
    void Put(const QString& name, const QByteArray& bytes) const
    {
        QFile f(At(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }

    // Every file of the folder, hidden ones too, with its content.
    std::map<QString, QByteArray> Folder() const
    {
        std::map<QString, QByteArray> files;
        // The work files and the run record have names starting with a dot. Without the Hidden
        // flag, leftovers of a run would go unseen and the comparisons would pass wrongly.
        for (const QString& name : QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
            QFile f(At(name));
            // A file that cannot be opened is listed as "?", so it shows up as a difference and is
            // not mistaken for an empty file.
            files[name] = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("?");
        }
        return files;
    }

    // The older film: three parts and a file of another name.
    void PutOldFilm() const
    {
        Put("film.AVI", "old 1");
        Put("film-2.AVI", "old 2");
        Put("film-3.AVI", "old 3");
        Put("other.AVI", "not ours");
    }
    const std::map<QString, QByteArray> oldFilm{
        {"film.AVI", "old 1"}, {"film-2.AVI", "old 2"}, {"film-3.AVI", "old 3"}, {"other.AVI", "not ours"}};
    // The new film has two parts, so film-3.AVI of the older one has to go, while other.AVI, which
    // is not part of the film, stays.
    const std::map<QString, QByteArray> newFilm{{"film.AVI", "new 1"}, {"film-2.AVI", "new 2"}, {"other.AVI", "not ours"}};

    // Tells Commit which files in the folder count as parts of the film. Those that match but were
    // not staged are the surplus: film-3.AVI matches, other.AVI does not.
    static bool IsFilmPart(const QString& name) { return name.startsWith("film") && name.endsWith(".AVI"); }

    // A new two-part film staged (not committed) in the set.
    void StageNewFilm(TFilmFileSet& set) const
    {
        std::string reason;
        ASSERT_TRUE(set.Begin(dir.path(), "film", reason)) << reason;
        ASSERT_TRUE(set.WriteFile(At("film.AVI"), "new 1", reason)) << reason;
        ASSERT_TRUE(set.WriteFile(At("film-2.AVI"), "new 2", reason)) << reason;
        // A scratch file has no target name. It must be gone after a commit as well as after a
        // discard, since neither expected folder contains it.
        const QString scratch = set.Scratch("film-Temp.AVI", reason);
        ASSERT_FALSE(scratch.isEmpty()) << reason;
        QFile s(scratch);
        ASSERT_TRUE(s.open(QIODevice::WriteOnly));
    }

    QTemporaryDir dir;
};

TEST_F(FilmFileSetTest, CommitPutsTheWholeFilmInPlaceAndRemovesTheOlderSurplus)
{
    PutOldFilm();
    TFilmFileSet set;
    StageNewFilm(set);
    // Nothing of the new film is visible before the commit; the work files
    // and the run record are in the folder beside the old film.
    for (const auto& [name, bytes] : oldFilm)
        EXPECT_EQ(Folder()[name], bytes) << name.toStdString();
    // The four extra files are two staged parts, one scratch file and the run record, which makes
    // 8 beside the 4 old ones.
    EXPECT_EQ(Folder().size(), oldFilm.size() + 4);
    std::vector<std::string> steps;
    set.CommitStep = [&](const std::string& step) { steps.push_back(step); };
    QString failed;
    std::string reason;
    ASSERT_TRUE(set.Commit(IsFilmPart, failed, reason)) << reason;
    EXPECT_EQ(Folder(), newFilm);
    // The numbers count the renames in the order they happen, not the parts of the film: as the
    // next test shows, "renamed 1" is film-2.AVI. The surplus is removed only after both renames.
    EXPECT_EQ(steps, (std::vector<std::string>{"staged", "decided", "renamed 1", "renamed 2", "removed"}));
    EXPECT_FALSE(set.Active());
}

TEST_F(FilmFileSetTest, TheFirstStagedFileGoesInPlaceLast)
{
    TFilmFileSet set;
    StageNewFilm(set);
    std::vector<bool> firstThere;
    // No older film is put in the folder here. An old film.AVI would make every answer true and
    // hide the order of the renames.
    set.CommitStep = [&](const std::string&) { firstThere.push_back(QFile::exists(At("film.AVI"))); };
    QString failed;
    std::string reason;
    ASSERT_TRUE(set.Commit(IsFilmPart, failed, reason)) << reason;
    // staged, decided, part 2 renamed: not yet; part 1 renamed, removed: there.
    EXPECT_EQ(firstThere, (std::vector<bool>{false, false, false, true, true}));
}

TEST_F(FilmFileSetTest, DiscardAndDestructionLeaveTheOlderFilmAndNothingElse)
{
    PutOldFilm();
    {
        TFilmFileSet set;
        StageNewFilm(set);
        set.Discard();
        EXPECT_EQ(Folder(), oldFilm);
    }
    {
        // Neither Commit nor Discard is called, so the destructor at the end of this block has to
        // clear the work files and the record.
        TFilmFileSet set;
        StageNewFilm(set);
    }
    EXPECT_EQ(Folder(), oldFilm);
}

// A run killed at each moment of its commit: the next run in the folder finds
// the older film whole when the kill came before the decision, else the new
// film whole, and no work file of the killed run.
TEST_F(FilmFileSetTest, KilledRunsAreSettledToTheOldOrTheNewFilm)
{
    const struct { const char* step; bool isNew; } cases[] = {
        {"staged", false}, {"decided", true}, {"renamed 1", true}, {"renamed 2", true}, {"removed", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        // Each case starts from an empty folder, hidden files included, so that nothing left by
        // the previous kill can affect what this case settles.
        for (const QString& name : QDir(dir.path()).entryList(QDir::Files | QDir::Hidden))
            QFile::remove(At(name));
        PutOldFilm();
        TFilmFileSet killed;
        StageNewFilm(killed);
        killed.CommitStep = [&](const std::string& step) {
            if (step == c.step)
                throw TKilled();
        };
        QString failed;
        std::string reason;
        EXPECT_THROW(killed.Commit(IsFilmPart, failed, reason), TKilled);
        // The set must let go of its run when the exception passes through. Otherwise the next run
        // would take it for a live one and leave its files alone.
        EXPECT_FALSE(killed.Active());
        // The smallest case is a kill after "removed": the three files of the new film and the
        // record make 4, which is just above the bound of 4 - 1 = 3.
        EXPECT_GT(Folder().size(), oldFilm.size() - 1);  // the run's record is still there

        TFilmFileSet next;
        // Begin alone does the settling. The new run is then discarded unused, so the comparison
        // sees only what became of the killed one.
        ASSERT_TRUE(next.Begin(dir.path(), "film", reason)) << reason;
        next.Discard();
        EXPECT_EQ(Folder(), c.isNew ? newFilm : oldFilm);
    }
}

TEST_F(FilmFileSetTest, ALiveRunIsNotSettledByAnother)
{
    PutOldFilm();
    TFilmFileSet first;
    StageNewFilm(first);
    // This snapshot includes the first run's work files and record. It must be unchanged after
    // SettleFolder and after a second run of the same name has come and gone.
    const auto staged = Folder();
    // The result counts the settled runs: 0 here because the only run is live, and 1 for the
    // abandoned record in the last test.
    EXPECT_EQ(TFilmFileSet::SettleFolder(dir.path()), 0);
    TFilmFileSet second;
    std::string reason;
    ASSERT_TRUE(second.Begin(dir.path(), "film", reason));
    second.Discard();
    EXPECT_EQ(Folder(), staged);
    QString failed;
    ASSERT_TRUE(first.Commit(IsFilmPart, failed, reason)) << reason;
    EXPECT_EQ(Folder(), newFilm);
}

TEST_F(FilmFileSetTest, TwoRunsOnOneTargetTheLaterCommitWinsWhole)
{
    PutOldFilm();
    TFilmFileSet two, one;
    StageNewFilm(two);
    std::string reason;
    ASSERT_TRUE(one.Begin(dir.path(), "film", reason));
    ASSERT_TRUE(one.WriteFile(At("film.AVI"), "single", reason));
    QString failed;
    ASSERT_TRUE(two.Commit(IsFilmPart, failed, reason)) << reason;
    EXPECT_EQ(Folder().at("film.AVI"), "new 1");
    // The later film has a single part, so its commit replaces film.AVI and removes film-2.AVI,
    // which the other run had just put in place. The result is one whole film and never a mixture
    // of both.
    ASSERT_TRUE(one.Commit(IsFilmPart, failed, reason)) << reason;
    EXPECT_EQ(Folder(), (std::map<QString, QByteArray>{{"film.AVI", "single"}, {"other.AVI", "not ours"}}));
}

TEST_F(FilmFileSetTest, ATargetThatIsNoFileFailsBeforeAnythingIsReplaced)
{
    PutOldFilm();
    // A folder stands where the second part should go, so that part cannot be put in place. The
    // failure has to come before film.AVI is replaced. Folder() lists files only, so this
    // directory does not disturb the comparison at the end.
    ASSERT_TRUE(QDir(dir.path()).mkdir("film-2.AVI.d"));
    TFilmFileSet set;
    std::string reason;
    ASSERT_TRUE(set.Begin(dir.path(), "film", reason));
    ASSERT_TRUE(set.WriteFile(At("film.AVI"), "new 1", reason));
    ASSERT_TRUE(set.WriteFile(At("film-2.AVI.d"), "new 2", reason));
    QString failed;
    EXPECT_FALSE(set.Commit(IsFilmPart, failed, reason));
    EXPECT_EQ(failed, At("film-2.AVI.d"));
    EXPECT_NE(reason.find("folder"), std::string::npos) << reason;
    set.Discard();
    EXPECT_EQ(Folder(), oldFilm);
}

TEST_F(FilmFileSetTest, AMissingFolderIsRefusedWithItsReason)
{
    TFilmFileSet set;
    std::string reason;
    EXPECT_FALSE(set.Begin(At("missing"), "film", reason));
    EXPECT_NE(reason.find("No such file"), std::string::npos) << reason;
    EXPECT_FALSE(set.Active());
    // With no run active, staging gives an empty path instead of a place to write.
    EXPECT_TRUE(set.Stage(At("missing/film.AVI"), reason).isEmpty());
}

TEST(FilmRunRecord, DamagedRecordsReachNothingOutsideTheRunsOwnFiles)
{
    // Every case is read as run "7-ab" of "film". A work name must start with a dot and carry that
    // run's id. A line that breaks a rule is dropped by itself while the record stays valid; a
    // missing header makes the whole record invalid.
    const std::string head = std::string(FilmRunRecordHeader) + "\n";
    const std::string work = "work\t.film.AVI.7-ab.work\tfilm.AVI\n";
    const struct {
        const char* what;
        std::string text;
        // A record counts as committed only when a complete commit line comes last. The torn
        // "comm" and a commit followed by more lines both read as undecided, which leaves the
        // older film in place.
        bool valid, committed;
        size_t works, removes;
    } cases[] = {
        {"whole", head + work + "remove\tfilm-2.AVI\ncommit\n", true, true, 1, 1},
        {"torn commit line", head + work + "comm", true, false, 1, 0},
        {"commit not last", head + "commit\n" + work, true, false, 1, 0},
        {"no header", work + "commit\n", false, false, 0, 0},
        {"scratch", head + "work\t.film-Temp.AVI.7-ab.work\t\n", true, false, 1, 0},
        {"work of another run", head + "work\t.film.AVI.8-cd.work\tfilm.AVI\n", true, false, 0, 0},
        {"work not hidden", head + "work\tfilm.AVI.7-ab.work\tfilm.AVI\n", true, false, 0, 0},
        {"work with a path", head + "work\t..%2F.x.7-ab.work\tfilm.AVI\n", true, false, 0, 0},
        {"target with a path", head + "work\t.film.AVI.7-ab.work\t..%2Fetc%2Fx\n", true, false, 0, 0},
        {"target ..", head + "work\t.film.AVI.7-ab.work\t..\n", true, false, 0, 0},
        {"bad escape", head + "work\t.film.AVI.7-ab.work\tfilm%2\n", true, false, 0, 0},
        {"remove of another name", head + "remove\tnotes.txt\ncommit\n", true, true, 0, 0},
        {"remove of the name itself", head + "remove\tfilm\ncommit\n", true, true, 0, 0},
        {"remove with a path", head + "remove\tfilm%2F..%2F..%2Fx\ncommit\n", true, true, 0, 0},
        {"encoded names", head + "work\t.film%20a.AVI.7-ab.work\tfilm%20a.AVI\n", true, false, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const TFilmRunRecord r = ParseFilmRunRecord(c.text, "film", "7-ab");
        EXPECT_EQ(r.Valid, c.valid);
        EXPECT_EQ(r.Committed, c.committed);
        EXPECT_EQ(r.Works.size(), c.works);
        EXPECT_EQ(r.Removes.size(), c.removes);
    }
    // Names are stored percent-encoded, and %20 comes back as a space in both the work name and
    // the target. The path cases above rely on the same decoding: %2F becomes a slash, and the
    // line is refused.
    const TFilmRunRecord named = ParseFilmRunRecord(head + "work\t.film%20a.AVI.7-ab.work\tfilm%20a.AVI\n", "film", "7-ab");
    ASSERT_EQ(named.Works.size(), 1u);
    EXPECT_EQ(named.Works[0].Work, ".film a.AVI.7-ab.work");
    EXPECT_EQ(named.Works[0].Target, "film a.AVI");
}

// A record whose run is gone but whose lines reach outside: settling touches
// nothing but the record.
TEST_F(FilmFileSetTest, SettlingAForgedRecordTouchesNoOtherFile)
{
    Put("notes.txt", "keep");
    Put("film.AVI", "keep too");
    // The record claims a committed run "9-ff" that no set holds. Its work file does not exist, so
    // film.AVI must keep its content, and neither remove line names a part of "film".
    Put(".film.9-ff.film-run", QByteArray(FilmRunRecordHeader) + "\nwork\t.x.9-ff.work\tfilm.AVI\n"
                                   "remove\tnotes.txt\nremove\t..%2Fescape\ncommit\n");
    EXPECT_EQ(TFilmFileSet::SettleFolder(dir.path()), 1);
    EXPECT_EQ(Folder(), (std::map<QString, QByteArray>{{"notes.txt", "keep"}, {"film.AVI", "keep too"}}));
}

} // namespace
