// editor_shots OUT_FOLDER
//
// Run from the program folder under a display server (xvfb-run), with the geodata
// built. Starts the editor, draws a map of Europe, places a text, a symbol, a
// picture, a path of four points and a town found through the town search, and
// saves a picture of the screen in each of the ten tool modes and with the
// property window showing each kind. Exits non-zero when a step fails.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>

#include <cstdio>
#include <exception>

#include "core/graphics/MapView.h"
#include "core/objects/ObjectList.h"
#include "core/objects/ProcessManager.h"
#include "core/settings/MapSettings.h"
#include "core/settings/MapSize.h"
#include "editor/CitySearch.h"
#include "editor/EditingSeam.h"
#include "editor/EditorProgram.h"
#include "editor/MainForm.h"
#include "editor/MainFormToolBar.h"
#include "editor/ObjectProperties.h"
#include "tools/shot_support/WindowShots.h"

namespace {

// Clears the selection first, so the given object ends up as the only one selected. The flag is
// set before the update, so the form's actions are refreshed with the property window already
// permitted.
void SelectOnly(TOrmelindMainForm& main, TVectorObject& object)
{
    editing::DeselectAll(main.MapImage());
    editing::SelectObject(main.MapImage(), object);
    PropertyWindowMayShow = true;
    main.UpdatePFActions();
}

} // namespace

// Exit codes: 0 when all went well, 1 for wrong usage, 2 when the map was not drawn or a shot
// failed, 3 for an exception. A failed shot is only remembered in ok, so the remaining pictures
// are still taken.
int main(int argc, char** argv)
{
    // Comes before the argument count is tested, because Qt removes the options it knows from argc
    // and argv.
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: editor_shots OUT_FOLDER\n");
        return 1;
    }
    TWindowShots shots("editor_shots", argv[1]);
    const QString& folder = shots.Folder();
    try {
        TEditorProgram program;
        TOrmelindMainForm& main = program.MainForm();
        main.showNormal();
        main.setGeometry(20, 30, 1100, 760);
        // Several rounds, as showing and resizing can queue further events. The map size below is
        // fitted to the view's geometry, which must have settled by then.
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();

        TMapSettingsRec& s = CurrentMapSettings().Rec;
        s.LandSource = 1;
        s.SeaSource = 1;
        s.LakesVisible = 1;
        s.RiversVisible = 1;
        s.StateBordersVisible = 1;
        // Longitude 12 west to 32 east, latitude 62 to 35 north: the record counts latitudes
        // positive to the south.
        s.Extract = {-12, 32, -62, -35};
        s.RotationLon = 0;
        s.RotationLat = 0;
        s.MapWidth = CurrentFittedMapWidth(main.MapViewGeometry());
        s.MapHeight = CurrentFittedMapHeight(main.MapViewGeometry());
        // Takes the record, so both sizes have to be in it first.
        UpdateMapMargins(main.MapViewGeometry(), s);
        if (!main.DrawMap(false)) {
            std::fprintf(stderr, "editor_shots: the map was not drawn\n");
            return 2;
        }

        // Objects of every kind.
        TMainFormToolFrame& tools = *main.ToolFrame;
        // Stands in for the text dialog, which would wait for a user; true means the input was
        // accepted.
        tools.AskText = [](QPoint, QString& text) {
            text = "Mare Nostrum";
            return true;
        };
        QImage picture(240, 160, QImage::Format_ARGB32);
        // A new QImage has undefined pixels until it is filled.
        picture.fill(QColor(250, 240, 200));
        {
            // The inner block ends the painter before the picture is saved.
            QPainter p(&picture);
            p.setPen(QPen(QColor(120, 60, 20), 6));
            p.setBrush(QColor(200, 120, 40));
            p.drawEllipse(QRect(30, 20, 180, 120));
            p.setPen(Qt::white);
            p.setFont(QFont("Arial", 28, QFont::Bold));
            p.drawText(picture.rect(), Qt::AlignCenter, "Foto");
        }
        const QString picturePath = folder + "/placed-picture.png";
        picture.save(picturePath);
        // Captures picturePath by reference, so that string must live as long as the hook can be
        // called.
        tools.AskPictureFile = [&](QString& fileName) {
            fileName = picturePath;
            return true;
        };
        // Positions are percentages of the map, so they follow its size. Multiplying comes first
        // because this is integer arithmetic: with w = 1000, w * 45 / 100 is 450, while 45 / 100
        // alone would be 0.
        const int32_t w = s.MapWidth, h = s.MapHeight;
        main.SelectMode(ToolText);
        tools.CreateTextObject(QPoint(300, 300), w * 45 / 100, h * 78 / 100);
        main.SelectMode(ToolSymbol);
        tools.CreateSymbolObject(w * 30 / 100, h * 40 / 100);
        main.SelectMode(ToolPicture);
        tools.CreatePictureObject(w * 82 / 100, h * 20 / 100);
        main.SelectMode(ToolPathNew);
        // Creates the path with its first point; the three calls below append the others.
        tools.CreatePathObject(w * 15 / 100, h * 60 / 100);
        tools.AppendPathPoint(w * 30 / 100, h * 55 / 100);
        tools.AppendPathPoint(w * 45 / 100, h * 62 / 100);
        tools.AppendPathPoint(w * 60 / 100, h * 50 / 100);

        // A town through the town search.
        main.SelectMode(ToolCity);
        TCitySearchForm& search = *main.CitySearchForm;
        search.move(main.geometry().right() - search.width() - 80, main.geometry().top() + 120);
        bool ok = !search.ListedTowns.empty();
        if (ok) {
            // Picks the first listed town and shows it before the button is clicked, as a user
            // would.
            search.CityBox->setCurrentIndex(0);
            search.ShowSelectedTown();
            search.CityButton->click();
        }
        // The shot stands before "&& ok", so it is taken even after an earlier failure.
        ok = shots.GrabScreen("mode-4-town-search") && ok;

        // Indexed by the mode number, so the order must follow the tool constants.
        static const char* const names[10] = {"extract", "object", "scroll", "zoom", "town-search",
                                              "text",    "symbol", "picture", "path-new", "path-edit"};
        for (int mode = 0; mode < 10; ++mode) {
            // Its picture was taken above, with a town chosen in the search window.
            if (mode == ToolCity)
                continue;
            main.SelectMode(mode);
            ok = shots.GrabScreen(QString("mode-%1-%2").arg(mode).arg(names[mode])) && ok;
        }

        // The property window on each kind.
        main.SelectMode(ToolObject);
        main.SetObjectPropertiesVisible(true);
        static const char* const kinds[5] = {"text", "symbol", "picture", "path", "point"};
        bool shown[4] = {};
        for (int32_t i = 0; i < MapObjects->Count(); ++i) {
            TVectorObject& o = MapObjects->GetObject(i);
            const uint8_t kind = o.GetKind();
            // The range test comes first, so shown is never indexed with a larger kind. Generated
            // objects and further ones of a kind already shown are passed over.
            if (kind > KindPath || shown[kind] || o.IsGenerated())
                continue;
            shown[kind] = true;
            SelectOnly(main, o);
            // Fails also when the shot succeeded but the property window did not appear.
            ok = shots.GrabScreen(QString("properties-%1").arg(kinds[kind])) && main.ObjectPropertyForm->isVisible() && ok;
        }
        // Flattens into the separate copy, after all objects have been placed.
        main.MapImageCopy().AssignFlattened(main.MapImage());
        main.MapImageCopy().SaveToFile(folder + "/flattened-map.png");
        return ok ? 0 : 2;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "editor_shots: %s\n", e.what());
        return 3;
    }
}
