#pragma once
// The film settings dialog: the film's length, size and rate, and its file.
// It edits the document's settings in place and puts back the copy taken on
// entry when the user cancels; the timings follow a changed length.
#include <QDialog>

#include "studio/FilmDialogLayout.h"
#include "studio/FilmTarget.h"

class QGroupBox;
class QPushButton;
class TDurationChangeForm;
class TSettingsFileFrame;
class TSettingsFormatFrame;
class TVideoTimeFrame;

class TAnimationSettingsForm : public QDialog, public TFilmSettingsGroups {
    Q_OBJECT
public:
    explicit TAnimationSettingsForm(QWidget* parent = nullptr);

    static constexpr int HelpContext = 30;

    // True when the settings changed. withoutAsking rescales the timings
    // relatively without the question; a new document takes the rate of the
    // standard size it matches.
    bool Execute(const TFilmTarget& target, bool withoutAsking, bool newDocument);

    QPushButton* OKButton;
    QPushButton* CancelButton;
    QPushButton* HelpButton;
    TDurationChangeForm* DurationChange;
};
