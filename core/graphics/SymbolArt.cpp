/*
 * Keeps a symbol style's fixed-size record and its separately owned pictures in step while the
 * style is reset, copied, compared, merged, measured and stored. Most calls take a reference pair
 * of record and companion, so the same code serves styles kept together or apart. Both field-wise
 * updates walk the record through one visitor and leave the decision per field to the rules in
 * StyleMerge.h. Storing writes a normalised record first and the flagged pictures behind it;
 * reading follows the same order into local copies and commits at the end, which is what the file
 * functions rely on.
 */
#include "core/graphics/SymbolArt.h"

#include <algorithm>
#include <cstring>

#include <QFileInfo>

#include "core/graphics/RasterFiles.h"
#include "core/graphics/RasterImage.h"
#include "core/graphics/StyleMerge.h"
#include "platform/BinaryStream.h"
#include "base/RangeError.h"

// Defaulted here and not in the header, because there TRG is only declared and a unique_ptr needs
// the complete type to destroy its object.
TSymbolPictures::TSymbolPictures() = default;
TSymbolPictures::TSymbolPictures(TSymbolPictures&&) noexcept = default;
TSymbolPictures& TSymbolPictures::operator=(TSymbolPictures&&) noexcept = default;
TSymbolPictures::~TSymbolPictures() = default;

TSymbolPictures::TSymbolPictures(const TSymbolPictures& other)
    : Raster(other.Raster ? CloneRG(*other.Raster) : nullptr),
      Metafile(other.Metafile ? std::make_unique<TMetafile>(*other.Metafile) : nullptr)
{
}

TSymbolPictures& TSymbolPictures::operator=(const TSymbolPictures& other)
{
    // The clones are made before anything is replaced, so an exception while copying leaves this
    // object as it was; the move that follows cannot throw.
    if (this != &other) {
        TSymbolPictures copy(other);
        *this = std::move(copy);
    }
    return *this;
}

void InitSymbolArt(TSymbolArtRec& rec)
{
    rec.Kind = SymbolKindCircle;
    rec.Name.set("");
    rec.Size = 12;
    rec.Color = clRed;
    rec.FrameSize = 2;
    rec.FrameColor = clBlack;
    rec.BorderSize = 0;
    rec.BorderColor = clBlack;
    rec.ShadowDistance = 0;
    rec.ShadowOpacity = 50;
    rec.PixelAspect = 1.0;
}

void DetachSymbolArtPictures(TSymbolArtRec& rec)
{
    rec.HasRaster = 0;
    rec.HasMetafile = 0;
}

void ResetSymbolArt(TSymbolArtRec& rec)
{
    // InitSymbolArt leaves the picture flags as they are, so a fresh record needs the second call
    // before its flags mean anything. Pictures already held by a companion are not freed by
    // either.
    InitSymbolArt(rec);
    DetachSymbolArtPictures(rec);
}

void FreeSymbolArt(TSymbolArtRef art)
{
    // The companion owns nothing that its flags do not claim: whatever it holds
    // goes, flagged or not.
    art.Pictures.Raster.reset();
    art.Pictures.Metafile.reset();
    art.Rec.HasRaster = 0;
    art.Rec.HasMetafile = 0;
}

void DropUnusedSymbolPictures(TSymbolArtRef art)
{
    if (art.Rec.Kind != SymbolKindPicture)
        FreeSymbolArt(art);
}

void AssignSymbolArt(TSymbolArtRef dst, TConstSymbolArtRef src)
{
    if (&dst.Rec == &src.Rec && &dst.Pictures == &src.Pictures)
        return;
    // The two flags and reference slots between Kind and Name are skipped: the 112 bytes from
    // offset 16 are copied, and the flags are set below to match what dst really owns. memmove
    // also allows both refs to name the same record with different companions.
    dst.Rec.Kind = src.Rec.Kind;
    std::memmove(reinterpret_cast<unsigned char*>(&dst.Rec) + offsetof(TSymbolArtRec, Name),
                 reinterpret_cast<const unsigned char*>(&src.Rec) + offsetof(TSymbolArtRec, Name),
                 sizeof(TSymbolArtRec) - offsetof(TSymbolArtRec, Name));

    if (src.HasRaster()) {
        // Two refs may share a companion while their records differ; the picture is then already
        // in place and must not be copied onto itself.
        if (dst.Pictures.Raster.get() != src.Pictures.Raster.get()) {
            if (dst.Pictures.Raster)
                AssignRG(*dst.Pictures.Raster, *src.Pictures.Raster);
            else
                dst.Pictures.Raster = CloneRG(*src.Pictures.Raster);
        }
        dst.Rec.HasRaster = 1;
    } else {
        dst.Pictures.Raster.reset();
        dst.Rec.HasRaster = 0;
    }

    if (src.HasMetafile()) {
        if (dst.Pictures.Metafile.get() != src.Pictures.Metafile.get()) {
            if (dst.Pictures.Metafile)
                *dst.Pictures.Metafile = *src.Pictures.Metafile;
            else
                dst.Pictures.Metafile = std::make_unique<TMetafile>(*src.Pictures.Metafile);
        }
        dst.Rec.HasMetafile = 1;
    } else {
        dst.Pictures.Metafile.reset();
        dst.Rec.HasMetafile = 0;
    }
}

uint8_t ToSymbolKind(int32_t index)
{
    // The range is tested before the cast to a byte, otherwise 257 would wrap to 1 and pass as a
    // square. Index 0 takes the fallback too, which is the same kind.
    return index >= 1 && index <= 6 ? static_cast<uint8_t>(index) : uint8_t{SymbolKindCircle};
}

namespace {

// These helpers bind references to the flag and the pointer themselves, so an assignment through
// the field changes the style and not a copy.
TPictureField<TRG> RasterField(TSymbolArtRef art) { return {art.Rec.HasRaster, art.Pictures.Raster}; }
TPictureField<TMetafile> MetafileField(TSymbolArtRef art) { return {art.Rec.HasMetafile, art.Pictures.Metafile}; }
TConstPictureField<TRG> RasterField(TConstSymbolArtRef art) { return {art.Rec.HasRaster, art.Pictures.Raster}; }
TConstPictureField<TMetafile> MetafileField(TConstSymbolArtRef art)
{
    return {art.Rec.HasMetafile, art.Pictures.Metafile};
}

} // namespace

// The fields of the field-wise updates in their order; the two pictures come
// between the shadow opacity and the pixel aspect.
template <class Field, class Pictures>
void VisitSymbolArtFields(Field&& field, Pictures&& pictures)
{
    // A field added to the record must be added here as well, or neither the merge nor the
    // multi-object edit will carry it. The picture flags are left out because the picture step
    // sets them together with the objects.
    field(&TSymbolArtRec::Kind);
    field(&TSymbolArtRec::Name);
    field(&TSymbolArtRec::Size);
    field(&TSymbolArtRec::Color);
    field(&TSymbolArtRec::FrameSize);
    field(&TSymbolArtRec::FrameColor);
    field(&TSymbolArtRec::BorderSize);
    field(&TSymbolArtRec::BorderColor);
    field(&TSymbolArtRec::ShadowDistance);
    field(&TSymbolArtRec::ShadowOpacity);
    pictures();
    // As a double this member selects the non-template MergeStyleField: with last 1.0, current 2.0
    // and next 1.5 the current value becomes 1.5, although it differed from last.
    field(&TSymbolArtRec::PixelAspect);
}

bool MergeSymbolArt(TSymbolArtRef last, TSymbolArtRef current, TConstSymbolArtRef next)
{
    // The result tells that next differed from current, not that current was altered. With Size
    // last 12, current 20 and next 15, current stays 20, last becomes 15 and the result is true.
    bool changed = false;
    VisitSymbolArtFields(
        [&](auto member) { MergeStyleField(changed, last.Rec.*member, current.Rec.*member, next.Rec.*member); },
        [&] {
            MergeStylePicture<TRG>(changed, RasterField(last), RasterField(current), RasterField(next));
            MergeStylePicture<TMetafile>(changed, MetafileField(last), MetafileField(current), MetafileField(next));
        });
    return changed;
}

bool ApplySymbolArtChanges(TConstSymbolArtRef initial, TConstSymbolArtRef edited, TSymbolArtRef target)
{
    // The target's own value plays no part in the decision: Size edited from 12 to 20 turns a
    // target's 8 into 20, while a colour left alone in the dialog stays as each target has it.
    bool changed = false;
    VisitSymbolArtFields(
        [&](auto member) {
            ApplyStyleFieldChange(changed, initial.Rec.*member, edited.Rec.*member, target.Rec.*member);
        },
        [&] {
            ApplyStylePictureChange<TRG>(changed, RasterField(initial), RasterField(edited), RasterField(target));
            ApplyStylePictureChange<TMetafile>(changed, MetafileField(initial), MetafileField(edited),
                                               MetafileField(target));
        });
    return changed;
}

int32_t ScaleByAspect(int32_t value, double aspect)
{
    // The test for 0 also keeps the division below from dividing by zero. An aspect of 2 turns 30
    // into 15, and 0.5 turns it into 60.
    if (aspect == 0 || aspect == 1)
        return value;
    return checked::Round(value / aspect);
}

int32_t SymbolArtWidth(const TSymbolArtRec& rec)
{
    // Summed in 64 bits so that large fields cannot overflow before the checked narrowing. Size
    // 12, shadow 3 and border 2 give 17 for a circle and 15 for a ball.
    int64_t extent = int64_t(rec.Size) + rec.ShadowDistance;
    if (rec.Kind != SymbolKindBall)
        extent += rec.BorderSize;
    return ScaleByAspect(checked::Store<int32_t>(extent), rec.PixelAspect);
}

bool SameSymbolArt(TConstSymbolArtRef a, TConstSymbolArtRef b)
{
    // Only fields that matter for the kind are compared. Name is not among them, so two styles
    // that differ just in their name count as the same.
    const TSymbolArtRec& x = a.Rec;
    const TSymbolArtRec& y = b.Rec;
    if (x.Size != y.Size || x.ShadowDistance != y.ShadowDistance || x.ShadowOpacity != y.ShadowOpacity ||
        x.PixelAspect != y.PixelAspect || x.Kind != y.Kind)
        return false;
    switch (x.Kind) {
    case SymbolKindCircle:
    case SymbolKindSquare:
    case SymbolKindTriangle:
    case SymbolKindRhomb:
    case SymbolKindStar:
        return x.Color == y.Color && x.FrameSize == y.FrameSize && x.FrameColor == y.FrameColor &&
               x.BorderSize == y.BorderSize && x.BorderColor == y.BorderColor;
    case SymbolKindBall:
        // The ball has no frame, but its border is drawn below it like every kind's.
        return x.Color == y.Color && x.BorderSize == y.BorderSize && x.BorderColor == y.BorderColor;
    case SymbolKindPicture:
        if (x.BorderSize != y.BorderSize || x.BorderColor != y.BorderColor)
            return false;
        return (a.HasRaster() && b.HasRaster() && SameRG(*a.Pictures.Raster, *b.Pictures.Raster)) ||
               (a.HasMetafile() && b.HasMetafile() && SameMetafile(*a.Pictures.Metafile, *b.Pictures.Metafile));
    default:
        return false;
    }
}

int64_t SymbolArtMemorySize(TConstSymbolArtRef art)
{
    // A 1000 x 1000 raster without a metafile gives 128 + 3000000 + 10000 = 3010128. The cast on
    // the width makes the whole product 64-bit.
    int64_t size = sizeof(TSymbolArtRec);
    if (art.HasRaster())
        size += int64_t(art.Pictures.Raster->Width()) * art.Pictures.Raster->Height() * 3 + 10000;
    if (art.HasMetafile())
        size += MetafileSize(*art.Pictures.Metafile) + 10000;
    return size;
}

TSymbolArtRec StoredSymbolArtRec(TConstSymbolArtRef art)
{
    // Works on a copy, so the live record keeps its flags. A flag whose picture is absent is
    // stored as 0; otherwise a reader would expect picture data that was never written.
    TSymbolArtRec rec = art.Rec;
    rec.HasRaster = art.HasRaster() ? 1 : 0;
    rec.HasMetafile = art.HasMetafile() ? 1 : 0;
    rec.RasterRef = 0;
    rec.MetafileRef = 0;
    return rec;
}

void WriteSymbolArtPictures(BinaryStream& stream, TConstSymbolArtRef art)
{
    if (art.HasRaster())
        SaveRGToStream(*art.Pictures.Raster, stream);
    if (art.HasMetafile())
        WriteMetafileToStream(stream, *art.Pictures.Metafile);
}

void ReadSymbolArtPictures(BinaryStream& stream, TSymbolArtRef art)
{
    TSymbolPictures read;
    // The raw flag is tested here, not HasRaster(), because the companion does not hold the
    // announced picture yet. The raster must be read before the metafile, as they were written.
    if (art.Rec.HasRaster) {
        read.Raster = std::make_unique<TRG>();
        LoadRGFromStream(*read.Raster, stream);
    }
    if (art.Rec.HasMetafile) {
        read.Metafile = std::make_unique<TMetafile>();
        ReadMetafileFromStream(stream, *read.Metafile);
    }
    art.Pictures = std::move(read);
    art.Rec.HasRaster = art.Pictures.Raster ? 1 : 0;
    art.Rec.HasMetafile = art.Pictures.Metafile ? 1 : 0;
    art.Rec.RasterRef = 0;
    art.Rec.MetafileRef = 0;
}

void WriteSymbolArt(BinaryStream& stream, TConstSymbolArtRef art)
{
    stream.WriteRecord(StoredSymbolArtRec(art));
    WriteSymbolArtPictures(stream, art);
}

void ReadSymbolArt(BinaryStream& stream, TSymbolArtRef art)
{
    // Starting from the present record gives a short stream its defaults: if only 84 bytes remain,
    // Size and everything after it keep their old values.
    TSymbolArtRec rec = art.Rec;
    stream.ReadBytes(&rec, std::min<int64_t>(sizeof rec, stream.Remaining()));
    TSymbolPictures pictures;
    ReadSymbolArtPictures(stream, TSymbolArtRef(rec, pictures));
    // Reached only when record and pictures were read without an exception; neither assignment can
    // throw, so the two change together.
    art.Rec = rec;
    art.Pictures = std::move(pictures);
}

void SaveSymbolArtFile(const std::string& fileName, TConstSymbolArtRef art)
{
    BinaryStream stream(QByteArray(), QString::fromStdString(fileName));
    WriteSymbolArt(stream, art);
    stream.SaveToFile(QString::fromStdString(fileName));
}

bool LoadSymbolArtFile(const std::string& fileName, TSymbolArtRef art)
{
    // Only a plain file: a pipe or a device would be read without end.
    const QString path = QString::fromStdString(fileName);
    if (!QFileInfo(path).isFile())
        return false;
    // Returning false is enough on failure, since ReadSymbolArt has not touched art when it
    // throws.
    try {
        BinaryStream stream = BinaryStream::FromFile(path);
        ReadSymbolArt(stream, art);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}
