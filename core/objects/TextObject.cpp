#include "core/objects/TextObject.h"

#include "core/graphics/RenderCaches.h"
#include "core/graphics/TextArtRender.h"
#include "core/objects/ObjectStream.h"
#include "core/settings/BinaryStream.h"

TTextObject::TTextObject(const TRG& bitmap, const TObjectInitRec& init, const TTextArtRec& original,
                         const TTextArtRec& current)
    : TVectorObject(bitmap, init), OriginalStyle(original), CurrentStyle(current)
{
    Kind = KindText;
    KindKey = "steText";
}

std::unique_ptr<TVectorObject> TTextObject::Clone() const
{
    TObjectInitRec init{};
    GetInitRec(init);
    auto copy = std::make_unique<TTextObject>(*Bitmap, init, OriginalStyle, CurrentStyle);
    CopyStateTo(*copy);
    return copy;
}

void TTextObject::Assign(const TVectorObject& other)
{
    TVectorObject::Assign(other);
    if (const auto* text = dynamic_cast<const TTextObject*>(&other)) {
        OriginalStyle = text->OriginalStyle;
        CurrentStyle = text->CurrentStyle;
    }
}

bool TTextObject::IsUnchanged() const
{
    return TVectorObject::IsUnchanged() && SameTextArt(OriginalStyle, CurrentStyle);
}

void TTextObject::SetScale(double factor)
{
    if (factor == CurrentStyle.Font.PixelAspect)
        return;
    AdaptFontToScale(OriginalStyle.Font, factor);
    AdaptFontToScale(CurrentStyle.Font, factor);
    Render();
}

void TTextObject::MergeFrom(const TVectorObject& twin)
{
    bool changed = false;
    if (const auto* text = dynamic_cast<const TTextObject*>(&twin))
        changed = MergeTextArt(OriginalStyle, CurrentStyle, text->OriginalStyle);
    TVectorObject::MergeFrom(twin);
    if (changed)
        Render();
}

void TTextObject::Render()
{
    RenderTextArt(*Bitmap, CurrentStyle);
}

void TTextObject::SaveToStream(BinaryStream& stream) const
{
    WriteObjectTypeCode(stream, KindText);
    WriteTextArt(stream, OriginalStyle);
    WriteTextArt(stream, CurrentStyle);
    SaveBasePart(stream);
}

void TTextObject::LoadFromStream(BinaryStream& stream)
{
    TTextArtRec original = OriginalStyle;
    TTextArtRec current = CurrentStyle;
    stream.ReadRecord(original);
    stream.ReadRecord(current);
    TVectorObjectBasePart base = ReadBasePart(stream);
    CommitBasePart(std::move(base));
    OriginalStyle = original;
    CurrentStyle = current;
    TextRenderCache().Add(CurrentStyle, *Bitmap);
}
