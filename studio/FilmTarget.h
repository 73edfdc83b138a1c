#pragma once
// What the film dialogs edit of an animation document: its film settings,
// its animation list (whose timings follow a changed length), its preview
// position (which takes the film's frame rate), its output (which offers the
// sizes, rates and file choices) and the film run's state.
#include <functional>
#include <string>

#include "studio/AnimationLists.h"
#include "studio/AnimationSettings.h"
#include "studio/AnimationAction.h"
#include "studio/AnimationOutput.h"
#include "studio/VideoTime.h"

struct TFilmTarget {
    TAnimationSettings* Settings = nullptr;
    TAnimationList* List = nullptr;
    TVideoTime* Position = nullptr;  // may be null
    const TAnimationOutput* Output = nullptr;
    TAnimationAction* Action = nullptr;
    // The film's first file (path, frame number text, extension).
    std::function<std::string()> FilmFileName;
    // The film loop with the settings, reporting through Action (which the
    // progress window shows and cancels); true when the film was written.
    std::function<bool()> MakeFilm;
};
