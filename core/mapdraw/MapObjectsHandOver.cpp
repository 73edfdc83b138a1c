#include "core/mapdraw/MapObjectsHandOver.h"

#include "core/objects/ObjectList.h"

void TDocumentObjectsHandOver::AttachObjects(TRGImage& view, TObjectList& documentObjects,
                                             TObjectList& generated, double pixelAspect,
                                             bool prepareForFlatten)
{
    documentObjects.RelocateHiddenGenerated();
    documentObjects.UpdateAfterMapChange(pixelAspect);
    // Paths would rebuild their point lists here; no path objects exist yet.
    documentObjects.MergeGenerated(generated);
    if (prepareForFlatten)
        documentObjects.PrepareForFlatten();
    documentObjects.AddAllToView(view);
}
