/*
 * Runs the document list's own steps in a fixed order after a map run, leaving the path rebuild to
 * an installed rebuilder.
 */
#include "core/mapdraw/MapObjectsHandOver.h"

#include "core/mapdraw/MapDrawModule.h"
#include "core/objects/ObjectList.h"

void TDocumentObjectsHandOver::AttachObjects(TRGImage& view, TObjectList& documentObjects,
                                             TObjectList& generated, double pixelAspect,
                                             bool prepareForFlatten)
{
    documentObjects.RelocateHiddenGenerated();
    documentObjects.UpdateAfterMapChange(pixelAspect);
    if (TPathRebuilder* paths = PathRebuilder())
        paths->RebuildPaths(view, documentObjects);
    else
        documentObjects.RebuildPaths(view);
    // Regenerated objects join after the path rebuild, which therefore works on a list without
    // them.
    documentObjects.MergeGenerated(generated);
    if (prepareForFlatten)
        documentObjects.PrepareForFlatten();
    documentObjects.AddAllToView(view);
}
