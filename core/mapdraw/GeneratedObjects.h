#pragma once
// How the map layers hand the label and symbol objects they generate (graticule
// labels, town symbols and names) to a layer's object list. The object model
// installs the factory that makes its text and symbol objects; without one the
// layers still draw and reserve their label boxes, but add no objects.
#include "core/graphics/TextArt.h"
#include "core/objects/VectorObject.h"

class TObjectList;

class TGeneratedObjectFactory {
public:
    virtual ~TGeneratedObjectFactory() = default;
    // Renders the style and adds the text object. A town label records its offset
    // from the centre of its symbol's box (partnerDx, partnerDy); other labels pass 0.
    virtual void AddText(TObjectList& list, const TTextArtRec& style, const TObjectInitRec& init, int32_t partnerDx,
                         int32_t partnerDy) = 0;
};

void SetGeneratedObjectFactory(TGeneratedObjectFactory* factory);
TGeneratedObjectFactory* GeneratedObjectFactory();

// Generator kinds of the generated objects' headers.
inline constexpr uint8_t GeneratedByTowns = 1;
inline constexpr uint8_t GeneratedByGrid = 2;
