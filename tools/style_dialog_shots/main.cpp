// style_dialog_shots OUT_FOLDER [PICTURE]
//
// Run from the program folder under a display server (xvfb-run), with the geodata
// built. Starts the editor, draws a small world map for the previews' thumbnail,
// opens the text, symbol, picture and path style dialogs on a few styles and
// saves a picture of each window. PICTURE (any picture file) is used for the
// picture symbol and the picture styles. Exits non-zero when a picture cannot be saved.
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <exception>
#include <functional>

#include "core/services/AppServices.h"
#include "core/graphics/MapView.h"
#include "core/mapdraw/MapCreation.h"
#include "core/settings/MapSettings.h"
#include "editor/EditorProgram.h"
#include "ui/PathSampleCombo.h"
#include "ui/PathStyleDialog.h"
#include "ui/PictureStyleDialog.h"
#include "ui/SymbolStyleDialog.h"
#include "ui/TextStyleDialog.h"
#include "core/graphics/Metafile.h"
#include "core/graphics/PictureLoader.h"
#include "core/graphics/RasterImage.h"
#include "core/graphics/SymbolRender.h"
#include "core/settings/Folders.h"
#include "core/settings/Localization.h"
#include "tools/shot_support/WindowShots.h"

namespace {

// Takes each style dialog through a few prepared styles and has a picture saved for each one. main
// starts the editor program first, draws the map, then builds one dialog per kind and reuses it
// for all styles of that kind. Each style goes to the shots object as a name plus a callback that
// runs the dialog's Execute. The popup lists of the path dialog take another way: a timer set
// beforehand grabs the list while Execute is running. The shots object is shared by all steps, and
// its Failed result decides the exit code at the end.
TTextArtRec TextStyle(uint8_t kind, const char* font, int size, TColor colour)
{
    TTextArtRec s;
    // Every byte starts at zero, so a field that InitTextArt leaves alone still has a known value.
    std::memset(&s, 0, sizeof s);
    InitTextArt(s);
    s.Text.set("Ormelind");
    s.Kind = kind;
    s.Font.Name.set(font);
    s.Font.Size = size;
    // Colours keep red in the lowest byte: 0x202080 is red 0x80, green 0x20, blue 0x20, a dark
    // red, and 0x00A0FF is an orange.
    s.Font.Color = colour;
    s.Font.Antialias = 1;
    s.Font.PixelAspect = 1;
    return s;
}

// Gives a symbol style without a picture; a style of the picture kind still has to get one, as
// main does with LoadSymbolArtPicture.
TSymbolArt SymbolStyle(uint8_t kind, int size, TColor colour)
{
    TSymbolArt s;
    // Only the plain record is cleared. The struct around it also holds picture objects that own
    // memory, and writing zeros over those would be undefined behaviour.
    std::memset(&s.Rec, 0, sizeof s.Rec);
    InitSymbolArt(s.Rec);
    s.Rec.Kind = kind;
    s.Rec.Size = size;
    s.Rec.Color = colour;
    s.Rec.PixelAspect = 1;
    return s;
}

} // namespace

int main(int argc, char** argv)
{
    // Qt takes its own options out of argc and argv here, so the count is tested afterwards: with
    // "-platform offscreen OUT" argc is 2 by then and argv[1] is the folder.
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: style_dialog_shots OUT_FOLDER [PICTURE]\n");
        return 1;
    }
    // Declared outside the try block because its result is still needed after the dialogs and the
    // program are gone.
    TWindowShots shots("style_dialog_shots", argv[1]);
    try {
        // Must be built before the dialogs. As the first local of the block it is also destroyed
        // last, after every dialog below.
        TEditorProgram program;
        // A map of the world, so the previews stand on its thumbnail.
        TMapSettingsHolder& settings = CurrentMapSettings();
        // The size and the sources have to be in the current settings before CreateMap runs. If no
        // map is drawn, that is only printed: the dialogs are still opened and the exit code does
        // not change.
        settings.Rec.MapWidth = 900;
        settings.Rec.MapHeight = 600;
        settings.Rec.LandSource = 1;
        settings.Rec.SeaSource = 1;
        TRGImage view;
        std::printf("style_dialog_shots: map %s\n", CreateMap(view, TMapRun{}) ? "drawn" : "NOT drawn");

        TTextAuswahlDialog text;
        struct {
            const char* name;
            TTextArtRec style;
        } texts[] = {
            {"text-plain", TextStyle(TextKindPlain, "Times New Roman", 36, 0x202080)},
            {"text-outlined", TextStyle(TextKindOutlined, "Arial", 40, clWhite)},
            {"text-framed", TextStyle(TextKindFramed, "Arial", 28, clBlack)},
            {"text-3d", TextStyle(TextKind3D, "Arial", 44, 0x00A0FF)},
        };
        // The styles are reached by their place in the array above, so a new entry belongs at the
        // end, or these indexes have to move with it.
        texts[1].style.OutlineSize = 3;
        texts[1].style.OutlineColor = clBlack;
        texts[2].style.FrameSize = 3;
        texts[2].style.FrameDistance = 4;
        texts[2].style.FillColor = 0xC0F0FF;
        texts[2].style.FillOpacity = 80;
        texts[2].style.FrameShape = 1;
        texts[2].style.Font.Style = TextStyleBold | TextStyleItalic;
        texts[3].style.Altitude3D = 4;
        texts[3].style.BorderSize3D = 2;
        texts[3].style.ShadowType3D = 2;
        texts[3].style.ShadowOpacity3D = 60;
        // The callback refers to the loop variable and the dialog without copying them, so it is
        // valid only within its own pass of the loop.
        for (auto& t : texts)
            shots.Shoot(text, t.name, [&] { text.Execute(t.style, false); });

        TNewTextForm newText;
        // The typed text is local to the callback and dropped; only the window matters here.
        shots.Shoot(newText, "new-text", [&] {
            QString typed;
            newText.Execute(900, 500, typed);
        });

        TSymbolAuswahlDialog symbol;
        struct {
            const char* name;
            TSymbolArt style;
        } symbols[] = {
            {"symbol-circle", SymbolStyle(SymbolKindCircle, 30, clRed)},
            {"symbol-star", SymbolStyle(SymbolKindStar, 60, 0x00D0FF)},
            {"symbol-ball", SymbolStyle(SymbolKindBall, 50, 0xFF8000)},
            {"symbol-picture", SymbolStyle(SymbolKindPicture, 60, clBlack)},
        };
        symbols[0].style.Rec.FrameSize = 3;
        symbols[1].style.Rec.FrameSize = 2;
        symbols[1].style.Rec.ShadowDistance = 4;
        symbols[1].style.Rec.ShadowOpacity = 50;
        symbols[2].style.Rec.ShadowDistance = 5;
        symbols[2].style.Rec.ShadowOpacity = 40;
        // Without a second argument the load is not tried. In that case, and when loading fails,
        // the loop below skips the picture symbol and shows the other three.
        const bool withPicture = argc > 2 && LoadSymbolArtPicture(argv[2], symbols[3].style);
        for (auto& s : symbols)
            if (s.style.Rec.Kind != SymbolKindPicture || withPicture)
                shots.Shoot(symbol, s.name, [&] { symbol.Execute(s.style, s.style.Rec.Kind == SymbolKindBall); });

        TBildAuswahlDialog picture;
        if (argc > 2) {
            struct {
                const char* name;
                int frame, border, shadow;
                TColor frameColour;
            } pictures[] = {
                {"picture-plain", 0, 0, 0, 0},
                {"picture-framed", 4, 0, 6, 0xFFFFFF},
                {"picture-border", 2, 5, 0, 0x303030},
            };
            // The file is loaded again for each style because the raster and the metafile are
            // moved into it. Loaded once before the loop, they would be empty from the second
            // style on.
            for (auto& p : pictures) {
                TBild style;
                std::unique_ptr<TRG> raster;
                std::unique_ptr<TMetafile> metafile;
                if (!LoadPictureFile(QString::fromLocal8Bit(argv[2]), raster, metafile))
                    break;
                style.SetRaster(std::move(raster));
                style.SetMetafile(std::move(metafile));
                style.UpdateTransparency();
                // The size can be read only after the picture is set; using the picture's own
                // width and height shows it unscaled.
                style.Width = style.PictureWidth();
                style.Height = style.PictureHeight();
                style.FrameSize = p.frame;
                style.FrameColor = p.frameColour;
                style.BorderSize = p.border;
                style.BorderColor = 0x808080;
                style.ShadowDistance = p.shadow;
                style.ShadowOpacity = 50;
                shots.Shoot(picture, p.name, [&] { picture.Execute(style); });
            }
        }

        TPathAuswahlDialog path;
        struct {
            const char* name;
            TPath style;
        } paths[] = {{"path-default", TPath()}, {"path-progress", TPath()}, {"path-dashed", TPath()}};
        // Entry 0 keeps the defaults of TPath, so the other two can be compared with it.
        paths[1].style.Progress = 37.5;
        paths[1].style.RestOpacity = 70;
        paths[1].style.RestColor = 0xFF8080;
        paths[1].style.Width = 7;
        paths[1].style.EndCap = pckArrowAnchor;
        paths[2].style.DashKind = pdkDashDot;
        paths[2].style.Color = 0x00C0FF;
        paths[2].style.BorderSize = 2;
        paths[2].style.ShadowDistance = 4;
        paths[2].style.StartCap = pckRoundAnchor;
        for (auto& p : paths)
            shots.Shoot(path, p.name, [&] { path.Execute(p.style); });
        // The three sample lists opened.
        for (TPathSampleCombo* list : {path.StyleComboBox, path.BeginComboBox, path.EndComboBox}) {
            // Set before Execute, which does not return until the dialog is closed; the timer
            // fires inside it after 200 ms. The list pointer is copied because the loop variable
            // changes, and tying the timer to the dialog cancels it should the dialog be destroyed
            // first.
            QTimer::singleShot(200, &path, [&shots, &path, list] {
                list->showPopup();
                QApplication::processEvents();
                // An open list is a window of its own, so that window is grabbed instead of the
                // dialog. The events processed just before give it the chance to paint.
                shots.Grab(list->view()->window(), "path-list-" + list->objectName());
                list->hidePopup();
                path.done(2);
            });
            TPath style;
            path.Execute(style);
        }
    } catch (const std::exception& e) {
        // By now the dialogs and the program have been destroyed by leaving the try block.
        // Pictures saved earlier stay in the folder.
        std::fprintf(stderr, "style_dialog_shots: %s\n", e.what());
        return 1;
    }
    return shots.Failed() ? 1 : 0;
}
