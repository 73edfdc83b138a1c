#pragma once
// A map film written as a Flash movie: the camera follows the path tips as in
// a map video, but every frame only places the map picture at the camera's
// offset and the animated objects as movie objects.
#include "studio/Animation.h"

class TFlashMaker;

class TAnimationMapFlash : public TAnimationMap {
public:
    TAnimationMapFlash();
    // The working objects at x; while a movie is built the frame is placed
    // into it, otherwise (the preview) rendered into the render view as a map
    // video would show it.
    void ApplyAt(double x) override;
    // The camera at x, the map picture at the half margins less the camera's
    // corner, then every animated object.
    void PlaceFlashFrame(TFlashMaker& maker, double x);
};
