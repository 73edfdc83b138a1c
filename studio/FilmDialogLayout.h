#pragma once
// The shared build of the film dialogs: a titled group holding one frame
// (and a hint beside it) added to the dialog's column, and a push button.
class QBoxLayout;
class QDialog;
class QGroupBox;
class QHBoxLayout;
class QPushButton;
class QWidget;
class TSettingsFileFrame;
class TSettingsFormatFrame;
class TVideoTimeFrame;

QGroupBox* AddFilmGroup(QWidget* dialog, const char* title, QWidget* contents, QWidget* hint);
// Never the default button by focus; the dialogs choose their default.
QPushButton* AddDialogButton(QWidget* dialog, QHBoxLayout* row, const char* text, const char* name);

// The three groups both film dialogs open with: the film's length, its format and
// its file; a change of the format's rate carries over to the length's frames.
struct TFilmSettingsGroups {
    QGroupBox* DurationBox;
    TVideoTimeFrame* VideoTimeFrame;
    QGroupBox* FormatBox;
    TSettingsFormatFrame* FormatFrame;
    QGroupBox* FileBox;
    TSettingsFileFrame* FileFrame;
};
TFilmSettingsGroups AddFilmSettingsGroups(QWidget* dialog);

// The row at the bottom of a film dialog: its first button (the default, wired by
// the dialog), Cancel (rejects) and Help (shows the dialog's help).
struct TFilmDialogButtons {
    QPushButton* First;
    QPushButton* Cancel;
    QPushButton* Help;
};
TFilmDialogButtons AddFilmDialogButtons(QDialog* dialog, QBoxLayout* layout, const char* firstText, const char* firstName);

// Before a film dialog shows again for a document (of any kind): its size from
// the rows now shown, so that no group keeps the height an earlier kind left
// and no list is cut; placed centred on its main window and wholly on the
// screen that window is on.
void FitAndPlaceFilmDialog(QDialog* dialog);
