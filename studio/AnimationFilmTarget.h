#pragma once
// The film dialogs' view of an animation document: its settings, animation
// list, position, output and film run, its film file name and its film loop.
#include "studio/FilmTarget.h"

class TAnimation;

// The target refers to the document, which must outlive it.
TFilmTarget FilmTargetOf(TAnimation& animation);
