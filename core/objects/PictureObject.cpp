/*
 * Keeps a picture's style and the bitmap rendered from it. New sizes reach the style in two ways,
 * through SetSize for a resized view item and through ReadProperties for the property boxes, and
 * both can derive one side from the picture's own proportions. SetScale, ApplyStyleChange and
 * ReadProperties render after a change, while SetSize and EditDialog alter the style without
 * calling Render.
 */
#include "core/objects/PictureObject.h"

#include <cstdlib>

#include "core/objects/ObjectEditing.h"
#include "core/objects/ObjectStream.h"
#include "platform/BinaryStream.h"
#include "base/RangeError.h"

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
    // The constructor clones the style, so the copy can be edited without touching this object;
    // CopyStateTo then carries over the remaining state.
    auto copy = std::make_unique<TPictureObject>(*Bitmap, init, *Style);
    CopyStateTo(*copy);
    return copy;
}

void TPictureObject::Assign(const TVectorObject& other)
{
    TVectorObject::Assign(other);
    // An object of another kind hands over its base part only, and the self check keeps the style
    // from being assigned to itself.
    if (const auto* picture = dynamic_cast<const TPictureObject*>(&other); picture && picture != this)
        Style->Assign(*picture->Style);
}

void TPictureObject::SetSize(int32_t& width, int32_t& height)
{
    const int32_t frame = Style->FrameSize;
    const double aspect = Style->PixelAspect;
    // A PixelAspect of 0 counts as no scaling. Only widths are scaled; heights are used as they
    // come.
    auto scaleUp = [aspect](double v) { return checked::Round(aspect == 0 ? v : v * aspect); };
    auto scaleDown = [aspect](double v) { return checked::Round(aspect == 0 ? v : v / aspect); };
    const int32_t pw = Style->PictureWidth();
    const int32_t ph = Style->PictureHeight();
    if (Style->KeepAspect != 0 && width != 0 && height != 0 && pw > 0 && ph > 0) {
        // Measured against the old outer size, so this has to run before Width and Height are
        // overwritten. On a tie the height follows. Example: a 400 x 200 picture with frame 5 and
        // aspect 1 goes from outer 210 x 110 to 310 x 120; the width moved by 100 and the height
        // by 10, so the height becomes 300 * 200 / 400 + 10 = 160.
        const int64_t dw = std::llabs(int64_t(Style->OuterWidth()) - width);
        const int64_t dh = std::llabs(int64_t(Style->OuterHeight()) - height);
        if (dw < dh)
            width = scaleDown(double(pw) * (height - 2.0 * frame) / ph) + 2 * frame;
        else
            height = checked::Round(double(scaleUp(width - 2.0 * frame)) * ph / pw) + 2 * frame;
    }
    // The style's size excludes the frame on both sides, so the example stores 300 x 150. The
    // caller gets the fitted outer size back through its own width and height.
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
    // Reads in the order SaveToStream writes, except for the type code, which the stream must
    // already be past. Both parts go into temporaries first, so a read that throws leaves this
    // object as it was.
    auto style = std::make_unique<TBild>();
    style->PreviewQuality = Style->PreviewQuality;
    ReadBildStyle(stream, *style);
    TVectorObjectBasePart base = ReadBasePart(stream);
    CommitBasePart(std::move(base));
    Style = std::move(style);
}

bool TPictureObject::EditDialog()
{
    TObjectStyleEditor* editor = ObjectStyleEditor();
    return editor != nullptr && editor->EditPictureStyle(*Style) == StyleDialogOk;
}

bool TPictureObject::ApplyStyleChange(const TVectorObject& before, const TVectorObject& after)
{
    const auto* b = dynamic_cast<const TPictureObject*>(&before);
    const auto* a = dynamic_cast<const TPictureObject*>(&after);
    // A false result from ApplyBildChanges skips the render and is passed on.
    if (b == nullptr || a == nullptr || !ApplyBildChanges(*b->Style, *a->Style, *Style))
        return false;
    Render();
    return true;
}

int32_t TPictureObject::ShowProperties(TObjectPropertyFrames& frames)
{
    const int32_t height = frames.ShowFrame(TPropertyFrameKind::Picture);
    TPicturePropertyFrame& f = frames.Picture;
    f.PictureWidth = Style->PictureWidth();
    f.PictureHeight = Style->PictureHeight();
    f.WidthText = std::to_string(Style->Width);
    f.HeightText = std::to_string(Style->Height);
    f.OriginalSize = Style->NaturalSize != 0;
    f.FixAspect = Style->KeepAspect != 0;
    f.SizesEnabled = !f.OriginalSize;
    return height;
}

int32_t TPictureObject::ShowPropertiesMulti(TObjectPropertyFrames& frames)
{
    return ShowProperties(frames);
}

namespace {
// Aspect fitting of the property window: true when the size was left as it
// was, which it always is without keep aspect or without a picture size.
bool FitHeight(TBild& style)
{
    const int32_t pw = style.PictureWidth();
    const int32_t ph = style.PictureHeight();
    if (style.KeepAspect == 0 || pw <= 0 || ph <= 0)
        return true;
    // Example: a 400 x 300 picture at width 200 gets the height 300 * 200 / 400 = 150.
    const int32_t height = checked::Round(double(ph) * style.Width / pw);
    const bool same = height == style.Height;
    style.Height = height;
    return same;
}

bool FitWidth(TBild& style)
{
    const int32_t pw = style.PictureWidth();
    const int32_t ph = style.PictureHeight();
    if (style.KeepAspect == 0 || pw <= 0 || ph <= 0)
        return true;
    const int32_t width = checked::Round(double(pw) * style.Height / ph);
    const bool same = width == style.Width;
    style.Width = width;
    return same;
}
} // namespace

bool TPictureObject::ReadProperties(const TObjectPropertyFrames& frames, const TVectorObject& reference)
{
    const auto* ref = dynamic_cast<const TPictureObject*>(&reference);
    const TBild& refStyle = ref != nullptr ? *ref->Style : *Style;
    const TPicturePropertyFrame& f = frames.Picture;
    bool changed = false;
    bool render = false;
    bool readSizes = true;

    const uint8_t original = f.OriginalSize ? 1 : 0;
    // Here and below, a value is taken over only when it differs from both this object and the
    // reference. With own width 200 and reference width 300, a box still showing 300 leaves the
    // 200 alone.
    if (original != Style->NaturalSize && original != refStyle.NaturalSize) {
        Style->NaturalSize = original;
        if (original != 0) {
            Style->Width = Style->PictureWidth();
            Style->Height = Style->PictureHeight();
            render = true;
            // The boxes still hold the sizes from before the switch, so reading them would undo
            // the one just set.
            readSizes = false;
        }
        Resizable = original == 0;
        changed = true;
    }
    const uint8_t keep = f.FixAspect ? 1 : 0;
    if (keep != Style->KeepAspect && keep != refStyle.KeepAspect) {
        Style->KeepAspect = keep;
        // When switching keep aspect on moves the height, the height box is out of date and
        // neither box is read.
        if (!FitHeight(*Style)) {
            readSizes = false;
            render = true;
        }
        changed = true;
    }
    if (readSizes) {
        const int32_t width = BoxToInt(f.WidthText);
        if (width != Style->Width && width != refStyle.Width) {
            Style->Width = width;
            // A height derived from the new width wins over the height box, which is then skipped;
            // if the height came out the same, the box is still read.
            readSizes = FitHeight(*Style);
            render = true;
            changed = true;
        }
    }
    if (readSizes) {
        const int32_t height = BoxToInt(f.HeightText);
        if (height != Style->Height && height != refStyle.Height) {
            Style->Height = height;
            // The height is the last value read, so nothing depends on whether the width had to
            // follow.
            FitWidth(*Style);
            render = true;
            changed = true;
        }
    }
    if (render)
        Render();
    return changed;
}
