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
#include "ui/LocalizeForm.h"
#include "core/settings/MapSettings.h"
#include "editor/EditorProgram.h"
#include "editor/MapBorderForm.h"
#include "editor/MapSizeForm.h"
#include "editor/MapTypeForm.h"
#include "editor/NewMapForm.h"
#include "tools/shot_support/WindowShots.h"


int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: map_dialog_shots OUT_FOLDER\n");
        return 1;
    }
    TWindowShots shots("map_dialog_shots", argv[1]);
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
        LocalizeForm(&newMap);
        TMapSettingsHolder created;
        InitMapSettings(created);
        shots.Shoot(newMap, "new-map", [&] { newMap.Execute(created); });
        shots.Shoot(newMap, "new-map-terrain", [&] { newMap.Execute(created); }, [&] {
            newMap.LandComboBox->setCurrentIndex(1);
            newMap.SeaComboBox->setCurrentIndex(1);
            newMap.UpdatePreview();
        });
        DoneMapSettings(created);

        TMapSizeForm& size = MapSizeForm();
        LocalizeForm(&size);
        shots.Shoot(size, "map-size", [&] { size.Execute(settings); });

        TMapBorderForm& borders = MapBorderForm();
        LocalizeForm(&borders);
        settings.Rec.Extract = {-12.5, 35.25, -71.75, -34.5};
        shots.Shoot(borders, "extract-borders", [&] { borders.Execute(settings); });

        TKartentypFenster& mapType = KartentypFenster();
        LocalizeForm(&mapType);
        const char* pages[] = {"map-type-land", "map-type-sea", "map-type-waters", "map-type-towns",
                               "map-type-borders", "map-type-graticule", "map-type-background"};
        for (int i = 0; i < 7; ++i)
            shots.Shoot(mapType, pages[i], [&] { mapType.Execute(); }, [&, i] { mapType.PageControl->setCurrentIndex(i); });
    } catch (const std::exception& e) {
        std::fprintf(stderr, "map_dialog_shots: %s\n", e.what());
        return 1;
    }
    return shots.Failed() ? 1 : 0;
}
