#include "core/objects/PictureObject.h"

#include <cstdlib>

#include "core/objects/ObjectStream.h"
#include "core/settings/BinaryStream.h"
#include "core/settings/RangeError.h"

TPictureObject::TPictureObject(const TRG& bitmap, const TObjectInitRec& init, const TBild& style)
    : TVectorObject(bitmap, init), Style(style.Clone())
{
    Kind = KindPicture;
    KindKey = "stePicture";
}

std::unique_ptr<TVectorObject> TPictureObject::Clone() const
{
    TObjectInitRec init{};
    GetInitRec(init);
    auto copy = std::make_unique<TPictureObject>(*Bitmap, init, *Style);
    CopyStateTo(*copy);
    return copy;
}

void TPictureObject::Assign(const TVectorObject& other)
{
    TVectorObject::Assign(other);
    if (const auto* picture = dynamic_cast<const TPictureObject*>(&other); picture && picture != this)
        Style->Assign(*picture->Style);
}

void TPictureObject::SetSize(int32_t& width, int32_t& height)
{
    const int32_t frame = Style->FrameSize;
    const double aspect = Style->PixelAspect;
    auto scaleUp = [aspect](double v) { return checked::Round(aspect == 0 ? v : v * aspect); };
    auto scaleDown = [aspect](double v) { return checked::Round(aspect == 0 ? v : v / aspect); };
    const int32_t pw = Style->PictureWidth();
    const int32_t ph = Style->PictureHeight();
    if (Style->KeepAspect != 0 && width != 0 && height != 0 && pw > 0 && ph > 0) {
        const int64_t dw = std::llabs(int64_t(Style->OuterWidth()) - width);
        const int64_t dh = std::llabs(int64_t(Style->OuterHeight()) - height);
        if (dw < dh)
            width = scaleDown(double(pw) * (height - 2.0 * frame) / ph) + 2 * frame;
        else
            height = checked::Round(double(scaleUp(width - 2.0 * frame)) * ph / pw) + 2 * frame;
    }
    Style->Width = scaleUp(width - 2.0 * frame);
    Style->Height = height - 2 * frame;
}

void TPictureObject::SetScale(double factor)
{
    if (factor == Style->PixelAspect)
        return;
    Style->PixelAspect = factor;
    Render();
}

void TPictureObject::Render()
{
    RenderBild(*Bitmap, *Style);
}

void TPictureObject::SaveToStream(BinaryStream& stream) const
{
    WriteObjectTypeCode(stream, KindPicture);
    WriteBildStyle(stream, *Style);
    SaveBasePart(stream);
}

void TPictureObject::LoadFromStream(BinaryStream& stream)
{
    auto style = std::make_unique<TBild>();
    style->PreviewQuality = Style->PreviewQuality;
    ReadBildStyle(stream, *style);
    TVectorObjectBasePart base = ReadBasePart(stream);
    CommitBasePart(std::move(base));
    Style = std::move(style);
}
