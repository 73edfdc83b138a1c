/*
 * Runs the film dialog over the caller's settings and animation list. Execute saves both, fills
 * the controls and waits; each Start writes the controls into the settings, fits the timings and
 * runs the film, and only a film that was made closes the dialog as accepted. Any other way out
 * puts the saved settings and list back.
 */
#include "studio/MakeFilm.h"

#include <QCheckBox>
#include <QGridLayout>

#include <algorithm>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/HelpKey.h"
#include "core/document/MapDocumentFlows.h"
#include "studio/DurationChange.h"
#include "studio/FilmDialogLayout.h"
#include "studio/MakeFilmProgress.h"
#include "studio/SettingsFile.h"
#include "studio/SettingsFormat.h"
#include "studio/VideoTimeEdit.h"

TMakeFilmForm::TMakeFilmForm(QWidget* parent) : QDialog(parent)
{
    setObjectName("MakeFilmForm");
    setWindowTitle("steMakeFilm");
    auto* layout = new QVBoxLayout(this);
    // Assigns just the base part of the form, which holds the group frames; the connections below
    // and Execute need those pointers.
    static_cast<TFilmSettingsGroups&>(*this) = AddFilmSettingsGroups(this);

    QualityBox = new QGroupBox("steQuality", this);
    QualityBox->setObjectName("QualityBox");
    auto* quality = new QGridLayout(QualityBox);
    QualityCheckBox = new QCheckBox("stePreview", QualityBox);
    QualityCheckBox->setObjectName("QualityCheckBox");
    QualityComboBox = new QComboBox(QualityBox);
    QualityComboBox->setObjectName("QualityComboBox");
    // Entries are added in index order, because the combo box index is stored directly as
    // PreviewRate.
    for (int32_t i = 0; i < TAnimationSettings::PreviewChoiceCount; ++i)
        QualityComboBox->addItem(TAnimationSettings::PreviewChoiceKey(i));
    TempComboBox = new QCheckBox("steFileOptimizeOption", QualityBox);
    TempComboBox->setObjectName("TempComboBox");
    JPEGCheckBox = new QCheckBox("steWriteSaveAsJPEG", QualityBox);
    JPEGCheckBox->setObjectName("JPEGCheckBox");
    quality->addWidget(QualityCheckBox, 0, 0);
    quality->addWidget(JPEGCheckBox, 0, 0);  // in the preview box's place
    quality->addWidget(QualityComboBox, 0, 1);
    quality->addWidget(TempComboBox, 1, 0, 1, 2);
    quality->setColumnStretch(2, 1);
    layout->addWidget(QualityBox);

    const TFilmDialogButtons buttons = AddFilmDialogButtons(this, layout, "ste&Start", "StartButton");
    StartButton = buttons.First;
    CancelButton = buttons.Cancel;
    HelpButton = buttons.Help;
    connect(StartButton, &QPushButton::clicked, this, &TMakeFilmForm::StartButtonClick);
    SetHelpContext(this, HelpContext);
    // The clicked signal comes from the user and not from setChecked, so Execute has to call
    // UpdateQualityRows itself after filling the boxes.
    connect(QualityCheckBox, &QCheckBox::clicked, this, &TMakeFilmForm::QualityCheckBoxClick);
    connect(JPEGCheckBox, &QCheckBox::clicked, this, &TMakeFilmForm::QualityCheckBoxClick);
    connect(FileFrame, &TSettingsFileFrame::FileFormatChanged, this, &TMakeFilmForm::UpdateQualityRows);
    DurationChange = new TDurationChangeForm(this);
    Progress = new TMakeFilmProgressForm(this);
}

// Shows the options that suit the chosen output: with video options, the preview box, its rate
// list once the box is ticked, and the optimize box for AVI only; without them, just the JPEG box.
// Output is tested because target_ is empty until the first Execute.
void TMakeFilmForm::UpdateQualityRows()
{
    const bool video = target_.Output && target_.Output->HasVideoOptions();
    QualityCheckBox->setVisible(video);
    QualityComboBox->setVisible(video && QualityCheckBox->isChecked());
    TempComboBox->setVisible(video && FileFrame->IsAVI());
    JPEGCheckBox->setVisible(!video);
}

void TMakeFilmForm::QualityCheckBoxClick() { UpdateQualityRows(); }

bool TMakeFilmForm::Execute(const TFilmTarget& target)
{
    // Set before the controls are filled, since UpdateQualityRows reads the output from it.
    target_ = target;
    TAnimationSettings& settings = *target.Settings;
    SavedSettings.Assign(settings);
    savedList_.Assign(*target.List);
    // The list still fits the length of entry, so the first Start scales from there.
    fittedDuration_.Assign(settings.Duration);
    VideoTimeFrame->SetTimeUnlimited(settings.Duration);
    FormatFrame->Fill(settings, *target.Output, false);
    FileFrame->Fill(settings, *target.Output);
    QualityCheckBox->setChecked(settings.Preview);
    // A stored rate outside the list is brought to the nearest entry instead of leaving the combo
    // box without a selection.
    QualityComboBox->setCurrentIndex(std::clamp(settings.PreviewRate, 0, TAnimationSettings::PreviewChoiceCount - 1));
    TempComboBox->setChecked(settings.Optimize);
    JPEGCheckBox->setChecked(settings.FlashJpeg);
    UpdateQualityRows();
    FitAndPlaceFilmDialog(this);

    const bool started = exec() == QDialog::Accepted;
    // An earlier Start may have stored settings and changed timings before its film failed, so
    // both are put back here.
    if (!started) {
        settings.Assign(SavedSettings);
        target.List->Assign(savedList_);
        return false;
    }
    return !settings.Equals(SavedSettings);
}

void TMakeFilmForm::Store()
{
    TAnimationSettings& settings = *target_.Settings;
    const double rate = FormatFrame->GetFrameRate();
    VideoTimeFrame->GetTime();
    // The chosen rate goes into the time frame before its Time is copied, so that the stored
    // length carries it.
    VideoTimeFrame->SetFrameRate(rate);
    settings.Duration.Assign(VideoTimeFrame->Time);
    FormatFrame->GetSize(settings.Width, settings.Height);
    FileFrame->Store(settings);
    settings.Preview = QualityCheckBox->isChecked();
    settings.PreviewRate = QualityComboBox->currentIndex();
    settings.Optimize = TempComboBox->isChecked();
    settings.FlashJpeg = JPEGCheckBox->isChecked();
}

// Store comes first because the file name, the timings and the film all work from the new
// settings. Refusing the overwrite, refusing the timing change or a film that was not made each
// leave the dialog open for another Start.
void TMakeFilmForm::StartButtonClick()
{
    Store();
    TAnimationSettings& settings = *target_.Settings;
    const std::string first = target_.FilmFileName ? target_.FilmFileName() : std::string();
    if (!first.empty() && !ConfirmOverwrite(first))
        return;
    // Timings go from the length they were last fitted to, not from the length of entry. If entry
    // was 10 s and a first Start with 20 s failed in the film, a second Start with 30 s fits from
    // 20 to 30; starting from 10 would stretch the list twice.
    if (!DurationChange->AdjustTimings(*target_.List, fittedDuration_, settings.Duration, false))
        return;
    // Reached only when the list was adjusted, so after a refusal the old length still describes
    // it.
    fittedDuration_.Assign(settings.Duration);
    if (target_.Position)
        target_.Position->FrameRate = settings.Duration.FrameRate;
    if (Progress->Run(target_))
        accept();
}
