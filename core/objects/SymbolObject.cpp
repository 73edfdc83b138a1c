/*
 * Keeps a symbol as two styles, the one it was made with and the one being edited, and draws its
 * raster from the edited one. Property edits and style changes go into CurrentStyle, and a merge
 * may bring in values from a regenerated twin; Render then rebuilds the raster. EditDialog does
 * not render, so after an OK the look is out of date until Render runs. Position, identity and
 * partner link stay with TVectorObject, whose methods the overrides call for that part.
 */
#include "core/objects/SymbolObject.h"

#include <algorithm>

#include "core/graphics/RenderCaches.h"
#include "core/graphics/SymbolRender.h"
#include "core/objects/ObjectEditing.h"
#include "core/objects/ObjectStream.h"
#include "platform/BinaryStream.h"

// The base class starts an object as KindText, so the kind is set here, after it.
TSymbolObject::TSymbolObject(const TRG& bitmap, const TObjectInitRec& init, TConstSymbolArtRef original,
                             TConstSymbolArtRef current)
    : TVectorObject(bitmap, init)
{
    AssignSymbolArt(OriginalStyle, original);
    AssignSymbolArt(CurrentStyle, current);
    Kind = KindSymbol;
    KindKey = "steSymbol";
}

std::unique_ptr<TVectorObject> TSymbolObject::Clone() const
{
    TObjectInitRec init{};
    GetInitRec(init);
    // The constructor draws a fresh ID, then CopyStateTo puts this object's header over it: the
    // copy shares the ID and the drawn number goes unused.
    auto copy = std::make_unique<TSymbolObject>(*Bitmap, init, OriginalStyle, CurrentStyle);
    CopyStateTo(*copy);
    return copy;
}

void TSymbolObject::Assign(const TVectorObject& other)
{
    TVectorObject::Assign(other);
    if (const auto* symbol = dynamic_cast<const TSymbolObject*>(&other); symbol && symbol != this) {
        AssignSymbolArt(OriginalStyle, symbol->OriginalStyle);
        AssignSymbolArt(CurrentStyle, symbol->CurrentStyle);
    }
}

bool TSymbolObject::IsUnchanged() const
{
    return TVectorObject::IsUnchanged() && SameSymbolArt(OriginalStyle, CurrentStyle);
}

std::string TSymbolObject::GetName() const
{
    return OriginalStyle.Rec.Name.str();
}

void TSymbolObject::SetScale(double factor)
{
    if (factor == CurrentStyle.Rec.PixelAspect)
        return;
    // Both styles take the factor, so a new scale does not make them differ.
    OriginalStyle.Rec.PixelAspect = factor;
    CurrentStyle.Rec.PixelAspect = factor;
    Render();
}

void TSymbolObject::MergeFrom(const TVectorObject& twin)
{
    bool changed = false;
    // Kept apart from the position merge, which may return early when the place is the same; a
    // changed style is still rendered then.
    if (const auto* symbol = dynamic_cast<const TSymbolObject*>(&twin))
        changed = MergeSymbolArt(OriginalStyle, CurrentStyle, symbol->OriginalStyle);
    TVectorObject::MergeFrom(twin);
    if (changed)
        Render();
}

void TSymbolObject::Render()
{
    RenderSymbolArt(*Bitmap, CurrentStyle);
}

void TSymbolObject::SaveToStream(BinaryStream& stream) const
{
    WriteObjectTypeCode(stream, KindSymbol);
    WriteSymbolArt(stream, OriginalStyle);
    WriteSymbolArt(stream, CurrentStyle);
    SaveBasePart(stream);
}

// The type code that SaveToStream puts first must have been read already; reading starts at the
// original style.
void TSymbolObject::LoadFromStream(BinaryStream& stream)
{
    // Both styles start empty, so a style reads exactly what its flags announce.
    TSymbolArt original;
    TSymbolArt current;
    RequireBytes(stream, sizeof(TSymbolArtRec), "symbol style");
    ReadSymbolArt(stream, original);
    RequireBytes(stream, sizeof(TSymbolArtRec), "symbol style");
    ReadSymbolArt(stream, current);
    TVectorObjectBasePart base = ReadBasePart(stream);
    // This can still throw on the ID, so the members are replaced only after it.
    CommitBasePart(std::move(base));
    OriginalStyle = std::move(original);
    CurrentStyle = std::move(current);
    SymbolRenderCache().Add(CurrentStyle, *Bitmap);
}

int64_t TSymbolObject::MemorySize() const
{
    return 10000 + SymbolArtMemorySize(OriginalStyle) + SymbolArtMemorySize(CurrentStyle);
}

bool TSymbolObject::EditDialog()
{
    TObjectStyleEditor* editor = ObjectStyleEditor();
    return editor != nullptr && editor->EditSymbolStyle(CurrentStyle) == StyleDialogOk;
}

bool TSymbolObject::ApplyStyleChange(const TVectorObject& before, const TVectorObject& after)
{
    const auto* b = dynamic_cast<const TSymbolObject*>(&before);
    const auto* a = dynamic_cast<const TSymbolObject*>(&after);
    // Another kind on either side, or no difference to copy, gives false without rendering.
    if (b == nullptr || a == nullptr || !ApplySymbolArtChanges(b->CurrentStyle, a->CurrentStyle, CurrentStyle))
        return false;
    Render();
    return true;
}

int32_t TSymbolObject::ShowProperties(TObjectPropertyFrames& frames)
{
    const int32_t height = frames.ShowFrame(TPropertyFrameKind::Symbol);
    frames.Symbol.Size = CurrentStyle.Rec.Size;
    frames.Symbol.ColorVisible = CurrentStyle.Rec.Kind != SymbolKindPicture;
    // Filled even when the box is hidden, because ReadProperties compares the colour without
    // looking at ColorVisible.
    frames.Symbol.Color = CurrentStyle.Rec.Color;
    return height;
}

int32_t TSymbolObject::ShowPropertiesMulti(TObjectPropertyFrames& frames)
{
    return ShowProperties(frames);
}

namespace {
constexpr int32_t MinSymbolSize = 2;
} // namespace

// The reference must still hold the values the window was filled with. With own size 12, reference
// 20 and the box left at 20, nothing is taken; a box of 30 differs from both and is.
bool TSymbolObject::ReadProperties(const TObjectPropertyFrames& frames, const TVectorObject& reference)
{
    const auto* ref = dynamic_cast<const TSymbolObject*>(&reference);
    const TSymbolArtRec& refStyle = ref != nullptr ? ref->CurrentStyle.Rec : CurrentStyle.Rec;
    bool changed = false;
    // Raised before the comparison, so a box of 0 counts as 2 and changes nothing on a symbol of
    // size 2.
    const int32_t size = std::max(frames.Symbol.Size, MinSymbolSize);
    if (size != CurrentStyle.Rec.Size && size != refStyle.Size) {
        CurrentStyle.Rec.Size = size;
        changed = true;
    }
    const TColor color = frames.Symbol.Color;
    if (color != CurrentStyle.Rec.Color && color != refStyle.Color) {
        CurrentStyle.Rec.Color = color;
        changed = true;
    }
    if (changed)
        Render();
    return changed;
}
