#pragma once
// Windows that must stay usable while work runs or a modal dialog is open: the
// progress windows with their Cancel, the help window. They are windows of their
// own, never children of the window they belong to, because disabling a window
// disables every child window with it. Each time one is shown it is made
// transient for the topmost modal dialog (which would block it otherwise) or
// for its owner, which keeps it stacked above that window, and it is kept on
// the screen. A message box shown while work runs belongs to the topmost
// progress window, so it comes up above it and not hidden behind it.
class QWidget;

namespace platform {

// Shows the window (not modal) over its owner's window, or over the topmost
// modal dialog when one is open, fully on the owner's screen, raised and active.
// With centre set it is centred on that window first.
void ShowAboveOwner(QWidget* window, QWidget* owner, bool centre);

// Centres the window on the host window.
void CentreOn(QWidget* window, const QWidget* host);

// Moves the window beside the host window (right of it, else left of it) so that
// both can be seen and used; where neither side has room for the whole width the
// window takes the wider side's room when that is at least minWidth, and is
// otherwise centred on the host. Always within the screen's available area.
void PlaceBeside(QWidget* window, const QWidget* host, int minWidth);

// Moves the window so that its frame lies on the available area of its screen.
void KeepOnScreen(QWidget* window);

// A progress window that is shown while work runs; the topmost shown one owns
// the message boxes. Registration ends when the window is destroyed.
void RegisterWorkWindow(QWidget* window);

// The window a message box belongs to: the topmost shown progress window, else
// the active modal dialog, else the active window (may be null).
QWidget* MessageBoxOwner();

} // namespace platform
