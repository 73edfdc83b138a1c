/*
 * Computes the main window's rectangles from bar sizes and visibility, and decides from view and
 * map size which scroll bars need a margin.
 */
#include "editor/WindowLayout.h"

#include <cmath>

namespace {
constexpr int ScrollBarMargin = 24;
constexpr int ViewBorder = 4;
} // namespace

TMainWindowLayout LayoutMainWindow(const TMainWindowLayoutIn& in)
{
    const int cw = in.Client.width();
    const int ch = in.Client.height();
    TMainWindowLayout out;
    out.InfoPanelWidth = static_cast<int>(std::nearbyint(cw * 0.6));
    // For a 1000 x 700 client with bars of 30 (standard), 40 (tool) and 20 (status), the status
    // frame starts at y 680 and the map view is 960 x 650 at (40, 30). Hiding the status bar makes
    // the view 670 high.
    out.StatusFrame = QRect(0, ch - in.StatusBarHeight, cw, in.StatusBarHeight);
    const int t = in.StandardBarVisible ? in.StandardBarHeight : 0;
    out.ToolBar = QRect(0, t, in.ToolBarWidth, out.StatusFrame.top() - t);
    const int left = in.ToolBarVisible ? in.ToolBarWidth : 0;
    const int height = in.StatusBarVisible ? out.StatusFrame.top() - t : ch - t;
    out.MapView = QRect(left, t, cw - left, height);
    return out;
}

bool MapWiderThanView(QSize viewSize, int mapWidth, int mapHeight)
{
    // The border comes off the width only when the map's height fits: in a 500 x 400 view, a map
    // 498 wide is wider at height 300.
    if (viewSize.height() - ViewBorder < mapHeight)
        return viewSize.width() < mapWidth;
    return viewSize.width() - ViewBorder < mapWidth;
}

bool MapHigherThanView(QSize viewSize, int mapWidth, int mapHeight)
{
    if (viewSize.width() - ViewBorder < mapWidth)
        return viewSize.height() < mapHeight;
    return viewSize.height() - ViewBorder < mapHeight;
}

int HorzScrollBarMargin(QSize viewSize, int mapWidth, int mapHeight)
{
    return MapWiderThanView(viewSize, mapWidth, mapHeight) ? ScrollBarMargin : 0;
}

int VertScrollBarMargin(QSize viewSize, int mapWidth, int mapHeight)
{
    return MapHigherThanView(viewSize, mapWidth, mapHeight) ? ScrollBarMargin : 0;
}
