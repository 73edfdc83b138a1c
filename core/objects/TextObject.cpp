/*
 * Keeps a text label as two style records, the original and the edited one, and draws its raster
 * from the edited one. The text itself is part of the style, so comparing, merging and saving a
 * style cover the wording as well as the font. Property edits, style changes, scaling and merges
 * alter the records first and render once at the end, while EditDialog leaves rendering to its
 * caller. Place, identity and partner link are left to TVectorObject.
 */
#include "core/objects/TextObject.h"

#include "core/graphics/RenderCaches.h"
#include "core/graphics/TextArtRender.h"
#include "core/objects/ObjectEditing.h"
#include "core/objects/ObjectStream.h"
#include "platform/BinaryStream.h"
#include "core/settings/TextFormatting.h"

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
    // The ID drawn by this constructor is replaced in CopyStateTo, which also brings the movable
    // and resizable flags that GetInitRec does not fill.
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
    // Only the current style is compared; both fonts are adapted together so that they keep the
    // same ratio to the map.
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
    // May return early when the generated place is the same, so rendering hangs on the style
    // result alone.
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

// Starts after the type code, which the caller must have read to know the kind. The order is that
// of SaveToStream: original style, current style, base part.
void TTextObject::LoadFromStream(BinaryStream& stream)
{
    TTextArtRec original = OriginalStyle;
    TTextArtRec current = CurrentStyle;
    stream.ReadRecord(original);
    stream.ReadRecord(current);
    TVectorObjectBasePart base = ReadBasePart(stream);
    // Notes the ID first and may throw there; the styles are still the former ones at that point.
    CommitBasePart(std::move(base));
    OriginalStyle = original;
    CurrentStyle = current;
    TextRenderCache().Add(CurrentStyle, *Bitmap);
}

namespace {
// The dialog shows at most this many characters of the text as its sample.
constexpr uint8_t DialogSampleLength = 64;
} // namespace

bool TTextObject::EditDialog()
{
    TObjectStyleEditor* editor = ObjectStyleEditor();
    if (editor == nullptr)
        return false;
    // A separate copy: it is the source of the cut below and the text put back afterwards. A text
    // of 100 characters goes to the dialog as 64 and is 100 again on return.
    const ShortString<255> kept = CurrentStyle.Text;
    if (CurrentStyle.Text.length > DialogSampleLength)
        CurrentStyle.Text.setBytes(kept.bytes().substr(0, DialogSampleLength));
    int result = StyleDialogCancel;
    try {
        result = editor->EditTextStyle(CurrentStyle);
    } catch (...) {
        // The shortened text must not stay in the object when the dialog throws.
        CurrentStyle.Text = kept;
        throw;
    }
    // Runs for OK and cancel alike, so a text changed by the dialog is dropped, while its other
    // style changes stay.
    CurrentStyle.Text = kept;
    return result == StyleDialogOk;
}

bool TTextObject::ApplyStyleChange(const TVectorObject& before, const TVectorObject& after)
{
    const auto* b = dynamic_cast<const TTextObject*>(&before);
    const auto* a = dynamic_cast<const TTextObject*>(&after);
    // CurrentStyle takes only what differs between the two states, so a selection of differing
    // labels keeps its other values.
    if (b == nullptr || a == nullptr || !ApplyTextArtChanges(b->CurrentStyle, a->CurrentStyle, CurrentStyle))
        return false;
    Render();
    return true;
}

namespace {
int32_t ShowTextFrame(TObjectPropertyFrames& frames, const TTextArtRec& style)
{
    const int32_t height = frames.ShowFrame(TPropertyFrameKind::Text);
    // Cleared for a multiple selection, where no text follows and the former one would remain in
    // the memo.
    frames.Text.MemoLines.clear();
    frames.Text.FontSizeText = std::to_string(style.Font.Size);
    frames.Text.Color = style.Font.Color;
    return height;
}

// Puts the break between lines, not after the last: "a" and "b" give "a\r\nb", and an empty list
// gives an empty text.
std::string JoinLines(const std::vector<std::string>& lines)
{
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i > 0)
            text += "\r\n";
        text += lines[i];
    }
    return text;
}
} // namespace

int32_t TTextObject::ShowProperties(TObjectPropertyFrames& frames)
{
    const int32_t height = ShowTextFrame(frames, CurrentStyle);
    // The whole text goes in as one entry, so JoinLines adds no break to an untouched memo.
    frames.Text.MemoLines = {CurrentStyle.Text.str()};
    frames.Text.MemoEnabled = true;
    return height;
}

int32_t TTextObject::ShowPropertiesMulti(TObjectPropertyFrames& frames)
{
    const int32_t height = ShowTextFrame(frames, CurrentStyle);
    frames.Text.MemoEnabled = false;
    return height;
}

// A value is taken when it differs from this object and from the reference. With own size 10,
// reference 14 and the box still at 14, the 10 stays; a box of 18 is taken. The reference must not
// be updated before the others, or the new value would equal it and be skipped.
bool TTextObject::ReadProperties(const TObjectPropertyFrames& frames, const TVectorObject& reference)
{
    const auto* ref = dynamic_cast<const TTextObject*>(&reference);
    const TTextArtRec& refStyle = ref != nullptr ? ref->CurrentStyle : CurrentStyle;
    bool changed = false;
    // The multiple selection disables the memo and empties it; reading it then would blank the
    // texts of the selection.
    if (frames.Text.MemoEnabled) {
        const std::string text = TrimTrailingControlChars(JoinLines(frames.Text.MemoLines));
        if (text != CurrentStyle.Text.str() && text != refStyle.Text.str()) {
            CurrentStyle.Text.set(text);
            changed = true;
        }
    }
    // Can throw, and stands before the colour, so a bad size leaves the colour as it was.
    const int32_t size = BoxToInt(frames.Text.FontSizeText);
    if (size != CurrentStyle.Font.Size && size != refStyle.Font.Size) {
        CurrentStyle.Font.Size = size;
        changed = true;
    }
    const TColor color = frames.Text.Color;
    if (color != CurrentStyle.Font.Color && color != refStyle.Font.Color) {
        CurrentStyle.Font.Color = color;
        changed = true;
    }
    if (changed)
        Render();
    return changed;
}
