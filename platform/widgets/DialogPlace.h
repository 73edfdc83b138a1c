#pragma once
// Where dialogs open. A dialog "centred on the main window" is centred on the
// program's main window, whichever window is active when it opens (the town search,
// the help window, another program's); it stays within the screen's available area.
class QWidget;

namespace platform {

// The program's main window (null when none, and again when it goes).
void SetProgramMainWindow(QWidget* window);
QWidget* ProgramMainWindow();

// Moves the top-level window so that it opens centred on the main window, or on the
// screen when there is none or it is not shown; either way within the available area
// of that screen. Call before showing it.
void CentreOnMainWindow(QWidget* window);

} // namespace platform
