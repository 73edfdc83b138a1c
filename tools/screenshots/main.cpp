// screenshots OUT_FOLDER
//
// Run from the program folder under a display server (xvfb-run), with the geodata
// built. Starts the editor as a user would, draws a large terrain map with the
// progress window shown and takes a picture of the screen while it runs, then
// opens the help at the map type dialog's sea tab, the about box and the splash
// and takes a picture of each. Exits non-zero when a step fails.
#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QPushButton>
#include <QDir>
#include <QFileInfo>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

#include <cstdio>
#include <exception>

#include "core/services/AppServices.h"
#include "core/services/Help.h"
#include "core/services/ProgressWindow.h"
#include "core/graphics/MapView.h"
#include "core/mapdraw/MapCreation.h"
#include "core/settings/MapSettings.h"
#include "editor/EditorProgram.h"
#include "editor/MainForm.h"
#include "editor/MapProjectionForm.h"
#include "editor/ProgrammInfo.h"
#include "editor/SplashScreen.h"
#include "platform/ProgressDisplay.h"
#include "tools/shot_support/WindowShots.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: screenshots OUT_FOLDER\n");
        return 1;
    }
    TWindowShots shots("screenshots", argv[1]);
    try {
        TEditorProgram program;
        program.MainForm().showNormal();
        program.MainForm().setGeometry(40, 40, 900, 600);

        // A map large enough that the drawing runs for a while.
        TMapSettingsHolder& settings = CurrentMapSettings();
        settings.Rec.MapWidth = 4000;
        settings.Rec.MapHeight = 2000;
        settings.Rec.LandSource = 1;
        settings.Rec.SeaSource = 1;

        bool progressShot = false;
        QTimer watcher;
        watcher.setInterval(50);
        QObject::connect(&watcher, &QTimer::timeout, [&] {
            TProgressDisplay& display = AppServices().ProgressDisplay();
            auto* window = dynamic_cast<QWidget*>(&display);
            if (!progressShot && display.IsWindowVisible() && window) {
                // A moment into the drawing, so the bar and the segment text show.
                static int ticks = 0;
                if (++ticks >= 6)
                    progressShot = shots.GrabScreen("progress-window");
            }
        });
        watcher.start();
        TRGImage view;
        const bool drawn = CreateMap(view, TMapRun{});
        watcher.stop();
        std::printf("screenshots: map %s\n", drawn ? "drawn" : "NOT drawn");

        ShowHelpContext(240);
        QTimer::singleShot(300, [] {});
        for (int i = 0; i < 10; ++i)
            QApplication::processEvents();
        auto* help = dynamic_cast<QWidget*>(&AppServices().Help().Viewer());
        bool ok = progressShot && drawn && shots.GrabScreen("help-window", help);
        help->hide();

        TProgrammInfoForm& about = ProgrammInfoForm();
        about.move(200, 150);
        about.show();
        ok = shots.GrabScreen("about-box", &about) && ok;
        about.hide();

        ShowSplashScreen(&program.MainForm());
        ok = shots.GrabScreen("splash", SplashScreen()) && ok;
        CloseSplashScreen();

        // The main window with a map that fits its view, the edge buttons around it.
        TOrmelindMainForm& main = program.MainForm();
        settings.Rec.MapWidth = 700;
        settings.Rec.MapHeight = 350;
        settings.Rec.Extract = {-180, 180, -90, 90};
        settings.Rec.RotationLon = 0;
        settings.Rec.RotationLat = 0;
        const bool mainDrawn = main.RedrawMap();
        std::printf("screenshots: main map %s\n", mainDrawn ? "drawn" : "NOT drawn");
        ok = mainDrawn && shots.GrabScreen("map-edge-buttons", &main) && ok;

        // The projection dialog with the globe chosen.
        TMapProjectionForm& projection = MapProjectionForm();
        projection.move(main.frameGeometry().center() - projection.rect().center());
        bool dialogShot = false;
        QTimer::singleShot(200, [&] {
            projection.ProjektionButtons->button(TMapProjectionForm::ProjectionToItem(5))->click();
            dialogShot = shots.GrabScreen("projection-dialog", &projection);
            projection.CancelButton->click();
        });
        projection.Execute(settings);
        ok = dialogShot && ok;
        return ok ? 0 : 2;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "screenshots: %s\n", e.what());
        return 3;
    }
}
