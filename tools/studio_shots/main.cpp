// studio_shots OUT_FOLDER
//
// Run from the program folder under a display server (xvfb-run), with the
// geodata built. Starts the studio, writes a small world map document with a
// path and a text (the map drawn first, so the document carries its layers),
// and saves pictures of the splash, the empty main window,
// the new-animation dialog (video and globe), the film settings of the new
// document, the main window with the document and its File and Film menus,
// the panes with the path picked and the preview halfway, the film settings
// with the length question, the film dialog, the film progress and the about box. Exits non-zero when a
// picture cannot be saved.
#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <cstdio>
#include <exception>
#include <functional>

#include "core/services/AppServices.h"
#include "core/document/MapDocument.h"
#include "core/graphics/MapView.h"
#include "core/graphics/PathStyle.h"
#include "core/mapdraw/MapCreation.h"
#include "core/settings/CoordinateConversion.h"
#include "platform/widgets/MapViewWidget.h"
#include "studio/ObjectSelection.h"
#include "studio/PaneMapView.h"
#include "studio/Preview.h"
#include "core/graphics/RasterImage.h"
#include "core/graphics/MapView.h"
#include "core/mapdraw/MapCreation.h"
#include "core/objects/ObjectList.h"
#include "core/objects/PathObject.h"
#include "platform/BinaryStream.h"
#include "core/settings/MapSettings.h"
#include "studio/Animation.h"
#include "studio/AnimationSettingsEdit.h"
#include "studio/DurationChange.h"
#include "studio/VideoTimeEdit.h"
#include "studio/MakeFilm.h"
#include "studio/MakeFilmProgress.h"
#include "studio/NewAnimation.h"
#include "studio/ProgramInfo.h"
#include "studio/StudioFileChoices.h"
#include "studio/StudioForm.h"
#include "studio/StudioProgram.h"
#include "tools/shot_support/WindowShots.h"

namespace {

void WhenShown(QWidget* w, std::function<void()> act, int delayMs = 300)
{
    QTimer::singleShot(delayMs, w, [w, act, delayMs] {
        if (w->isVisible())
            act();
        else
            WhenShown(w, act, delayMs);
    });
}

struct TShotFiles : TStudioFileChoices {
    std::string Map;
    bool ChooseAnimationFile(std::string&) override { return false; }
    bool ChooseSaveFile(std::string&) override { return false; }
    bool ChooseMapFile(std::string& f) override
    {
        f = Map;
        return true;
    }
};

std::unique_ptr<TRG> Look(int w, int h)
{
    auto r = std::make_unique<TRG>();
    r->Allocate(w, h, 3);
    return r;
}

// A world map of 480 x 240 with a path across Europe and Africa and a text.
std::string WriteMapDocument(const QString& folder)
{
    TMapSettingsHolder& s = CurrentMapSettings();
    ResetMapSettings(s);
    s.Rec.MapWidth = 480;
    s.Rec.MapHeight = 240;
    // Drawn first, so that the document carries the map's layers as the editor
    // saves them and the objects take their places from the drawn map.
    TRGImage view;
    CreateMap(view, TMapRun{.ShowProgress = false, .AllowCancel = false});
    auto at = [](int x, int y) {
        TObjectPositionRec p{x, y, 0, 0};
        TerrainPixelToGeo(x, y, p.Lon, p.Lat);
        return p;
    };
    TObjectList objects;
    TPath style;
    style.Width = 4;
    style.BorderSize = 1;
    style.Color = 0x0000C8;
    auto& path = static_cast<TPathObject&>(objects.AddCopy(
        TPathObject(*Look(5, 5), MakeObjectInitRec(0, 0, GenKindUser, NoGeoPosition, 0, "noID", false, false), style)));
    const int points[][2] = {{250, 60}, {262, 80}, {255, 100}, {270, 130}, {285, 160}};
    for (const auto& xy : points) {
        const TObjectPositionRec p = at(xy[0], xy[1]);
        const auto& point =
            objects.AddPathPoint(path.GetId(), MakeObjectInitRec(p.X, p.Y, GenKindUser, p.Lon, p.Lat, "noID", true, false));
        path.Points.Add(point.GetId(), p);
    }
    TTextArtRec text{};
    InitTextArt(text);
    text.Text.set("Tour");
    const TObjectPositionRec t = at(240, 50);
    objects.AddText(text, MakeObjectInitRec(t.X, t.Y, GenKindUser, t.Lon, t.Lat, "noID", true, false));
    BinaryStream stream;
    ::WriteMapDocument(s, stream, true, objects);
    const std::string file = (folder + "/Tour.OLR").toStdString();
    stream.SaveToFile(QString::fromStdString(file));
    return file;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: studio_shots OUT_FOLDER\n");
        return 1;
    }
    TWindowShots shots("studio_shots", argv[1]);
    try {
        TStudioProgram program;
        TOrmelindStudioForm& form = program.MainForm();
        auto files = std::make_unique<TShotFiles>();
        const std::string mapFile = WriteMapDocument(QDir::tempPath());
        files->Map = mapFile;
        form.FileChoices = std::move(files);
        QApplication::processEvents();
        ShowSplash();
        QTimer::singleShot(300, [&] {
            shots.Grab(ProgramInfoForm(), "splash");
            HideSplash();
            QApplication::quit();
        });
        QApplication::exec();

        QTimer::singleShot(500, [&] {
            shots.Grab(&form, "main-empty");
            QApplication::quit();
        });
        QApplication::exec();

        TNewAnimationForm& newForm = *form.NewAnimationForm;
        shots.Shoot(newForm, "new-animation-video", [&] {
            newForm.ShowDemo();
            newForm.exec();
        });
        shots.Shoot(newForm, "new-animation-globe", [&] { newForm.exec(); }, [&] { newForm.GlobeButton->click(); });
        newForm.VideoButton->click();

        // New: OK in the kind dialog, then the film settings of the new document.
        WhenShown(&newForm, [&] { newForm.OKButton->click(); });
        WhenShown(form.SettingsForm, [&] {
            shots.Grab(form.SettingsForm, "film-settings-new");
            form.SettingsForm->OKButton->click();
        });
        form.FileNewActionExecute();
        if (TAnimation* doc = form.Animation()) {
            doc->Settings.Width = 320;
            doc->Settings.Height = 180;
            doc->Settings.Duration.Seconds = 20;
            doc->Settings.Path = (QDir::tempPath() + "/studio-shots-Tour").toStdString();
        }

        form.Flow().MarkModified();  // the preview shows the new film size
        QTimer::singleShot(300, [&] {
            shots.Grab(&form, "main-document");
            QApplication::quit();
        });
        QApplication::exec();

        // The panes at work, in a window of a common screen's size: the path
        // picked in the selection pane (a click on its line), the preview
        // halfway through the film with the path drawn so far.
        form.resize(1200, 800);
        QApplication::processEvents();
        if (TAnimation* doc = form.Animation()) {
            auto* selection = dynamic_cast<TSelectionFrame*>(form.SelectionPane);
            auto* preview = dynamic_cast<TPreviewFrame*>(form.PreviewPane);
            if (selection && preview) {
                const QPointF onPath(262 + doc->Map.Setting.Rec.MarginX / 2, 80 + doc->Map.Setting.Rec.MarginY / 2);
                selection->MapView().Widget()->CentreOn(onPath);
                QTest::mouseClick(selection->MapView().Widget()->viewport(), Qt::LeftButton, {},
                                  selection->MapView().Widget()->BitmapToViewport().map(onPath).toPoint());
                // Its progress runs over the middle of the film: the range slider shows it.
                TObjectList picked;
                selection->CollectSelection(picked);
                if (picked.Count() > 0)
                    if (TAnimationObject* entry = doc->List.FindById(picked.GetObject(0).GetId())) {
                        entry->SetStart(0.1);
                        entry->SetEnd(0.8);
                        form.PropertiesPane->ShowObjects(picked);
                    }
                preview->SetPositionFraction(0.5);
                preview->AfterNavigate();
                preview->FitIn();
            }
            QTimer::singleShot(300, [&] {
                shots.Grab(&form, "main-panes");
                QApplication::quit();
            });
            QApplication::exec();
        }
        for (QMenu* menu : {form.FileMenu, form.FilmMenu}) {
            QTimer::singleShot(300, [&, menu] {
                shots.Grab(menu, QString("menu-") + menu->objectName());
                menu->close();
            });
            menu->exec(form.mapToGlobal(QPoint(10, 30)));
        }

        // The length question: the film settings with a longer film, then Cancel.
        TAnimationSettingsForm& settings = *form.SettingsForm;
        if (TAnimation* doc = form.Animation(); doc && doc->List.Count() > 0)
            doc->List.Get(0).Properties[0].Start = 0.25;  // a timing the new length moves
        WhenShown(&settings, [&] {
            shots.Grab(&settings, "film-settings");
            TVideoTime longer;
            longer.FrameRate = 25;
            longer.Seconds = 40;
            settings.VideoTimeFrame->SetTimeUnlimited(longer);
            WhenShown(settings.DurationChange, [&] {
                shots.Grab(settings.DurationChange, "duration-question");
                settings.DurationChange->CancelButton->click();
            });
            settings.OKButton->click();
        });
        form.FilmSettingsActionExecute();

        // The film dialog, then Start with a picture of the progress.
        TMakeFilmForm& film = *form.MakeFilmForm;
        WhenShown(&film, [&] {
            shots.Grab(&film, "film-dialog");
            WhenShown(film.Progress, [&] { shots.Grab(film.Progress, "film-progress"); }, 20);
            film.StartButton->click();
        });
        form.FilmMakeActionExecute();

        QTimer::singleShot(400, [&] {
            if (TProgramInfoForm* info = ProgramInfoForm()) {
                shots.Grab(info, "about");
                info->OKButton->click();
            }
        });
        form.HelpInfoActionExecute();
        form.Flow().Modified = false;
        QFile::remove(QString::fromStdString(mapFile));
        QFile::remove(QDir::tempPath() + "/studio-shots-Tour.AVI");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "studio_shots: %s\n", e.what());
        return 1;
    }
    return shots.Failed() ? 1 : 0;
}
