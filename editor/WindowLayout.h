#pragma once
// Where the bars and the map view sit in the editor's main window, and the margins
// that keep the map-edge buttons clear of the view's scroll bars. Pure geometry:
// the main window (MainForm) applies the rectangles to its widgets.
#include <QRect>
#include <QSize>

struct TMainWindowLayoutIn {
    QSize Client;                 // the main window's client area
    bool StandardBarVisible = true;
    int StandardBarHeight = 0;    // the standard bar sits at the top by itself
    bool ToolBarVisible = true;
    int ToolBarWidth = 0;
    bool StatusBarVisible = true;
    int StatusBarHeight = 0;
};

struct TMainWindowLayout {
    QRect StatusFrame;    // placed even when hidden
    int InfoPanelWidth;   // the status bar's information panel: 60 % of the width
    QRect ToolBar;        // ends at the status frame's top, even when the status bar is hidden
    QRect MapView;
};

TMainWindowLayout LayoutMainWindow(const TMainWindowLayoutIn& in);

// Whether the map needs the view's horizontal (vertical) scroll bar. viewSize is
// the view's client size; the available size is 4 pixels less each way.
bool MapWiderThanView(QSize viewSize, int mapWidth, int mapHeight);
bool MapHigherThanView(QSize viewSize, int mapWidth, int mapHeight);
// 24 while the scroll bar is there, else 0.
int HorzScrollBarMargin(QSize viewSize, int mapWidth, int mapHeight);
int VertScrollBarMargin(QSize viewSize, int mapWidth, int mapHeight);
