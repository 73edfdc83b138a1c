#pragma once
// How the map layers hand the label and symbol objects they generate (graticule
// labels, town symbols and names, symbols and texts at geographic positions) to
// an object list. The object model's own factory renders the style and appends a
// text or symbol object; a test may install one of its own that records instead.
#include "core/graphics/SymbolArt.h"
#include "core/graphics/TextArt.h"
#include "core/objects/VectorObject.h"

class TObjectList;

class TGeneratedObjectFactory {
public:
    virtual ~TGeneratedObjectFactory() = default;
    // Renders the style and adds the text object. A town label records its offset
    // from the centre of its symbol's box (partnerDx, partnerDy); other labels pass 0.
    // The object added, or null when the factory adds none.
    virtual TVectorObject* AddText(TObjectList& list, const TTextArtRec& style, const TObjectInitRec& init,
                                   int32_t partnerDx, int32_t partnerDy) = 0;
    // Renders the symbol style (with its pictures) and adds the symbol object.
    virtual TVectorObject* AddSymbol(TObjectList& list, TConstSymbolArtRef style, const TObjectInitRec& init) = 0;
};

// The object list's own factory: TObjectList::AddText and AddSymbol.
class TObjectListFactory final : public TGeneratedObjectFactory {
public:
    TVectorObject* AddText(TObjectList& list, const TTextArtRec& style, const TObjectInitRec& init,
                           int32_t partnerDx, int32_t partnerDy) override;
    TVectorObject* AddSymbol(TObjectList& list, TConstSymbolArtRef style, const TObjectInitRec& init) override;
};

// Installs a factory; null puts the object list's own factory back.
void SetGeneratedObjectFactory(TGeneratedObjectFactory* factory);
// The installed factory, never null.
TGeneratedObjectFactory& GeneratedObjectFactory();

// Generator kinds of the generated objects' headers.
inline constexpr uint8_t GeneratedByTowns = GenKindTown;
inline constexpr uint8_t GeneratedByGrid = GenKindGraticule;
