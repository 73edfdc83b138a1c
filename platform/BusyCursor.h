#pragma once
// The screen-wide busy cursor. In a window program it is the application's override
// cursor; without a GUI application object only the state is kept.
namespace platform {

void ShowBusyCursor();
void ShowDefaultCursor();
bool BusyCursorShown();

} // namespace platform
