/*
 * Carries one film run's flags, progress and error messages between the film loop and the user. A
 * progress report is also the point where a stop request is noticed, so a run that reports seldom
 * reacts late to Cancel.
 */
#include "studio/AnimationAction.h"

#include "core/services/AppServices.h"
#include "core/services/Messages.h"
#include "studio/StudioMessages.h"

void TAnimationAction::Assign(const TAnimationAction& other)
{
    // The progress text, the callbacks, the render view and the FlashMaker pointer stay this
    // object's own.
    Cancelled = other.Cancelled;
    CreateError = other.CreateError;
    WriteError = other.WriteError;
    WorkObjects.CopyFrom(other.WorkObjects);
}

void TAnimationAction::Reset()
{
    Cancelled = CancelConfirmed = CreateError = WriteError = false;
    TaskText.clear();
    Percent = 0;
}

void TAnimationAction::ReportProgress(int percent, const std::string& text)
{
    Percent = percent;
    TaskText = text;
    if (ShowProgress)
        ShowProgress(percent, text);
    if (ProcessMessages)
        ProcessMessages();
    if (Cancelled && !CancelConfirmed) {
        if (studio::AskYesNo("steStopMakeFilm"))
            CancelConfirmed = true;
        else
            Cancelled = false;
    }
}

void TAnimationAction::ReportError(std::string_view key, const std::string& detail)
{
    AppServices().MessageBoxes().Show(TMessageKind::Error, studio::MessageCaption, TranslateWithDetail(key, detail));
}
