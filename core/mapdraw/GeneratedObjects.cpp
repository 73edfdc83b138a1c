/*
 * Sends generated labels and symbols to an object list through one shared factory pointer, with a
 * static default standing in while none is installed.
 */
#include "core/mapdraw/GeneratedObjects.h"

#include "core/objects/ObjectList.h"

namespace {
TObjectListFactory objectListFactory;
TGeneratedObjectFactory* factory = nullptr;
} // namespace

TVectorObject* TObjectListFactory::AddText(TObjectList& list, const TTextArtRec& style, const TObjectInitRec& init,
                                           int32_t partnerDx, int32_t partnerDy)
{
    TVectorObject& text = list.AddText(style, init);
    text.SetPartnerOffset(partnerDx, partnerDy);
    return &text;
}

TVectorObject* TObjectListFactory::AddSymbol(TObjectList& list, TConstSymbolArtRef style, const TObjectInitRec& init)
{
    TSymbolArt art;
    AssignSymbolArt(art, style);
    return &list.AddSymbol(art, init);
}

// Only the pointer is kept and nothing is deleted here: the caller owns the factory and must keep
// it alive while it is installed.
void SetGeneratedObjectFactory(TGeneratedObjectFactory* f) { factory = f; }
TGeneratedObjectFactory& GeneratedObjectFactory() { return factory ? *factory : objectListFactory; }
