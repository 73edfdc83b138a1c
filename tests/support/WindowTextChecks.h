#pragma once
// What a user reads in a window, checked as the window shows: no text that is still a
// "ste" key (titles, labels, buttons, tips, list items, menu items, tab texts), no
// label, check box, radio button, button or group title whose text does not fit, and
// the window on the screen. Pages of tab widgets and stacks are each made current in
// turn, so that what only shows on another page is read too.
#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

// True when the text holds a localisation key: "ste" at a word's start followed by a
// capital, a digit or one of "&(_".
bool HoldsRawKey(const QString& text);

// One line per visible text of the window (and of its menus, actions and items) that
// holds a raw key, named by the widget's path and what the text is.
QStringList RawKeysIn(QWidget* window);

// One line per visible control whose text does not fit its place: wider or taller
// than the control (or than the room its style leaves for the text), or the control
// cut off by its parent.
QStringList ClippedTextsIn(QWidget* window);

// Both of the above, every page of the window's tab widgets and stacks made current
// in turn (and the first page made current again afterwards); with everyPage false
// only as the window shows (for windows that size themselves to the page they show).
struct TWindowTextFaults {
    QStringList RawKeys;
    QStringList Clipped;
};
TWindowTextFaults CheckWindowTexts(QWidget* window, bool everyPage = true);

// Empty when the window's frame lies on its screen's available area; otherwise what
// sticks out.
QString OffScreen(QWidget* window);

// Empty when the window's centre lies within `over`'s frame (a dialog opened over its
// main window); otherwise both places.
QString NotOver(QWidget* window, QWidget* over);

// A readable name of a widget: its class and object name, and its window's class.
QString WidgetPath(const QWidget* w);

// Every fault the checks above find in the window, each as a test failure: raw keys,
// texts that do not fit (on every page unless everyPage is false), the window off the
// screen, and, when over is given, its centre not over that window.
void ExpectReadableWindow(QWidget* window, QWidget* over, bool everyPage = true);

// The program's main window at (10, 10) of its screen's available area, sized to
// the percentage of that area.
void PlaceMainWindow(QWidget* window, int percent);

// Runs command, which shows modal windows (one after another, or one over the other);
// each is handed to inspect once it shows, then closed unless inspect closed it
// itself (inspect returns true then). The names of the windows met, in order.
QStringList WhileModal(const std::function<void()>& command, const std::function<bool(QWidget*)>& inspect);
