#pragma once
// The state of one film run: the cancel and error flags, the progress the user
// sees, the view the frames are rendered into and the working copies of the
// map objects that the animation changes frame by frame.
#include <functional>
#include <string>
#include <string_view>

#include "core/graphics/RasterImage.h"
#include "core/objects/ObjectList.h"

class TFlashMaker;

class TAnimationAction {
public:
    TAnimationAction() = default;
    TAnimationAction(const TAnimationAction&) = delete;
    TAnimationAction& operator=(const TAnimationAction&) = delete;

    // The three flags and the working objects.
    void Assign(const TAnimationAction& other);

    // Shows the percentage and the task (the progress window's bar and label),
    // lets the window process its messages (Cancel is pressed there), and when
    // the user has asked to stop, confirms it with "steStopMakeFilm": No clears
    // Cancelled and the film goes on. A stop once confirmed is not asked again
    // at the later reports of the run's ending.
    void ReportProgress(int percent, const std::string& text);
    // The key's text with the detail (the file) in place of its "$", as an error box.
    void ReportError(std::string_view key, const std::string& detail);
    bool HasFailed() const { return CreateError || WriteError; }
    // Clears the flags before a run.
    void Reset();

    bool Cancelled = false;
    bool CancelConfirmed = false;  // the user answered Yes to the stop question
    bool CreateError = false;
    bool WriteError = false;
    std::string TaskText;
    int Percent = 0;
    // The progress window's display and message processing; empty runs headless.
    std::function<void(int percent, const std::string& text)> ShowProgress;
    std::function<void()> ProcessMessages;

    TRG RenderView;                   // frames are rendered here; outputs write it
    TFlashMaker* FlashMaker = nullptr;  // while a Flash film is written
    TObjectList WorkObjects;
};
