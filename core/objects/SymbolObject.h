#pragma once
// A map symbol: placed by the user or generated as a town symbol. Like a text
// it keeps its original style beside the edited current one; each style owns
// its pictures.
#include "core/graphics/SymbolArt.h"
#include "core/objects/VectorObject.h"

class TSymbolObject : public TVectorObject {
public:
    // Deep copies of both styles; the bitmap is the rendered current style.
    TSymbolObject(const TRG& bitmap, const TObjectInitRec& init, TConstSymbolArtRef original,
                  TConstSymbolArtRef current);

    std::unique_ptr<TVectorObject> Clone() const override;
    void Assign(const TVectorObject& other) override;
    bool IsUnchanged() const override;
    // The symbol name of the original style.
    std::string GetName() const override;
    void SetScale(double factor) override;
    void MergeFrom(const TVectorObject& twin) override;
    void Render() override;
    void SaveToStream(BinaryStream& stream) const override;
    // The read look goes into the symbol render cache under the current style.
    void LoadFromStream(BinaryStream& stream) override;
    bool EditDialog() override;
    bool ApplyStyleChange(const TVectorObject& before, const TVectorObject& after) override;
    int32_t ShowProperties(TObjectPropertyFrames& frames) override;
    int32_t ShowPropertiesMulti(TObjectPropertyFrames& frames) override;
    // The size is at least 2.
    bool ReadProperties(const TObjectPropertyFrames& frames, const TVectorObject& reference) override;
    int64_t MemorySize() const override;

    TSymbolArt OriginalStyle;
    TSymbolArt CurrentStyle;
};
