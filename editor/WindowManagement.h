#pragma once
// Window services of the editor: the tool-button pictures by name and greying out
// a whole frame of controls. The main caption and the normal bounds live with the
// main window (MainForm.h); the message boxes with the core (core/services/Messages.h);
// localising every window with the start-up (core/app/ProgramStart.h,
// ui/LocalizeForm.h).
#include <QString>
#include <QStringList>

class QAbstractButton;
class QWidget;

// The picture of the resource of that name (names compare without regard to
// case), blended over the button-face colour, becomes the button's icon; an
// unknown name leaves the icon as it was.
void LoadButtonGlyph(QAbstractButton* button, const QString& resourceName);

// The 26 buttons of the standard bar and the tool bar, in order; each button's
// object name is its picture's name.
const QStringList& ToolButtonNames();
// LoadButtonGlyph for every button below the window whose object name is one of
// ToolButtonNames(); the number of buttons found.
int LoadToolButtonGlyphs(QWidget* window);

// Enables or disables the labels, check boxes, combo boxes (colour-pick combos
// included), push buttons, sliders and shapes (frames) below the frame; other
// controls keep their state.
void EnableFrameControls(QWidget* frame, bool enabled);
