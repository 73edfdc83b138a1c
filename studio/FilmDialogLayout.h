#pragma once
// The shared build of the film dialogs: a titled group holding one frame
// (and a hint beside it) added to the dialog's column, and a push button.
class QGroupBox;
class QHBoxLayout;
class QPushButton;
class QWidget;

QGroupBox* AddFilmGroup(QWidget* dialog, const char* title, QWidget* contents, QWidget* hint);
// Never the default button by focus; the dialogs choose their default.
QPushButton* AddDialogButton(QWidget* dialog, QHBoxLayout* row, const char* text, const char* name);
