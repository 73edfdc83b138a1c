#pragma once
// The editor's tool bar on the left: one button for each of the ten tool
// modes, exactly one pressed. Its unit also keeps the styles that new objects
// get (carried from one created object to the next and picked up from an
// edited one) and the tools that create objects on a click into the map.
#include <QFrame>

#include <cstdint>
#include <functional>

#include "core/graphics/PathStyle.h"
#include "core/graphics/PictureStyle.h"
#include "core/graphics/SymbolArt.h"
#include "core/graphics/TextArt.h"

class QAction;
class QToolButton;
class TObjectList;
class TOrmelindMainForm;

struct TToolStyles {
    TToolStyles();
    ~TToolStyles();
    TTextArtRec Text{};
    TSymbolArt Symbol;
    TBild Picture;
    TPath Path;
};
// The styles of new objects, from the first use to the program's end.
TToolStyles& ToolStyles();

// The display size of a loaded picture: the picture's size, its longer side
// brought down to 128 pixels (equal sides count the width as the longer one).
void PlacedPictureSize(int32_t pictureWidth, int32_t pictureHeight, int32_t& width, int32_t& height);

class TMainFormToolFrame : public QFrame {
    Q_OBJECT
public:
    // action: the main window's mode action of an object name.
    TMainFormToolFrame(TOrmelindMainForm& mainForm, const std::function<QAction*(const char*)>& action);

    // The map pixel's geographic position on the main map (NoGeoPosition when none).
    static bool PixelToGeo(int32_t x, int32_t y, double& lon, double& lat);

    // The creation tools at a map pixel. A text asks for its words first (the
    // dialog at the screen point), a picture for its file; both create nothing
    // when that is cancelled. Each new object is one recorded step.
    void CreateTextObject(QPoint screenPoint, int32_t x, int32_t y);
    void CreateSymbolObject(int32_t x, int32_t y);
    void CreatePictureObject(int32_t x, int32_t y);
    // A path of one point; the editor switches to editing it. Its ID.
    int32_t CreatePathObject(int32_t x, int32_t y);
    // A point of the current path at the index of its point list (-1 appends);
    // the point's insertion and the path's change are two linked steps.
    void InsertPathPoint(int32_t x, int32_t y, int32_t index);
    void AppendPathPoint(int32_t x, int32_t y) { InsertPathPoint(x, y, -1); }
    // Prepared generated objects (a found town) added to the map as one step.
    void InsertObjects(const TObjectList& objects);
    // A single edited object of the current tool's kind lends its style to new objects.
    void TakeStyleFromObject(const TObjectList& objects);

    // Asks for the text of a new text object; the default runs the new-text window.
    std::function<bool(QPoint screenPoint, QString& text)> AskText;
    // Asks for a picture file; the default runs an open dialog on the photo pictures folder.
    std::function<bool(QString& fileName)> AskPictureFile;

    QToolButton* Button(int mode) const { return buttons_[mode]; }

private:
    void AddToMap(TObjectList& changes, bool select);
    TOrmelindMainForm& main_;
    QToolButton* buttons_[10] = {};
};
