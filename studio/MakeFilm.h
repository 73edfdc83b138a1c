#pragma once
// The film dialog: the film settings plus the quality options, and Start,
// which stores them, asks before an existing film file is replaced, lets the
// timings follow a changed length and makes the film under the progress
// window. A failed or cancelled film leaves the dialog open; Cancel puts the
// settings and timings of entry back.
#include <QDialog>

#include "studio/AnimationLists.h"
#include "studio/AnimationSettings.h"
#include "studio/FilmDialogLayout.h"
#include "studio/FilmTarget.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QPushButton;
class TDurationChangeForm;
class TMakeFilmProgressForm;
class TSettingsFileFrame;
class TSettingsFormatFrame;
class TVideoTimeFrame;

class TMakeFilmForm : public QDialog, public TFilmSettingsGroups {
    Q_OBJECT
public:
    explicit TMakeFilmForm(QWidget* parent = nullptr);

    static constexpr int HelpContext = 40;

    // True when the settings changed (a film was made, or the user Started
    // and then cancelled the dialog is false).
    bool Execute(const TFilmTarget& target);
    void StartButtonClick();
    void QualityCheckBoxClick();

    QGroupBox* QualityBox;
    QCheckBox* QualityCheckBox;
    QComboBox* QualityComboBox;
    QCheckBox* TempComboBox;  // the optimize option
    QCheckBox* JPEGCheckBox;
    QPushButton* StartButton;
    QPushButton* CancelButton;
    QPushButton* HelpButton;
    TDurationChangeForm* DurationChange;
    TMakeFilmProgressForm* Progress;

    TAnimationSettings SavedSettings;

private:
    void UpdateQualityRows();
    void Store();
    TFilmTarget target_;
    TAnimationList savedList_;
    // The length the timings were last fitted to.
    TVideoTime fittedDuration_;
};
