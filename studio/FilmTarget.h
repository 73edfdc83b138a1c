#pragma once
// What the film dialogs edit of an animation document: its film settings,
// its animation list (whose timings follow a changed length), its preview
// position (which takes the film's frame rate) and its output's choices.
#include <functional>
#include <string>

#include "studio/AnimationLists.h"
#include "studio/AnimationSettings.h"
#include "studio/FilmChoices.h"
#include "studio/VideoTime.h"

class TMakeFilmProgressForm;

struct TFilmTarget {
    TAnimationSettings* Settings = nullptr;
    TAnimationList* List = nullptr;
    TVideoTime* Position = nullptr;  // may be null
    const TFilmChoices* Choices = nullptr;
    // The film's first file (path, frame number text, extension).
    std::function<std::string()> FilmFileName;
    // The film loop with the settings, reporting to the progress window
    // (whose Cancelled it reads); true when the film was written.
    std::function<bool(TMakeFilmProgressForm& progress)> MakeFilm;
};
