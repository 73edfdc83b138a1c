/*
 * Merges a map image and the objects lying on it into one picture. Mostly the view's own
 * flattening does this; only a transparent background with a curved outline needs the objects
 * blended one by one, so that they also raise the alpha outside the map. FlattenMapImageInto makes
 * the same choice but delivers a plain raster.
 */
#include "core/mapdraw/FlattenMapImage.h"

#include "core/graphics/MapView.h"
#include "core/graphics/RasterBlend.h"
#include "core/graphics/RasterImage.h"
#include "core/objects/ObjectList.h"
#include "core/settings/MapSettingsRec.h"

namespace {
constexpr uint8_t ProjectionWinkelTripel = 1;
constexpr uint8_t ProjectionOrthographic = 5;

bool ByViewFlattening(const TMapSettingsRec& settings)
{
    const bool curvedOutline = settings.Projection == ProjectionWinkelTripel ||
                               settings.Projection == ProjectionOrthographic;
    return !settings.BackgroundTransparent || !curvedOutline;
}
} // namespace

void FlattenMapImage(const TRGImage& source, TRGImage& target, const TObjectList& objects,
                     const TMapSettingsRec& settings)
{
    if (ByViewFlattening(settings)) {
        target.AssignFlattened(source);
        return;
    }
    try {
        // Blending goes into a copy, so the source keeps its bitmap and a failure halfway leaves
        // nothing half drawn in the target.
        TRG copy;
        source.CopyBitmapTo(copy);
        for (int32_t i = 0; i < source.ObjectCount(); ++i) {
            const int32_t handle = source.ObjectAt(i);
            const TViewObject& item = source.Object(handle);
            // A hidden item stays out of the picture, as in the view's own flattening.
            if (!(item.Style & vosVisible))
                continue;
            TVectorObject* object = nullptr;
            // View items without a counterpart in the object list are skipped.
            if (!objects.FindByViewIndex(object, handle))
                continue;
            // Raises the copy's alpha where the object covers the transparent outside.
            BlendRGAtWithAlpha(object->GetBitmap(), item.Left, item.Top, object->GetOpacity(), copy);
        }
        target.ShowRG(copy);
    } catch (...) {
        // Any exception falls back to the view's flattening, so the caller still gets a picture.
        target.AssignFlattened(source);
    }
}

void FlattenMapImageInto(TRGImage& source, TRG& target, const TObjectList& objects,
                         const TMapSettingsRec& settings)
{
    if (ByViewFlattening(settings)) {
        // The bitmap has to be in target before the objects are drawn over it.
        source.TakeBitmap(target);
        source.DrawObjectsInto(target, false);
        return;
    }
    TRGImage flat;
    FlattenMapImage(source, flat, objects, settings);
    flat.TakeBitmap(target);
}
