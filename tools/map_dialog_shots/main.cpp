// map_dialog_shots OUT_FOLDER
//
// Run from the program folder under a display server (xvfb-run), with the geodata
// built. Starts the editor, draws a small world map for the previews' thumbnail,
// then opens the new-map, map size, extract borders and map type dialogs (each
// page of the last) and saves a picture of every window. Exits non-zero when a
// picture cannot be saved.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QPixmap>
#include <QTabWidget>
#include <QTimer>

#include <cstdio>
#include <exception>
#include <functional>

#include "core/graphics/MapView.h"
#include "core/mapdraw/MapCreation.h"
#include "core/settings/MapSettings.h"
#include "editor/EditorProgram.h"
#include "editor/MapBorderForm.h"
#include "editor/MapSizeForm.h"
#include "editor/MapTypeForm.h"
#include "editor/NewMapForm.h"

namespace {

QString folder;
bool failed = false;

void Grab(QWidget* window, const QString& name)
{
    QApplication::processEvents();
    const QPixmap shot = window->grab();
    const QString file = folder + "/" + name + ".png";
    const bool saved = shot.save(file);
    failed = failed || !saved;
    std::printf("map_dialog_shots: %s %s\n", qPrintable(file), saved ? "saved" : "NOT saved");
}

// Opens the dialog through run; once it shows, steps run, its picture is taken and it closes.
void Shoot(QDialog& dialog, const QString& name, const std::function<void()>& run,
           const std::function<void()>& steps = {})
{
    QTimer::singleShot(300, &dialog, [&dialog, name, steps] {
        if (steps)
            steps();
        Grab(&dialog, name);
        dialog.done(2);
    });
    run();
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: map_dialog_shots OUT_FOLDER\n");
        return 1;
    }
    folder = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
    QDir().mkpath(folder);
    try {
        TEditorProgram program;
        TMapSettingsHolder& settings = CurrentMapSettings();
        settings.Rec.MapWidth = 900;
        settings.Rec.MapHeight = 450;
        settings.Rec.FitToExtract = 1;
        settings.Rec.LandSource = 1;
        settings.Rec.SeaSource = 1;
        settings.Rec.TownsVisible = 1;
        settings.Rec.GridVisible = 1;
        TRGImage view;
        std::printf("map_dialog_shots: map %s\n", CreateMap(view, TMapRun{}) ? "drawn" : "NOT drawn");

        TNewMapForm& newMap = NewMapForm();
        TMapSettingsHolder created;
        InitMapSettings(created);
        Shoot(newMap, "new-map", [&] { newMap.Execute(created); });
        Shoot(newMap, "new-map-terrain", [&] { newMap.Execute(created); }, [&] {
            newMap.LandComboBox->setCurrentIndex(1);
            newMap.SeaComboBox->setCurrentIndex(1);
            newMap.UpdatePreview();
        });
        DoneMapSettings(created);

        TMapSizeForm& size = MapSizeForm();
        Shoot(size, "map-size", [&] { size.Execute(settings); });

        TMapBorderForm& borders = MapBorderForm();
        settings.Rec.Extract = {-12.5, 35.25, -71.75, -34.5};
        Shoot(borders, "extract-borders", [&] { borders.Execute(settings); });

        TKartentypFenster& mapType = KartentypFenster();
        const char* pages[] = {"map-type-land", "map-type-sea", "map-type-waters", "map-type-towns",
                               "map-type-borders", "map-type-graticule", "map-type-background"};
        for (int i = 0; i < 7; ++i)
            Shoot(mapType, pages[i], [&] { mapType.Execute(); }, [&, i] { mapType.PageControl->setCurrentIndex(i); });
    } catch (const std::exception& e) {
        std::fprintf(stderr, "map_dialog_shots: %s\n", e.what());
        return 1;
    }
    return failed ? 1 : 0;
}
