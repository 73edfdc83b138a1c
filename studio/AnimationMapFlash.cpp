/*
 * Shows one film position in either of two ways: placed into the Flash movie while the action
 * holds a maker, otherwise rendered into the view.
 */
#include "studio/AnimationMapFlash.h"

#include "flash/FlashMaker.h"
#include "studio/AnimationOutputFlash.h"

TAnimationMapFlash::TAnimationMapFlash() : TAnimationMap(AnimationKindMapFlash)
{
    Output = std::make_unique<TAnimationOutputFlash>(Map, List);
}

void TAnimationMapFlash::ApplyAt(double x)
{
    TAnimation::ApplyAt(x);
    if (Action.FlashMaker)
        PlaceFlashFrame(*Action.FlashMaker, x);
    else
        RenderFrame(Action.RenderView, false, x);
}

void TAnimationMapFlash::PlaceFlashFrame(TFlashMaker& maker, double x)
{
    // The camera must be set first, since both placements below subtract its corner: margin 100
    // and Left 30 put the map at 20.
    UpdateCamera(x);
    const TMapSettingsRec& s = Map.Setting.Rec;
    if (maker.MapObj)
        maker.Place(*maker.MapObj, s.MarginX / 2 - Camera.Left, s.MarginY / 2 - Camera.Top);
    List.DrawFlashFrame(maker, Action.WorkObjects, s.MarginX, s.MarginY, Camera.Left, Camera.Top);
}
