#pragma once
// F1 and the Help buttons of the windows. A dialog gets its help context number
// (the tables of the help books, core/services/HelpTopics.h): F1 anywhere in it opens
// that topic. A main window gets the contents instead. Dialogs call this once in
// their constructor and connect their Help button to ShowWindowHelp.
#include <cstdint>

class QWidget;

void SetHelpContext(QWidget* window, int32_t context);
void SetHelpContents(QWidget* mainWindow);
// The window's help: its topic, or the contents for a main window or a window
// without a number.
void ShowWindowHelp(QWidget* window);
int32_t HelpContextOf(const QWidget* window);  // 0 when none
