/*
 * Fills, compares, merges and stores text style records, and puts a record's font onto a canvas.
 * ForEachTextArtField is the one field list behind both MergeTextArt and ApplyTextArtChanges,
 * while SameTextArt keeps its own list because it looks just at the fields the kind uses. Files
 * pass through a memory stream: SaveTextArtFile builds the image with WriteTextArt, and
 * LoadTextArtFile hands the bytes it has read to ReadTextArt. Reading may replace just the start
 * of a record, so the caller passes one that already holds usable values.
 */
#include "core/graphics/TextArt.h"

#include <algorithm>
#include <cstdlib>

#include <QFile>
#include <QFileInfo>

#include "core/graphics/Canvas.h"
#include "core/graphics/FontInstalled.h"
#include "core/graphics/FontSubstitution.h"
#include "core/graphics/StyleMerge.h"
#include "platform/BinaryStream.h"

void InitTextArt(TTextArtRec& rec)
{
    rec.Kind = TextKindOutlined;
    rec.Font.Name.set("Arial");
    rec.Font.Size = 12;
    rec.Font.Style = 0;
    rec.Font.Color = 0xFFFFFF;
    rec.Font.Antialias = 1;
    rec.Font.Alignment = 0;
    rec.Font.PixelAspect = 1.0;
    rec.OutlineSize = 1;
    rec.OutlineColor = 0;
    rec.FrameColor = 0xFFFFFF;
    rec.FrameShape = 0;
    rec.FrameSize = 1;
    rec.FrameDistance = 0;
    rec.FillColor = 0;
    rec.FillOpacity = 100;
    rec.FrameBorderSize = 0;
    rec.FrameBorderColor = 0;
    rec.Altitude3D = 2;
    rec.BorderSize3D = 1;
    rec.BorderColor3D = 0;
    rec.ShadowType3D = 1;
    rec.ShadowOpacity3D = 50;
}

// The range is tested before the cast to a byte; otherwise an index of 257 would be cut down to 1
// and pass as outlined.
uint8_t ToTextKind(int32_t index)
{
    return index >= 1 && index <= 3 ? static_cast<uint8_t>(index) : uint8_t{TextKindPlain};
}

void ApplyTextArtFont(TCanvas& canvas, const TTextArtFontRec& font)
{
    QFont& f = canvas.Font();
    f.setFamily(QString::fromStdString(SubstituteFontFamily(font.Name.str())));
    canvas.SetFontColor(font.Color);
    // Widened to 64 bits first, since the magnitude of the lowest int32_t does not fit in 32 bits.
    // A negative size counts by its magnitude.
    const int64_t points = std::abs(int64_t(font.Size));
    // Adding 36, half the divisor, turns the truncating division into rounding: 12 points give
    // (1152 + 36) / 72 = 16 pixels, and 2 points give 228 / 72 = 3. Size 0 gives 0, which the
    // clamp raises to 1 because Qt needs a pixel size above zero.
    const int64_t pixels = (points * 96 + 36) / 72;
    f.setPixelSize(static_cast<int>(std::clamp<int64_t>(pixels, 1, 100000)));
    f.setBold((font.Style & TextStyleBold) != 0);
    f.setItalic((font.Style & TextStyleItalic) != 0);
    f.setUnderline((font.Style & TextStyleUnderline) != 0);
    f.setStrikeOut((font.Style & TextStyleStrikeOut) != 0);
    canvas.SetBrushStyle(Qt::NoBrush);
}

bool SameTextArt(const TTextArtRec& a, const TTextArtRec& b)
{
    const TTextArtFontRec& fa = a.Font;
    const TTextArtFontRec& fb = b.Font;
    if (!(fa.Name == fb.Name))
        return false;
    if (fa.Size != fb.Size || fa.Style != fb.Style || fa.Alignment != fb.Alignment ||
        fa.Color != fb.Color || fa.Antialias != fb.Antialias)
        return false;
    if (fa.PixelAspect != fb.PixelAspect)
        return false;
    // The kinds must match before the switch, which then reads the fields of a's kind in both
    // records. Two outlined styles that differ just in FillColor therefore count as the same.
    if (a.Kind != b.Kind)
        return false;
    switch (a.Kind) {
    case TextKindOutlined:
        return a.OutlineSize == b.OutlineSize && a.OutlineColor == b.OutlineColor;
    case TextKindFramed:
        return a.FrameColor == b.FrameColor && a.FillColor == b.FillColor &&
               a.FillOpacity == b.FillOpacity && a.FrameShape == b.FrameShape &&
               a.FrameSize == b.FrameSize && a.FrameDistance == b.FrameDistance &&
               a.FrameBorderSize == b.FrameBorderSize && a.FrameBorderColor == b.FrameBorderColor;
    case TextKind3D:
        return a.Altitude3D == b.Altitude3D && a.BorderSize3D == b.BorderSize3D &&
               a.BorderColor3D == b.BorderColor3D && a.ShadowType3D == b.ShadowType3D &&
               a.ShadowOpacity3D == b.ShadowOpacity3D;
    // Plain text has no fields of its own, so equal fonts are enough; an unknown kind is treated
    // likewise.
    default:
        return true;
    }
}

namespace {

// Applies op to the same field of three text styles, for every field in the order
// merges and edits take them: text, kind, font, the outlined, framed and 3D
// fields, and the pixel aspect last.
template <class A, class B, class C, class Op>
void ForEachTextArtField(A& a, B& b, C& c, Op&& op)
{
    // A field added to the record needs a line here too, or neither merging nor dialog edits will
    // carry it. The padding is left out on purpose of both.
    op(a.Text, b.Text, c.Text);
    op(a.Kind, b.Kind, c.Kind);
    op(a.Font.Name, b.Font.Name, c.Font.Name);
    op(a.Font.Size, b.Font.Size, c.Font.Size);
    op(a.Font.Style, b.Font.Style, c.Font.Style);
    op(a.Font.Alignment, b.Font.Alignment, c.Font.Alignment);
    op(a.Font.Color, b.Font.Color, c.Font.Color);
    op(a.Font.Antialias, b.Font.Antialias, c.Font.Antialias);
    op(a.OutlineSize, b.OutlineSize, c.OutlineSize);
    op(a.OutlineColor, b.OutlineColor, c.OutlineColor);
    op(a.FrameColor, b.FrameColor, c.FrameColor);
    op(a.FrameShape, b.FrameShape, c.FrameShape);
    op(a.FrameSize, b.FrameSize, c.FrameSize);
    op(a.FrameDistance, b.FrameDistance, c.FrameDistance);
    op(a.FillColor, b.FillColor, c.FillColor);
    op(a.FillOpacity, b.FillOpacity, c.FillOpacity);
    op(a.FrameBorderSize, b.FrameBorderSize, c.FrameBorderSize);
    op(a.FrameBorderColor, b.FrameBorderColor, c.FrameBorderColor);
    op(a.Altitude3D, b.Altitude3D, c.Altitude3D);
    op(a.BorderSize3D, b.BorderSize3D, c.BorderSize3D);
    op(a.BorderColor3D, b.BorderColor3D, c.BorderColor3D);
    op(a.ShadowType3D, b.ShadowType3D, c.ShadowType3D);
    op(a.ShadowOpacity3D, b.ShadowOpacity3D, c.ShadowOpacity3D);
    op(a.Font.PixelAspect, b.Font.PixelAspect, c.Font.PixelAspect);
}

} // namespace

// A single flag runs through all the fields, so the result speaks for the record as a whole and
// not for the last field visited.
bool MergeTextArt(TTextArtRec& last, TTextArtRec& current, const TTextArtRec& next)
{
    bool changed = false;
    ForEachTextArtField(last, current, next, [&](auto& l, auto& c, const auto& n) { MergeStyleField(changed, l, c, n); });
    return changed;
}

bool ApplyTextArtChanges(const TTextArtRec& initial, const TTextArtRec& edited, TTextArtRec& target)
{
    bool changed = false;
    ForEachTextArtField(initial, edited, target,
                        [&](const auto& i, const auto& e, auto& t) { ApplyStyleFieldChange(changed, i, e, t); });
    return changed;
}

void AdaptFontToScale(TTextArtFontRec& font, double pixelAspect)
{
    constexpr double narrowFrom = 1.19;
    const double before = font.PixelAspect;
    const std::string name(font.Name.bytes());
    if (pixelAspect >= narrowFrom && before < narrowFrom && name == "Arial" &&
        FontInstalled("Arial Narrow"))
        font.Name.set("Arial Narrow");
    if (pixelAspect < narrowFrom && before >= narrowFrom && name == "Arial Narrow")
        font.Name.set("Arial");
    // Stored even when the face stays, because the next call compares with it.
    font.PixelAspect = pixelAspect;
}

void WriteTextArt(BinaryStream& stream, const TTextArtRec& rec) { stream.WriteRecord(rec); }

void ReadTextArt(BinaryStream& stream, TTextArtRec& rec)
{
    // Capped at the record size so that a longer stream cannot write past the record.
    const auto n = static_cast<size_t>(std::min<int64_t>(sizeof(TTextArtRec), stream.Remaining()));
    stream.ReadBytes(&rec, static_cast<int64_t>(n));
}

void SaveTextArtFile(const std::string& fileName, const TTextArtRec& rec)
{
    BinaryStream stream;
    WriteTextArt(stream, rec);
    stream.SaveToFile(QString::fromStdString(fileName));
}

bool LoadTextArtFile(const std::string& fileName, TTextArtRec& rec)
{
    // The file is the record's image and nothing more, so no more than that is read:
    // a wrong file of any size costs 608 bytes. The bytes are read before the record
    // is touched, so a failure leaves it as it was.
    const QString path = QString::fromStdString(fileName);
    QFile file(path);
    // The isFile test turns away folders and missing paths before opening is tried.
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.read(sizeof(TTextArtRec));
    // A failed read and an empty file both give an empty array, so the error state has to tell
    // them apart. An empty file counts as success and leaves the record unchanged.
    if (file.error() != QFileDevice::NoError)
        return false;
    BinaryStream stream(bytes, path);
    // A file of 300 bytes replaces the text, the kind and the first 36 bytes of the font name
    // part, which starts at offset 264; the rest keeps the caller's values.
    ReadTextArt(stream, rec);
    return true;
}
