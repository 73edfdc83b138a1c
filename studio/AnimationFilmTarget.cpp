/*
 * Wires an animation document to the film dialogs through pointers into it and callbacks that
 * capture it by reference.
 */
#include "studio/AnimationFilmTarget.h"

#include "studio/Animation.h"

TFilmTarget FilmTargetOf(TAnimation& animation)
{
    TFilmTarget target;
    target.Settings = &animation.Settings;
    target.List = &animation.List;
    target.Position = &animation.Position;
    // Borrowed as it is now; replacing Output later does not reach the target.
    target.Output = animation.Output.get();
    target.Action = &animation.Action;
    target.FilmFileName = [&animation] { return animation.FilmFileName(); };
    target.MakeFilm = [&animation] { return animation.MakeFilm(); };
    return target;
}
