// A map set up only through the map dialogs (a new map from an extract template,
// its size, its borders and its map type) and drawn is the picture that drawmap
// draws from the same fields.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "core/geodata/GeoData.h"
#include "core/graphics/MapView.h"
#include "core/mapdraw/MapCreation.h"
#include "core/settings/Folders.h"
#include "core/settings/MapSettings.h"
#include "core/settings/MapSize.h"
#include "core/settings/MapViewGeometry.h"
#include "editor/MapBorderForm.h"
#include "editor/MapSizeForm.h"
#include "editor/MapSizeFrame.h"
#include "editor/MapTemplateServices.h"
#include "editor/MapTypeForm.h"
#include "editor/MapTypeFrames.h"
#include "editor/NewMapForm.h"
#include "platform/widgets/SpinButton.h"
#include "tests/support/GeoDataFolders.h"
#include "tests/support/MapRunFixture.h"

namespace {

// Runs one map through two routes and compares the pixels. The dialogs work on the current map
// settings in turn, each starting from what the one before it stored, and the result is drawn in
// this process; drawmap then draws from the same values passed as arguments. The fixture replaces
// process-wide state (the data folder, the loaded geodata, the template services and the main view
// geometry), so SetUp saves or replaces it and TearDown puts it back before the base fixture is
// torn down.
class MapDialogsDraw : public MapRunFixture {
protected:
    MapDialogsDraw() : MapRunFixture(true) {}
    void SetUp() override
    {
        MapRunFixture::SetUp();
        savedFolder = DataFolder;
        DataFolder = FixtureDataFolder();
        // Geodata loaded from another folder is dropped first, so that the map is drawn from the
        // fixture's data alone.
        ClearGlobalGeoData();
        LoadGlobalGeoData(DataFolder);
        savedServices = MapTemplateServices();
        SetMainMapViewGeometry([] { return TMapViewGeometry{484, 304, 0, 0}; });
    }
    void TearDown() override
    {
        SetMainMapViewGeometry(nullptr);
        MapTemplateServices() = savedServices;
        ClearGlobalGeoData();
        DataFolder = savedFolder;
        MapRunFixture::TearDown();
    }
    // Runs a dialog through execute; once it shows, the actions run and OK is pressed.
    // (Drawing a preview lets pending events run, so the actions wait until the dialog shows.)
    template <typename Form>
    bool Run(Form& form, const std::function<bool()>& execute, const std::function<void()>& actions)
    {
        // The step needs a handle on itself to queue another try, so it captures the shared
        // pointer that holds it. That is a reference cycle, and setting the function to null after
        // execute breaks it.
        auto step = std::make_shared<std::function<void()>>();
        *step = [&form, actions, step] {
            if (!form.isVisible()) {
                QTimer::singleShot(10, &form, *step);
                return;
            }
            actions();
            form.OKButton->click();
        };
        // Queued before execute, which returns only after the dialog closes; the timer fires
        // inside the dialog's own event loop.
        QTimer::singleShot(0, &form, *step);
        const bool ok = execute();
        *step = nullptr;
        return ok;
    }
    // drawmap as a process on a program folder holding the same geodata.
    bool DrawMap(const QStringList& args, QString& picture)
    {
        const QString program = QString(ORMELIND_PROGRAM_DIR) + "/drawmap";
        // QFile::copy does not overwrite, so a second call in the same test would return false
        // here.
        if (!QFile::exists(program) || !QFile::copy(program, dir.filePath("drawmap")))
            return false;
        QDir(dir.path()).mkpath("Data");
        const QString fixture = QString::fromStdString(FixtureDataFolder());
        // The names are appended directly, so the fixture folder has to end in a slash.
        for (const char* sub : {"Math", "Topo", "Vec", "Veg"})
            QFile::link(fixture + sub, dir.filePath(QString("Data/") + sub));
        // The locale comes from the built program's own Data folder, not from the fixture.
        QFile::link(QString(ORMELIND_PROGRAM_DIR) + "/Data/Locale", dir.filePath("Data/Locale"));
        picture = dir.filePath("drawmap.png");
        QProcess p;
        p.start(dir.filePath("drawmap"), QStringList(args) << picture);
        // Two minutes, in milliseconds. On a timeout err is left as it was, since the error output
        // is read only after the process ends.
        if (!p.waitForFinished(120000))
            return false;
        err = p.readAllStandardError().toStdString();
        // An exit code means something only after a normal exit, so a crash is ruled out first.
        return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }
    static QString Triple(const TRGBRec& c) { return QString("%1,%2,%3").arg(c.R).arg(c.G).arg(c.B); }

    QTemporaryDir dir;
    std::string err;
    std::string savedFolder;
    TMapTemplateServices savedServices;
};

TEST_F(MapDialogsDraw, TheDialogsMapIsDrawmapsMap)
{
    ASSERT_TRUE(dir.isValid());
    TMapSettingsRec europe{};
    europe.Extract = {-20, 40, -65, -35};
    europe.PixelAspect = 1;
    // Stands in for the template chooser, so no further dialog has to be operated; the record is
    // captured by value.
    MapTemplateServices().ChooseTemplate = [europe](TMapSettingsHolder& s, std::string& name) {
        s.Rec = europe;
        name = "Europe";
        return true;
    };

    // A new map from the template, with terrain, depths, lakes, rivers and towns.
    TNewMapForm newMap;
    TMapSettingsHolder created;
    InitMapSettings(created);
    ASSERT_TRUE(Run(newMap, [&] { return newMap.Execute(created); }, [&] {
        newMap.ExtractButtonClick();
        newMap.LandComboBox->setCurrentIndex(1);
        newMap.SeaComboBox->setCurrentIndex(1);
        newMap.LakesCheckBox->click();
        newMap.RiversCheckBox->click();
        newMap.CitiesCheckBox->click();
    }));
    AssignMapSettings(CurrentMapSettings(), created);
    DoneMapSettings(created);
    // The template spans 60 by 30 degrees: at 8 pixels a degree that is 480 x 240.
    EXPECT_EQ(Rec().MapWidth, 480);
    EXPECT_EQ(Rec().MapHeight, 240);

    // A fixed size of 500 x 280.
    TMapSizeForm size;
    ASSERT_TRUE(Run(size, [&] { return size.Execute(CurrentMapSettings()); }, [&] {
        TMapSizeFrame& f = *size.MapSizeFrame;
        f.FixSizeRadioButton->click();
        // Setting the text from code does not count as finishing the edit, so the exit handler is
        // called by hand after each value.
        f.WidthEdit->setText("500");
        f.WidthEditExit();
        f.HeightEdit->setText("280");
        f.HeightEditExit();
    }));

    // The east border two degrees west, the north border one degree north.
    TMapBorderForm borders;
    ASSERT_TRUE(Run(borders, [&] { return borders.Execute(CurrentMapSettings()); }, [&] {
        for (int i = 0; i < 2; ++i)
            borders.BorderEdits[size_t(TBorder::East)].Parts[0].UpDown->DownButton->click();
        borders.BorderEdits[size_t(TBorder::North)].Parts[0].UpDown->UpButton->click();
    }));
    // Latitudes grow southwards, so the north border is LatMin and one degree north takes -65 to
    // -66. Two steps west take LonMax from 40 to 38.
    EXPECT_DOUBLE_EQ(Rec().Extract.LonMax, 38);
    EXPECT_DOUBLE_EQ(Rec().Extract.LatMin, -66);

    // The graticule on.
    TKartentypFenster mapType;
    ASSERT_TRUE(Run(mapType, [&] { return mapType.Execute(); }, [&] {
        mapType.PageControl->setCurrentIndex(5);
        mapType.KartentypGridFrame->GradnetzCheckbox->click();
    }));

    // The drawmap arguments below repeat these values as literals; a difference here would mean
    // comparing two different maps.
    const TMapSettingsRec& s = Rec();
    ASSERT_EQ(s.MapWidth, 500);
    ASSERT_EQ(s.MapHeight, 280);
    ASSERT_EQ(s.FixedSize, 1);
    ASSERT_EQ(s.GridVisible, 1);
    ASSERT_EQ(s.LakesVisible, 1);
    ASSERT_EQ(s.RiversVisible, 1);
    ASSERT_EQ(s.TownsVisible, 1);

    // Drawn the way the editor's draw command does: margins for the fixed size first.
    UpdateMapMargins(MainMapViewGeometry(), Rec());
    TRGImage view;
    ASSERT_TRUE(CreateMap(view, TMapRun{.ShowProgress = false, .AllowCancel = false}));
    TRGImage flat;
    flat.AssignFlattened(view);
    // Saved and read back, so that both pictures pass through a PNG file before they are compared.
    const QString ours = dir.filePath("dialogs.png");
    flat.SaveToFile(ours);

    QString theirs;
    const QStringList args = {
        "Projection=0",
        QString("Extract=%1,%2,%3,%4").arg(-20).arg(38).arg(-66).arg(-35),
        "MapWidth=500", "MapHeight=280", "FixedSize=1", "FitToExtract=0",
        "LandSource=1", "SeaSource=1",
        "LakesVisible=1", "LakesColor=" + Triple(s.LakesColor),
        "RiversVisible=1", "RiversColor=" + Triple(s.RiversColor),
        "TownsVisible=1", "GridVisible=1",
    };
    ASSERT_TRUE(DrawMap(args, theirs)) << err;
    const QImage a = QImage(ours).convertToFormat(QImage::Format_ARGB32);
    const QImage b = QImage(theirs).convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(a.isNull());
    // The loop reads both images at the same coordinates, so unequal sizes must stop the test
    // first.
    ASSERT_EQ(a.size(), b.size());
    EXPECT_EQ(a.width(), 500);
    EXPECT_EQ(a.height(), 280);
    int differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            differing += a.pixel(x, y) != b.pixel(x, y);
    EXPECT_EQ(differing, 0);
    // Not an empty picture: land and sea differ.
    int colours = 0;
    // Counts changes of colour along the middle row, not distinct colours: a row running A, B, A
    // adds two. At least 11 are needed.
    QRgb last = a.pixel(0, 0);
    for (int x = 0; x < a.width(); ++x)
        if (a.pixel(x, a.height() / 2) != last) {
            last = a.pixel(x, a.height() / 2);
            ++colours;
        }
    EXPECT_GT(colours, 10);
}

} // namespace
