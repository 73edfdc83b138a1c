/*
 * Places the column of tool buttons and creates the map objects that the tools put down. The
 * create methods follow one path: they take the tool's stored style, set the current pixel aspect
 * in it, build a list of new objects at the clicked pixel, apply that list to the map and report
 * it to the editing layer. The styles are shared through ToolStyles, so a change made by one
 * creation or taken over from an existing object carries on to the next. Inserting into the map
 * comes before selecting or reporting.
 */
#include "editor/MainFormToolBar.h"

#include <QAction>
#include <QFileDialog>
#include <QFileInfo>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/services/Messages.h"
#include "ui/StyleFiles.h"
#include "ui/TextStyleDialog.h"
#include "core/graphics/MapView.h"
#include "core/graphics/PictureLoader.h"
#include "core/objects/ObjectList.h"
#include "core/settings/ObjectListGenEdit.h"
#include "core/objects/PathObject.h"
#include "core/objects/PathPointObject.h"
#include "core/objects/PictureObject.h"
#include "core/objects/SymbolObject.h"
#include "core/objects/TextObject.h"
#include "core/objects/ProcessManager.h"
#include "core/objects/WorkListResult.h"
#include "core/settings/CoordinateConversion.h"
#include "core/settings/Folders.h"
#include "core/settings/Localization.h"
#include "core/settings/MapSettings.h"
#include "base/RangeError.h"
#include "editor/EditingSeam.h"
#include "editor/MainForm.h"

// Gives the text and symbol styles their starting values. The symbol style also needs
// FreeSymbolArt at the end, so it is copied with AssignSymbolArt and not by plain assignment.
TToolStyles::TToolStyles()
{
    InitTextArt(Text);
    ResetSymbolArt(Symbol.Rec);
}

TToolStyles::~TToolStyles() { FreeSymbolArt(Symbol); }

// The one set of styles is made at the first call and lasts until the program ends. Callers get a
// reference, so what they write stays.
TToolStyles& ToolStyles()
{
    static TToolStyles styles;
    return styles;
}

// Fits a picture into 128 by 128 pixels and keeps its proportions; a picture that already fits
// keeps its size and is not enlarged. 640 by 480 becomes 128 by 96.
void PlacedPictureSize(int32_t pictureWidth, int32_t pictureHeight, int32_t& width, int32_t& height)
{
    width = pictureWidth;
    height = pictureHeight;
    if (pictureWidth <= 128 && pictureHeight <= 128)
        return;
    if (pictureWidth >= pictureHeight) {
        width = 128;
        // A very flat picture would round to nothing: 2000 by 5 gives 0.32, hence the minimum of
        // 1.
        height = std::max(1, checked::Round(128.0 * pictureHeight / pictureWidth));
    } else {
        height = 128;
        width = std::max(1, checked::Round(128.0 * pictureWidth / pictureHeight));
    }
}

namespace {

struct TToolButtonDef {
    const char* Name;
    const char* Hint;
    const char* Action;
};

constexpr TToolButtonDef kToolButtons[10] = {
    {"ModeExtractButton", "steModeMapExtract_(M)", "ModeExtractAction"},
    {"ModeObjectButton", "steModeMapObjects_(O)", "ModeObjectAction"},
    {"ModeScrollButton", "steModeMapScroll_(S)", "ModeScrollAction"},
    {"ModeZoomButton", "steModeMapZoom_(Z)", "ModeZoomAction"},
    {"CitySearchButton", "steModeSearchCity_(F)", "ModeCityAction"},
    {"TextButton", "steModeText", "ModeTextAction"},
    {"SymbolButton", "steModeSymbol", "ModeSymbolAction"},
    {"PictureButton", "steModePicture", "ModePictureAction"},
    {"PathNewButton", "steModePathNew", "ModePathNewAction"},
    {"PathEditButton", "steModePathEdit_(P)", "ModePathEditAction"},
};

// The common start data for a user-made object at a map pixel. The flags differ by kind: text,
// symbols and path points can be moved, pictures can also be resized, and a path itself allows
// neither.
TObjectInitRec InitAt(int32_t x, int32_t y, bool movable, bool resizable)
{
    double lon = NoGeoPosition, lat = NoGeoPosition;
    // Both values are reset on failure, so that a half-written pair cannot pass for a position.
    if (!TMainFormToolFrame::PixelToGeo(x, y, lon, lat))
        lon = lat = NoGeoPosition;
    return MakeObjectInitRec(x, y, GenKindUser, lon, lat, "noID", movable, resizable);
}

double CurrentPixelAspect() { return CurrentMapSettings().Rec.PixelAspect; }

} // namespace

TMainFormToolFrame::TMainFormToolFrame(TOrmelindMainForm& mainForm, const std::function<QAction*(const char*)>& action)
    : QFrame(mainForm.centralWidget()), main_(mainForm)
{
    setObjectName("ToolFrame");
    setFixedWidth(38);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(2, 2, 2, 2);
    column->setSpacing(0);
    for (int i = 0; i < 10; ++i) {
        // A gap sets the first four tools, which work on the map view and its objects, apart from
        // the rest.
        if (i == 4)
            column->addSpacing(10);
        auto* button = new QToolButton(this);
        button->setObjectName(kToolButtons[i].Name);
        button->setFixedSize(34, 34);
        button->setIconSize(QSize(24, 24));
        button->setAutoRaise(true);
        button->setFocusPolicy(Qt::NoFocus);
        if (QAction* a = action ? action(kToolButtons[i].Action) : nullptr)
            button->setDefaultAction(a);
        button->setToolTip(kToolButtons[i].Hint);
        column->addWidget(button);
        buttons_[i] = button;
    }
    column->addStretch(1);

    // Both questions are held as replaceable functions, and the create methods treat an empty one
    // like a cancelled dialog.
    AskText = [this](QPoint at, QString& text) {
        TNewTextForm form(&main_);
        return form.Execute(at.x(), at.y(), text);
    };
    AskPictureFile = [this](QString& fileName) {
        // The picture style dialog's chooser: the picture types the loader reads as filters.
        fileName = ChoosePictureFile(&main_, "steLoadPicture", PicturesFolder);
        if (fileName.isEmpty())
            return false;
        // The folder is remembered only after a file has been chosen; cancelling keeps the
        // previous one.
        PicturesFolder = QFileInfo(fileName).absolutePath().toStdString();
        return true;
    };
}

bool TMainFormToolFrame::PixelToGeo(int32_t x, int32_t y, double& lon, double& lat)
{
    return MainViewPixelToGeo(x, y, lon, lat);
}

// The common end of creating text, symbols and pictures. The objects must be in the map before
// they can be selected in the view, and the old selection goes first so that just the new ones
// remain selected.
void TMainFormToolFrame::AddToMap(TObjectList& changes, bool select)
{
    TRGImage& view = main_.MapImage();
    MapObjects->ApplyChanges(view, changes, ChangeInsert);
    editing::DeselectAll(view);
    if (select)
        editing::SelectObjectsInView(view, changes);
    // The same list stands for before and after, because these insertions do not change it.
    // InsertObjects, which does change it, passes two different ones.
    editing::ObjectsInserted(changes, CurrentGenEditList(), CurrentGenEditList());
    main_.UpdateObjectPropertyWindow(true);
    main_.UpdatePFActions();
}

void TMainFormToolFrame::CreateTextObject(QPoint screenPoint, int32_t x, int32_t y)
{
    QString text;
    // A cancelled dialog or empty text ends here, before BeginBusy, so no EndBusy is owed.
    if (!AskText || !AskText(screenPoint, text) || text.isEmpty())
        return;
    BeginBusy();
    TTextArtRec& style = ToolStyles().Text;
    // Takes at most 255 characters. The text goes into the shared style and remains there after
    // the object has been made.
    style.Text.set(text.left(255).toStdString());
    style.Font.PixelAspect = CurrentPixelAspect();
    TObjectList changes;
    changes.AddText(style, InitAt(x, y, true, false));
    AddToMap(changes, true);
    EndBusy();
}

void TMainFormToolFrame::CreateSymbolObject(int32_t x, int32_t y)
{
    TSymbolArt& style = ToolStyles().Symbol;
    style.Rec.PixelAspect = CurrentPixelAspect();
    TObjectList changes;
    changes.AddSymbol(style, InitAt(x, y, true, false));
    AddToMap(changes, true);
}

void TMainFormToolFrame::CreatePictureObject(int32_t x, int32_t y)
{
    QString fileName;
    if (!AskPictureFile || !AskPictureFile(fileName))
        return;
    TBild& style = ToolStyles().Picture;
    std::unique_ptr<TRG> raster;
    std::unique_ptr<TMetafile> metafile;
    std::string error;
    // On failure the stored picture style is still untouched. The message shows the loader's own
    // text, or the file name if there is none.
    if (!LoadPictureFile(fileName, raster, metafile, &error)) {
        ShowErrorMessage("steErrorDuringFileLoading", error.empty() ? fileName.toStdString() : error);
        return;
    }
    // The loader delivers either a pixel picture or a metafile, and the one that is filled decides
    // how the style takes it over.
    if (raster)
        style.SetRaster(std::move(raster));
    else
        style.SetMetafile(std::move(metafile));
    // A picture without width or height cannot be placed, so no object is made.
    if (style.PictureWidth() == 0 || style.PictureHeight() == 0)
        return;
    BeginBusy();
    PlacedPictureSize(style.PictureWidth(), style.PictureHeight(), style.Width, style.Height);
    style.KeepAspect = 1;
    style.NaturalSize = 0;
    style.PixelAspect = CurrentPixelAspect();
    TObjectList changes;
    changes.AddPicture(style, InitAt(x, y, true, true));
    AddToMap(changes, true);
    EndBusy();
}

// Starts a path with its first point at the clicked place and returns the path's id. Path and
// point go into the map in a single insertion, after which the path becomes the current one and
// the editor changes to path editing.
int32_t TMainFormToolFrame::CreatePathObject(int32_t x, int32_t y)
{
    TRGImage& view = main_.MapImage();
    TPath& style = ToolStyles().Path;
    style.PixelAspect = CurrentPixelAspect();
    TObjectList changes;
    TVectorObject& path = changes.AddPath(style, InitAt(x, y, false, false));
    const int32_t pathId = path.GetId();
    TVectorObject& point = changes.AddPathPoint(pathId, InitAt(x, y, true, false));
    // The path is given the id and position of its point while both are still in the local list,
    // so they arrive in the map already connected.
    static_cast<TPathObject&>(path).InsertPoint(point.GetId(), point.GetPosition(), -1);
    MapObjects->ApplyChanges(view, changes, ChangeInsert);
    MapObjects->SyncPathAndRefresh(view, pathId);
    editing::DeselectAll(view);
    editing::ObjectsInserted(changes, CurrentGenEditList(), CurrentGenEditList());
    // Set before the mode changes, so that path editing begins with the new path and not with the
    // one edited before.
    main_.SetCurrentPathID(pathId);
    main_.SelectMode(ToolPathEdit);
    main_.UpdateObjectPropertyWindow(true);
    return pathId;
}

// Adds a point to the current path in two parts: first the point as an object of the map, then its
// place in the path at the given index. Each part is reported by itself, the second with copies of
// the path from before and after.
void TMainFormToolFrame::InsertPathPoint(int32_t x, int32_t y, int32_t index)
{
    TRGImage& view = main_.MapImage();
    const int32_t pathId = main_.GetCurrentPathID();
    TObjectList points;
    TVectorObject& point = points.AddPathPoint(pathId, InitAt(x, y, true, false));
    MapObjects->ApplyChanges(view, points, ChangeInsert);
    editing::ObjectsInserted(points, CurrentGenEditList(), CurrentGenEditList(), true);
    if (TPathObject* path = nullptr; MapObjects->FindPath(pathId, path)) {
        TObjectList before, after;
        // The copy must be taken before the point is entered, as the path is changed in place.
        before.AddCopy(*path);
        MapObjects->InsertPathPoint(pathId, point, index);
        MapObjects->SyncPathAndRefresh(view, pathId);
        after.AddCopy(*path);
        editing::ObjectsChanged(before, after, true);
    }
    // The map's own object is fetched by id, because point belongs to the local list. Its marker
    // is shown only in path editing and only if it has an item in the view.
    if (TVectorObject* shown = MapObjects->FindObject(point.GetId()))
        if (main_.ToolMode() == ToolPathEdit && shown->HasViewItem(view))
            static_cast<TPathPointObject*>(shown)->SetVisibleInView(view, true);
    main_.UpdatePFActions();
}

void TMainFormToolFrame::InsertObjects(const TObjectList& objects)
{
    TRGImage& view = main_.MapImage();
    TObjectListGenEdit before;
    // A real copy is needed here: AddInsertList changes the current list, and a reference would
    // show the new state as the old one too.
    before.Assign(CurrentGenEditList());
    CurrentGenEditList().AddInsertList(objects);
    MapObjects->ApplyChanges(view, objects, ChangeInsert);
    editing::DeselectAll(view);
    editing::ObjectsInserted(objects, before, CurrentGenEditList());
    main_.UpdatePFActions();
}

// Makes the style of a single selected object the starting point for the next one created. The
// object must be of the kind the active tool creates; otherwise, or with several objects, the
// styles stay as they are.
void TMainFormToolFrame::TakeStyleFromObject(const TObjectList& objects)
{
    if (objects.Count() != 1)
        return;
    TVectorObject& o = objects.GetObject(0);
    const int mode = main_.ToolMode();
    // The kind is tested before each cast, so the object really has the class it is treated as.
    if (mode == ToolText && o.GetKind() == KindText)
        ToolStyles().Text = static_cast<TTextObject&>(o).CurrentStyle;
    else if (mode == ToolSymbol && o.GetKind() == KindSymbol)
        AssignSymbolArt(ToolStyles().Symbol, static_cast<TSymbolObject&>(o).CurrentStyle);
    else if (mode == ToolPicture && o.GetKind() == KindPicture)
        ToolStyles().Picture.Assign(static_cast<TPictureObject&>(o).GetStyle());
    else if (mode == ToolPathNew && o.GetKind() == KindPath)
        ToolStyles().Path.Assign(static_cast<TPathObject&>(o).GetStyle());
}
