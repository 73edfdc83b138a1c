// Importing objects: text lists (";" and TAB), an Excel workbook, object files
// with fresh IDs, as one undo step; Cancel leaves the map as it was; exporting
// keeps the user's own objects only. Workbooks are read by the reader program;
// a reader that crashes, hangs or answers nonsense gives the import error.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <thread>

#include "ui/ImportObjectsForm.h"
#include "core/document/ObjectImport.h"
#include "core/document/WorkbookReader.h"
#include "core/geodata/GeoData.h"
#include "core/geodata/WinkelTableFiles.h"
#include "core/graphics/PictureFiles.h"
#include "core/mapdraw/MapCreation.h"
#include "core/mapdraw/VectorLayers.h"
#include "core/objects/PathObject.h"
#include "core/objects/ProcessManager.h"
#include "core/objects/SymbolObject.h"
#include "core/objects/TextObject.h"
#include "core/objects/WorkList.h"
#include "core/settings/CoordinateConversion.h"
#include "tests/core/document/DocumentFixture.h"
#include "tests/support/GeoDataFolders.h"

namespace {

// Shared ground for the import tests: a 720 by 360 world map drawn into view, an empty work list
// and default reader settings pointing at the real reader program. Tests write their input with
// Write, import it, then compare MapObjects, WorkList and the collected messages. An object count
// of 0 and a step count of 0 or 1 are meaningful only because SetUp leaves both lists without
// entries of its own.
class ObjectImportTest : public DocumentFixture {
protected:
    void SetUp() override
    {
        DocumentFixture::SetUp();
        StartVectorLayers();
        DataFolder = FixtureDataFolder();
        // The geodata is global and outlives a single test, so it is dropped before the fixture's
        // own tables are loaded and again in TearDown.
        ClearGlobalGeoData();
        LoadTopoGrid(DataFolder);
        LoadWinkelInverseTable(DataFolder);
        LoadWinkelOutlineTable(DataFolder);
        // 720 pixels over 360 degrees and 360 over 180 give two pixels per degree both ways.
        // ExpectAt and the symbol size of the third list row rely on this scale.
        Rec().MapWidth = 720;
        Rec().MapHeight = 360;
        Rec().LandSource = 0;
        Rec().SeaSource = 0;
        // Map size, sources and tables have to be set before this call. A fatal failure in SetUp
        // makes gtest skip the test body, so no test imports into a map that was not drawn.
        ASSERT_TRUE(CreateMap(view, TMapRun{.ShowProgress = false, .AllowCancel = false}));
        // Comes after CreateMap, so that steps counted later belong to the import alone.
        WorkList->Clear();
        // The settings are shared by the whole process and some tests shorten the time limit or
        // the answer bound, so each test starts from the defaults and only then names the program.
        WorkbookReaderSettings() = TWorkbookReaderSettings{};
        WorkbookReaderSettings().Program = ORMELIND_PROGRAM_DIR "/OrmelindWorkbookReader";
    }
    void TearDown() override
    {
        WorkbookReaderSettings() = TWorkbookReaderSettings{};
        StopVectorLayers();
        ClearGlobalGeoData();
        DocumentFixture::TearDown();
    }

    // Folder and name are joined without a separator, so Folder has to end in one. The file is
    // closed when f goes out of scope, so its content is complete before the caller uses the path.
    // EXPECT is used because ASSERT cannot leave a function that returns a value.
    std::string Write(const std::string& name, const QByteArray& content)
    {
        const std::string path = Folder + name;
        QFile f(QString::fromStdString(path));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        return path;
    }
    // The map pixel of a true position (north positive) on the plate carrée world.
    static void ExpectAt(const TVectorObject& o, double lonEast, double latNorth)
    {
        EXPECT_NEAR(o.GetPosition().Lon, lonEast, 1e-9);
        // Stored latitudes count south as positive: Berlin at 52.52 north is held as -52.52.
        EXPECT_NEAR(o.GetPosition().Lat, -latNorth, 1e-9);
        // For Berlin, X is (13.40 + 180) * 2 = 386.8 and Y is (90 - 52.52) * 2 = 74.96. The margin
        // of 1.01 leaves room for whole pixels rounded either way.
        EXPECT_NEAR(o.GetPosition().X, (lonEast + 180) * 2, 1.01);
        EXPECT_NEAR(o.GetPosition().Y, (90 - latNorth) * 2, 1.01);
    }
    // A stand-in for the reader program: a script of the test's own.
    std::string FakeReader(const std::string& body)
    {
        const std::string path = Write("reader.sh", QByteArray("#!/bin/sh\n") + body.c_str() + "\n");
        // A newly written file has no execute permission, so it is added here. Write permission
        // stays because the next call overwrites the same reader.sh; only the latest script exists
        // at any time.
        QFile::setPermissions(QString::fromStdString(path), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        return path;
    }
    // Checks the full result of a failed workbook import: nothing inserted, no undo step, and
    // exactly one message holding both the general error and the given detail. The map must be
    // empty beforehand. Old messages are cleared first, so it can be called repeatedly.
    void ExpectImportError(const std::string& book, const std::string& detail)
    {
        messages->Shown.clear();
        EXPECT_EQ(ImportObjects(book, view), 0) << detail;
        EXPECT_EQ(MapObjects->Count(), 0) << detail;
        EXPECT_EQ(WorkList->Count(), 0) << detail;
        // Guards the access to Shown[0] below. A failure here leaves only this helper, and the
        // calling test goes on.
        ASSERT_EQ(messages->Shown.size(), 1u) << detail;
        EXPECT_NE(messages->Shown[0].Text.find("steErrorDuringFileImport"), std::string::npos) << detail;
        EXPECT_NE(messages->Shown[0].Text.find(detail), std::string::npos) << messages->Shown[0].Text;
    }
    std::string SymbolFile()
    {
        const std::string png = Folder + "dot.png";
        SavePictureFile(*samples::Raster(8, 8, 0x0000FF), QString::fromStdString(png));
        return png;
    }

    TRGImage view;
};

TEST_F(ObjectImportTest, LinesParseAsTheirFieldsSay)
{
    struct Case {
        const char* line;
        double lat, lon, size;
        const char *t4, *t5, *t6;
    };
    // The text fields show the quote rule: one quote of either kind is taken off each end,
    // matching or not, so 'quoted" gives quoted and a lone quote gives nothing. A blank before the
    // opening quote protects it, while the closing one still goes. Leading blanks are dropped, an
    // empty field keeps its place, and a seventh field is ignored.
    const Case cases[] = {
        {"52,52;13,40;-0,5;Berlin", 52.52, 13.40, -0.5, "Berlin", "", ""},
        {"48.85\t2.35\t12\t\"Paris\"\t'x.OTX'", 48.85, 2.35, 12, "Paris", "x.OTX", ""},
        {"1;2", 1, 0, 0, "2", "", ""},                        // no separator after the 2: 0, nothing consumed
        {"abc;7;3;'quoted\";\"\t'", 0, 7, 3, "quoted", "", ""},
        {"1;2;3;  \"blank first\"", 1, 2, 3, "\"blank first", "", ""},
        {"1;2;3;a;b;c;d", 1, 2, 3, "a", "b", "c"},
        {"1,5.2;2;3;x", 0, 2, 3, "x", "", ""},                // neither form: 0
        {"-10;1e2;0;;   spaced", -10, 100, 0, "", "spaced", ""},
    };
    for (const Case& c : cases) {
        const TImportFields f = ParseImportLine(c.line);
        EXPECT_DOUBLE_EQ(f.Latitude, c.lat) << c.line;
        EXPECT_DOUBLE_EQ(f.Longitude, c.lon) << c.line;
        EXPECT_DOUBLE_EQ(f.Size, c.size) << c.line;
        EXPECT_EQ(f.Text4, c.t4) << c.line;
        EXPECT_EQ(f.Text5, c.t5) << c.line;
        EXPECT_EQ(f.Text6, c.t6) << c.line;
    }
}

TEST_F(ObjectImportTest, TextListBecomesLabelsAndSymbolsAtTheirPlaces)
{
    const std::string symbol = SymbolFile();
    // Three rows make four objects. Berlin is plain text; a fourth field naming a picture file
    // makes a symbol, and the fifth field adds a label to it, as for Paris. The third row has no
    // fifth field and gives a symbol alone. The blank last line gives nothing.
    const std::string list = Write("places.txt", QByteArray("52,52;13,40;-0,5;Berlin\r\n") +
                                                     "48.85\t2.35\t12\t" + symbol.c_str() + "\tParis\r\n" +
                                                     "-33,9;18,4;-1;" + symbol.c_str() + "\r\n\r\n");
    ASSERT_EQ(ImportObjects(list, view), 4);
    EXPECT_TRUE(messages->Shown.empty());
    ASSERT_EQ(MapObjects->Count(), 4);
    const TVectorObject& berlin = MapObjects->GetObject(0);
    EXPECT_EQ(berlin.GetKind(), KindText);
    ExpectAt(berlin, 13.40, 52.52);
    const TVectorObject& paris = MapObjects->GetObject(1);
    EXPECT_EQ(paris.GetKind(), KindSymbol);
    ExpectAt(paris, 2.35, 48.85);
    // A positive size is taken as pixels; a negative one counts in degrees of the map, as the -1
    // of the third row shows.
    EXPECT_EQ(static_cast<const TSymbolObject&>(paris).CurrentStyle.Rec.Size, 12);
    EXPECT_EQ(MapObjects->GetObject(2).GetKind(), KindText);   // Paris's label
    const TVectorObject& cape = MapObjects->GetObject(3);
    EXPECT_EQ(static_cast<const TSymbolObject&>(cape).CurrentStyle.Rec.Size, 2);   // one degree = 2 pixels
    // One undo step takes all of them away.
    EXPECT_EQ(WorkList->Count(), 1);
    EXPECT_EQ(ImportFolder, Folder);
}

TEST_F(ObjectImportTest, WorkbookRowsOfEverySheet)
{
    const std::string book = std::string(ORMELIND_SOURCE_DIR) + "/tests/core/document/data/places.xls";
    ASSERT_EQ(ImportObjects(book, view), 3);
    ASSERT_EQ(MapObjects->Count(), 3);
    ExpectAt(MapObjects->GetObject(0), 13.40, 52.52);
    ExpectAt(MapObjects->GetObject(1), 16.37, 48.2);
    ExpectAt(MapObjects->GetObject(2), 12.5, 41.9);
    const char* names[] = {"Berlin", "Wien", "Roma"};
    for (int i = 0; i < 3; ++i) {
        // Must be fatal: the cast in the next line is valid only for a text object. The loop also
        // fixes the order in which the rows arrive.
        ASSERT_EQ(MapObjects->GetObject(i).GetKind(), KindText);
        EXPECT_EQ(static_cast<const TTextObject&>(MapObjects->GetObject(i)).CurrentStyle.Text.str(), names[i]);
    }
    EXPECT_TRUE(messages->Shown.empty());
}

TEST_F(ObjectImportTest, ADamagedWorkbookGivesTheErrorAndNothingElse)
{
    // A workbook damaged in a way that makes the workbook library read past its
    // buffers: only the reader program suffers.
    const std::string damaged = std::string(ORMELIND_SOURCE_DIR) + "/tests/core/document/data/damaged.xls";
    const std::string book = Folder + "damaged.xls";
    ASSERT_TRUE(QFile::copy(QString::fromStdString(damaged), QString::fromStdString(book)));
    // An object already on the map shows that a failed import leaves existing content alone.
    // ExpectImportError expects an empty map, so the checks are written out here.
    MapObjects->AddCopy(*samples::Text("kept"));
    messages->Shown.clear();
    EXPECT_EQ(ImportObjects(book, view), 0);
    EXPECT_EQ(MapObjects->Count(), 1);
    EXPECT_EQ(WorkList->Count(), 0);
    ASSERT_EQ(messages->Shown.size(), 1u);
    EXPECT_NE(messages->Shown[0].Text.find("steErrorDuringFileImport"), std::string::npos);
}

TEST_F(ObjectImportTest, AFailingReaderGivesTheError)
{
    const std::string book = std::string(ORMELIND_SOURCE_DIR) + "/tests/core/document/data/places.xls";
    const std::string copy = Folder + "places.xls";
    ASSERT_TRUE(QFile::copy(QString::fromStdString(book), QString::fromStdString(copy)));
    const std::string program = ORMELIND_PROGRAM_DIR "/OrmelindWorkbookReader";
    struct Case {
        std::string script;   // empty: no reader program at all
        std::string detail;
    };
    // Each script breaks the exchange in another way: death by signal, two exit codes, then wrong,
    // shortened or overlong data. In the last three scripts the final command succeeds, so the
    // shell exits with 0 and only the data itself can reveal the error. The real reader gets the
    // workbook path as its first argument.
    const Case cases[] = {
        {"kill -SEGV $$", "damaged"},
        {"exit 3", "cannot be read"},
        {"exit 2", "not an Excel workbook"},
        {"echo nonsense", "not workbook data"},
        // A good answer cut short, as when the reader dies while writing.
        {"\"" + program + "\" \"$1\" | head -c 40", "the workbook data"},
        {"\"" + program + "\" \"$1\"; echo more", "does not end"},
        {"", "missing"},
    };
    for (const Case& c : cases) {
        // The name "none" is a path in the test folder where no file exists.
        WorkbookReaderSettings().Program = c.script.empty() ? Folder + "none" : FakeReader(c.script);
        ExpectImportError(copy, c.detail);
    }
    // The answer grows past its bound: the reader is stopped.
    WorkbookReaderSettings().Program = FakeReader("exec cat /dev/zero");
    // One MiB is reached quickly, and /dev/zero has no end, so the size bound is what has to stop
    // the reader. With exec, cat takes the place of the shell and is itself the process to be
    // stopped.
    WorkbookReaderSettings().MaxAnswerBytes = 1 << 20;
    ExpectImportError(copy, "too large");
    // The real reader on a file that is no workbook at all.
    WorkbookReaderSettings() = TWorkbookReaderSettings{};
    // The reset above restores the answer bound but also drops the program path, so it is set
    // again. The 3000 zero bytes must lead to the same message as exit code 2 in the cases above.
    WorkbookReaderSettings().Program = program;
    ExpectImportError(Write("empty.xls", QByteArray(3000, '\0')), "not an Excel workbook");
}

TEST_F(ObjectImportTest, AReaderThatHangsIsStoppedByTheTimeOrByCancel)
{
    const std::string book = std::string(ORMELIND_SOURCE_DIR) + "/tests/core/document/data/places.xls";
    const std::string pidFile = Folder + "reader.pid";
    // With exec, sleep keeps the process ID the shell has just written, so the file names the very
    // process that must be stopped. Its 60 seconds lie far beyond the 20 allowed below, so waiting
    // it out fails the test.
    WorkbookReaderSettings().Program = FakeReader("echo $$ > '" + pidFile + "'\nexec sleep 60");
    // True only if a reader was started and no longer exists. Signal 0 sends nothing and merely
    // asks whether the process is there; a dead process not yet waited for still counts as there,
    // so the import has to collect it too. Removing the file lets the Cancel part below recognise
    // its own reader.
    const auto readerIsGone = [&] {
        QFile f(QString::fromStdString(pidFile));
        if (!f.open(QIODevice::ReadOnly))
            return false;
        const pid_t pid = f.readAll().trimmed().toInt();
        f.close();
        f.remove();
        return pid > 0 && ::kill(pid, 0) != 0 && errno == ESRCH;
    };
    WorkbookReaderSettings().TimeoutMs = 1500;
    QElapsedTimer clock;
    clock.start();
    ExpectImportError(book, "took too long");
    EXPECT_LT(clock.elapsed(), 20000);
    EXPECT_TRUE(readerIsGone());
    // Cancel while the reader runs: it is stopped, nothing is inserted, no error.
    WorkbookReaderSettings().TimeoutMs = 60000;
    messages->Shown.clear();
    int reports = 0;
    clock.restart();
    // The progress function returns false to cancel. Until the script has written its ID it
    // returns true without counting; then reports 1 and 2 go on and report 3 cancels. A final
    // count of exactly 3 shows that no report follows the cancel. The long time limit set above
    // leaves Cancel as the only quick way out.
    EXPECT_EQ(ImportObjects(book, view, [&](int64_t done, int64_t) {
                  EXPECT_EQ(done, 0);
                  // Cancel once the reader is surely running.
                  if (!QFile::exists(QString::fromStdString(pidFile)))
                      return true;
                  return ++reports < 3;
              }),
              0);
    EXPECT_EQ(reports, 3);
    EXPECT_LT(clock.elapsed(), 20000);
    EXPECT_TRUE(readerIsGone());
    EXPECT_EQ(MapObjects->Count(), 0);
    EXPECT_EQ(WorkList->Count(), 0);
    EXPECT_TRUE(messages->Shown.empty());
}

TEST_F(ObjectImportTest, AWorkbookNameOnATextListStillReadsWithTheError)
{
    // The ending counts as a workbook's in capitals too. The content is then read as a text list,
    // so one object and one error message appear together.
    const std::string list = Write("list.XLS", "10;20;0;Somewhere\n");
    ASSERT_EQ(ImportObjects(list, view), 1);
    ASSERT_EQ(messages->Shown.size(), 1u);
    // The first 24 characters are exactly the name of the error text; details may follow it.
    EXPECT_EQ(messages->Shown[0].Text.substr(0, 24), "steErrorDuringFileImport");
}

TEST_F(ObjectImportTest, CancelDiscardsEverything)
{
    std::string lines;
    for (int i = 0; i < 50; ++i)
        lines += std::to_string(i) + ";10;0;P" + std::to_string(i) + "\n";
    const std::string list = Write("many.txt", lines.c_str());
    int reports = 0;
    // The tenth report cancels, well inside the 50 rows, so rows already read must be thrown away
    // without leaving an undo step.
    EXPECT_EQ(ImportObjects(list, view, [&](int64_t, int64_t) { return ++reports < 10; }), 0);
    EXPECT_EQ(MapObjects->Count(), 0);
    EXPECT_EQ(WorkList->Count(), 0);
}

TEST_F(ObjectImportTest, ObjectFilesKeepUserObjectsAndImportWithFreshIds)
{
    auto path = samples::Path(0);
    auto point = samples::PathPoint(path->GetId());
    // Path and point now refer to each other: the point carries the path's ID, and the path lists
    // the point's ID and position. Both links are checked after the import.
    path->Points.Add(point->GetId(), point->GetPosition());
    const int32_t pathId = path->GetId(), pointId = point->GetId();
    MapObjects->AddCopy(*path);
    MapObjects->AddCopy(*point);
    // A generated object, recognised by its kind and key. The export leaves it out, which is why
    // each import below returns 2 and not 3.
    MapObjects->AddCopy(*samples::Text("Town", GenKindTown, "T1"));
    ASSERT_TRUE(ExportObjects(Folder + "mine.OOJ"));
    EXPECT_EQ(ExportFolder, Folder);
    // Twice into the map they came from: every import gets its own IDs, and
    // the path and its point keep referring to each other.
    ASSERT_EQ(ImportObjects(Folder + "mine.OOJ", view), 2);
    ASSERT_EQ(ImportObjects(Folder + "mine.OOJ", view), 2);
    // The three objects from the start plus two from each of the two imports.
    ASSERT_EQ(MapObjects->Count(), 7);
    std::set<int32_t> ids;
    for (int32_t i = 0; i < MapObjects->Count(); ++i)
        ids.insert(MapObjects->GetObject(i).GetId());
    EXPECT_EQ(ids.size(), 7u);
    // Indices 0 to 2 are the originals, 3 and 4 the first import, 5 and 6 the second, with each
    // path directly before its point.
    for (int32_t i = 3; i < 7; i += 2) {
        const auto& p = static_cast<const TPathObject&>(MapObjects->GetObject(i));
        const auto& m = static_cast<const TPathPointObject&>(MapObjects->GetObject(i + 1));
        ASSERT_EQ(p.GetKind(), KindPath);
        EXPECT_NE(p.GetId(), pathId);
        EXPECT_NE(m.GetId(), pointId);
        EXPECT_EQ(m.GetPathId(), p.GetId());
        int32_t id;
        TObjectPositionRec pos;
        p.Points.GetItem(0, id, pos);
        EXPECT_EQ(id, m.GetId());
    }
    // The export holds no generated objects, and replacing it asks first.
    messages->Answers = {TMessageAnswer::No};
    EXPECT_FALSE(ExportObjects(Folder + "mine.OOJ"));
}

TEST_F(ObjectImportTest, AnObjectFileWithGeneratedObjectsIsOneStepThatDeletesNothingOfTheMap)
{
    // The map: a town label, a graticule label and a text of the user's.
    TObjectList own;
    own.AddCopy(*samples::Text("Bern", GenKindTown, "T5"));
    own.AddCopy(*samples::Text("10° E", GenKindGraticule, "G10E"));
    own.AddCopy(*samples::Text("mine"));
    // Inserting this way records no work step, so the single step counted later is the import's.
    // The view is passed along because the check for view items below covers these three objects
    // too.
    MapObjects->ApplyChanges(view, own, ChangeInsert);
    std::vector<int32_t> ownIds;
    for (int32_t i = 0; i < MapObjects->Count(); ++i)
        ownIds.push_back(MapObjects->GetObject(i).GetId());
    // The file: twins of both generated ones, a town label the map lacks and a text.
    TObjectList file;
    file.AddCopy(*samples::Text("Bern copy", GenKindTown, "T5"));
    file.AddCopy(*samples::Text("10° E copy", GenKindGraticule, "G10E"));
    file.AddCopy(*samples::Text("Thun", GenKindTown, "T9"));
    file.AddCopy(*samples::Text("theirs"));
    BinaryStream stream;
    // Saved straight from the list, because ExportObjects would leave out the generated objects
    // this test needs in the file.
    file.SaveToStream(stream);
    const std::string path = Write("generated.OOJ", stream.Data());

    // Of the four objects in the file, T5 and G10E match generated objects of the map in kind and
    // key and are skipped. T9 and the plain text are new, so the map grows from 3 to 5.
    ASSERT_EQ(ImportObjects(path, view), 2);
    ASSERT_EQ(MapObjects->Count(), 5);
    for (size_t i = 0; i < ownIds.size(); ++i)
        EXPECT_EQ(MapObjects->GetObject(int32_t(i)).GetId(), ownIds[i]) << i;
    // The map's own label wins over its twin from the file: the text stays "Bern" and does not
    // become "Bern copy".
    EXPECT_EQ(static_cast<const TTextObject&>(MapObjects->GetObject(0)).CurrentStyle.Text.str(), "Bern");
    EXPECT_EQ(static_cast<const TTextObject&>(MapObjects->GetObject(1)).CurrentStyle.Text.str(), "10° E");
    EXPECT_EQ(MapObjects->GetObject(3).GetGenKey(), "T9");
    EXPECT_EQ(static_cast<const TTextObject&>(MapObjects->GetObject(4)).CurrentStyle.Text.str(), "theirs");
    for (int32_t i = 0; i < MapObjects->Count(); ++i)
        EXPECT_TRUE(MapObjects->GetObject(i).HasViewItem(view)) << i;

    // One step: undo leaves the map exactly as it was, redo brings the import back.
    ASSERT_EQ(WorkList->Count(), 1);
    // Takes one step back or forward: the process manager fills in the changes and their kind,
    // ApplyChanges brings them onto the map, and only then does the position in the work list
    // move. A failed ASSERT leaves only this lambda.
    const auto step = [&](bool undo) {
        TObjectList changes;
        TWorkListResultRec result;
        ASSERT_TRUE(undo ? ProcessManager->Undo(CurrentMapSettings(), changes, result)
                         : ProcessManager->Redo(CurrentMapSettings(), changes, result));
        ASSERT_TRUE(result.ObjectsChanged);
        EXPECT_FALSE(result.Linked);
        MapObjects->ApplyChanges(view, changes, result.ObjectChangeKind);
        undo ? ProcessManager->StepBack() : ProcessManager->StepForward();
    };
    // Undo may remove only the two inserted objects. The same IDs and text afterwards show that
    // the skipped twins left no trace in the step.
    step(true);
    ASSERT_EQ(MapObjects->Count(), 3);
    for (size_t i = 0; i < ownIds.size(); ++i)
        EXPECT_EQ(MapObjects->GetObject(int32_t(i)).GetId(), ownIds[i]) << i;
    EXPECT_EQ(static_cast<const TTextObject&>(MapObjects->GetObject(0)).CurrentStyle.Text.str(), "Bern");
    step(false);
    EXPECT_EQ(MapObjects->Count(), 5);
}

TEST_F(ObjectImportTest, MissingFileIsReported)
{
    EXPECT_EQ(ImportObjects(Folder + "none.txt", view), 0);
    ASSERT_EQ(messages->Shown.size(), 1u);
}

TEST_F(ObjectImportTest, ImportWindowShowsProgressAndItsCancelDiscards)
{
    std::string lines;
    for (int i = 0; i < 40; ++i)
        lines += std::to_string(i) + ";10;0;P" + std::to_string(i) + "\n";
    const std::string list = Write("window.txt", lines.c_str());
    TImportObjectsForm form;
    // Takes the place of the file dialog: the path goes back through the reference, and the result
    // tells whether a file was chosen.
    form.ChooseFile = [&](std::string& path) {
        path = list;
        return true;
    };
    // Starts outside the percent range, so the final 100 can only come from a progress report.
    int last = -1;
    form.OnProgress = [&](int percent) { last = percent; };
    EXPECT_EQ(form.ImportObjects(view), 40);
    EXPECT_EQ(last, 100);
    EXPECT_FALSE(form.isVisible());
    // Clicks the window's own Cancel button from inside a running import, from the half-way mark
    // on. The file is the same as before, so the 40 objects and the single step found afterwards
    // are those of the first run.
    form.OnProgress = [&](int percent) {
        if (percent >= 50)
            form.CancelButton->click();
    };
    EXPECT_EQ(form.ImportObjects(view), 0);
    EXPECT_EQ(MapObjects->Count(), 40);
    EXPECT_EQ(WorkList->Count(), 1);
    // Choosing no file ends the import with 0 objects.
    form.ChooseFile = [](std::string&) { return false; };
    EXPECT_EQ(form.ImportObjects(view), 0);
}

TEST_F(ObjectImportTest, ExportWindowWritesTheUserObjects)
{
    MapObjects->AddCopy(*samples::Text("mine"));
    TExportObjectsForm form;
    form.ChooseFile = [&](std::string& path) {
        path = Folder + "out.OOJ";
        return true;
    };
    // Only the success and the existence of the file are checked here; what an export contains is
    // covered by ObjectFilesKeepUserObjectsAndImportWithFreshIds.
    ASSERT_TRUE(form.ExportObjects());
    EXPECT_TRUE(QFile::exists(QString::fromStdString(Folder + "out.OOJ")));
}

} // namespace
