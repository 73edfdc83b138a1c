#pragma once
// A picture the user placed on the map (from a file or the clipboard), drawn
// with its frame, border and shadow. The one kind whose view item the user may
// resize.
#include <memory>

#include "core/graphics/PictureStyle.h"
#include "core/objects/VectorObject.h"

class TPictureObject : public TVectorObject {
public:
    // Keeps its own copy of the style; the bitmap is the rendered style.
    TPictureObject(const TRG& bitmap, const TObjectInitRec& init, const TBild& style);

    std::unique_ptr<TVectorObject> Clone() const override;
    void Assign(const TVectorObject& other) override;
    // The item's new outer size (view pixels) becomes the style's size; with
    // keep aspect on, the side that changed less follows the picture's aspect.
    void SetSize(int32_t& width, int32_t& height) override;
    void SetScale(double factor) override;
    void Render() override;
    void SaveToStream(BinaryStream& stream) const override;
    void LoadFromStream(BinaryStream& stream) override;
    bool EditDialog() override;
    bool ApplyStyleChange(const TVectorObject& before, const TVectorObject& after) override;
    int32_t ShowProperties(TObjectPropertyFrames& frames) override;
    int32_t ShowPropertiesMulti(TObjectPropertyFrames& frames) override;
    // Original size restores the picture's own size and makes the item not
    // resizable; keep aspect and the size boxes fit the other side to the
    // picture's aspect. A size box without a whole number raises ConvertError.
    bool ReadProperties(const TObjectPropertyFrames& frames, const TVectorObject& reference) override;
    int64_t MemorySize() const override { return 10000 + Style->MemorySize(); }

    TBild& GetStyle() { return *Style; }
    const TBild& GetStyle() const { return *Style; }

    std::unique_ptr<TBild> Style;
};
