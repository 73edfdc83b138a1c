/*
 * Execute fills the group frames from the caller's settings, runs the dialog modally, and on
 * acceptance writes time, size and file values back before the timings are adjusted to the new
 * duration. The copy taken on entry serves three ends: rollback, the old duration for the
 * adjustment, and the comparison that decides the result.
 */
#include "studio/AnimationSettingsEdit.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/HelpKey.h"
#include "studio/DurationChange.h"
#include "studio/FilmDialogLayout.h"
#include "studio/SettingsFile.h"
#include "studio/SettingsFormat.h"
#include "studio/VideoTimeEdit.h"

TAnimationSettingsForm::TAnimationSettingsForm(QWidget* parent) : QDialog(parent)
{
    setObjectName("AnimationSettingsForm");
    setWindowTitle("steFilmSettings");
    auto* layout = new QVBoxLayout(this);
    // Assigns only the base part of the form, which holds the frames that Execute works with.
    static_cast<TFilmSettingsGroups&>(*this) = AddFilmSettingsGroups(this);
    const TFilmDialogButtons buttons = AddFilmDialogButtons(this, layout, "ste&OK", "OKButton");
    OKButton = buttons.First;
    CancelButton = buttons.Cancel;
    HelpButton = buttons.Help;
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    SetHelpContext(this, HelpContext);
    DurationChange = new TDurationChangeForm(this);
}

bool TAnimationSettingsForm::Execute(const TFilmTarget& target, bool withoutAsking, bool newDocument)
{
    TAnimationSettings& settings = *target.Settings;
    const TAnimationSettings saved = settings;
    FormatFrame->Fill(settings, *target.Output, newDocument);
    VideoTimeFrame->SetTimeUnlimited(settings.Duration);
    FileFrame->Fill(settings, *target.Output);
    FitAndPlaceFilmDialog(this);

    if (exec() == QDialog::Accepted) {
        const double rate = FormatFrame->GetFrameRate();
        VideoTimeFrame->GetTime();
        VideoTimeFrame->SetFrameRate(rate);
        // Time is copied only after both calls above, so the duration carries the rate from the
        // format frame.
        settings.Duration.Assign(VideoTimeFrame->Time);
        FormatFrame->GetSize(settings.Width, settings.Height);
        FileFrame->Store(settings);
        if (DurationChange->AdjustTimings(*target.List, saved.Duration, settings.Duration, withoutAsking)) {
            if (target.Position)
                target.Position->FrameRate = settings.Duration.FrameRate;
            return !settings.Equals(saved);
        }
    }
    // Also reached when AdjustTimings returns false after OK, so the values already stored are
    // undone as well.
    settings.Assign(saved);
    return false;
}
