#pragma once
// A text label on the map: placed by the user or generated as a town label. It
// keeps the style as made or last generated (original) beside the style the
// user edited (current), so that a redraw can bring new generator values while
// keeping the user's edits.
#include "core/graphics/TextArt.h"
#include "core/objects/VectorObject.h"

class TTextObject : public TVectorObject {
public:
    // The bitmap is the rendered current style.
    TTextObject(const TRG& bitmap, const TObjectInitRec& init, const TTextArtRec& original,
                const TTextArtRec& current);

    std::unique_ptr<TVectorObject> Clone() const override;
    void Assign(const TVectorObject& other) override;
    // Not moved and the style not edited.
    bool IsUnchanged() const override;
    // Adapts the font of both styles to a new pixel aspect ratio and renders;
    // nothing when the ratio is the current one.
    void SetScale(double factor) override;
    // Three-way merge of the styles first; renders when a field changed.
    void MergeFrom(const TVectorObject& twin) override;
    void Render() override;
    void SaveToStream(BinaryStream& stream) const override;
    // The read look goes into the text render cache under the current style.
    void LoadFromStream(BinaryStream& stream) override;
    // The dialog changes the look, never the text: a long text is shown cut to
    // its first 64 characters and comes back whole.
    bool EditDialog() override;
    bool ApplyStyleChange(const TVectorObject& before, const TVectorObject& after) override;
    // The memo shows the text for a single selection and is disabled for a
    // multiple one (the objects share style values, not texts).
    int32_t ShowProperties(TObjectPropertyFrames& frames) override;
    int32_t ShowPropertiesMulti(TObjectPropertyFrames& frames) override;
    // A font size box without a whole number raises ConvertError; a text
    // taken before stays, nothing is rendered.
    bool ReadProperties(const TObjectPropertyFrames& frames, const TVectorObject& reference) override;
    int64_t MemorySize() const override { return 10000 + 2 * int64_t(sizeof(TTextArtRec)); }

    TTextArtRec OriginalStyle;
    TTextArtRec CurrentStyle;
};
