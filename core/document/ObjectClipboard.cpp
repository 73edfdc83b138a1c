/*
 * Carries vector objects over the system clipboard as a serialized list, and turns what the
 * clipboard holds back into a list of objects to insert. Paste notes the target pixel in pasteX_
 * and pasteY_, tries our own objects, then text, then a picture, and the helper it picks fills
 * pasteList_. Nothing here changes the map; the caller inserts the returned list. PasteOwnObjects
 * and PasteText rely on Paste having made the matching Has test, since Content() may be null.
 */
#include "core/document/ObjectClipboard.h"

#include <QMimeData>

#include <algorithm>
#include <exception>
#include <limits>

#include "core/document/ObjectIdentity.h"
#include "core/graphics/MapView.h"
#include "core/graphics/Metafile.h"
#include "core/graphics/PictureStyle.h"
#include "core/graphics/RasterImage.h"
#include "core/graphics/RasterQImage.h"
#include "core/graphics/TextArt.h"
#include "core/objects/PathObject.h"
#include "core/objects/ProcessManager.h"
#include "platform/BinaryStream.h"
#include "core/settings/CoordinateConversion.h"
#include "core/settings/MapSettings.h"
#include "platform/Clipboard.h"

namespace {

const QMimeData* Content() { return Clipboard().MimeData(); }

// Empty when the clipboard has no content or no SVG entry, which HasMetafile takes as no metafile.
QByteArray SvgData()
{
    const QMimeData* mime = Content();
    return mime && mime->hasFormat(SvgMimeType) ? mime->data(SvgMimeType) : QByteArray();
}

// A pasted path's points travel with it, so that it is drawn where it lands.
void ShiftPathPoints(TPathObject& path, const TRGImage& view, int32_t dx, int32_t dy)
{
    const TMapSettingsRec& settings = CurrentMapSettings().Rec;
    for (int32_t k = 0; k < path.Points.Count(); ++k) {
        int32_t id;
        TObjectPositionRec pos;
        // GetItem fills local variables, so the shifted record takes effect only through SetItem
        // below.
        path.Points.GetItem(k, id, pos);
        // Added in 64 bits and clamped, since the sum can leave the 32-bit range: 2147483600 + 100
        // becomes 2147483647.
        pos.X = int32_t(std::clamp<int64_t>(int64_t(pos.X) + dx, INT32_MIN, INT32_MAX));
        pos.Y = int32_t(std::clamp<int64_t>(int64_t(pos.Y) + dy, INT32_MIN, INT32_MAX));
        ViewPixelToGeo(view, settings, pos.X, pos.Y, pos.Lon, pos.Lat);
        path.Points.SetItem(k, id, pos);
    }
}

} // namespace

void TObjectClipboard::Copy(const TObjectList& objects)
{
    copied_.CopyFrom(objects);
    auto mime = std::make_unique<QMimeData>();
    BinaryStream stream;
    copied_.SaveToStream(stream);
    mime->setData(ObjectsMimeType, stream.Data());
    // Other programs get the first object's picture.
    if (objects.Count() > 0 && !objects.GetObject(0).GetBitmap().IsEmpty())
        mime->setImageData(RasterToQImage(objects.GetObject(0).GetBitmap()));
    Clipboard().SetMimeData(std::move(mime));
}

bool TObjectClipboard::HasOwnObjects() const
{
    const QMimeData* mime = Content();
    return mime && mime->hasFormat(ObjectsMimeType);
}

bool TObjectClipboard::HasText() const
{
    const QMimeData* mime = Content();
    // Empty text does not count, so that Paste goes on to a picture beside it.
    return mime && mime->hasText() && !mime->text().isEmpty();
}

bool TObjectClipboard::HasBitmap() const
{
    const QMimeData* mime = Content();
    return mime && mime->hasImage();
}

bool TObjectClipboard::HasMetafile() const { return !SvgData().isEmpty(); }

void TObjectClipboard::ClipboardChanged()
{
    // Without a process state there is nothing to tell, and the change is dropped.
    if (ProcessManager)
        ProcessManager->SetPasteAvailable(HasOwnObjects() || HasText() || HasPicture());
}

const TObjectList& TObjectClipboard::Paste(const TRGImage& view, int32_t x, int32_t y)
{
    pasteList_.Clear();
    pasteX_ = x;
    pasteY_ = y;
    if (HasOwnObjects() && PasteOwnObjects(view))
        return pasteList_;
    // A stream that failed halfway may have left objects in the list.
    pasteList_.Clear();
    if (HasText())
        PasteText(view);
    else if (HasPicture())
        PastePicture(view);
    return pasteList_;
}

bool TObjectClipboard::PasteOwnObjects(const TRGImage& view)
{
    try {
        BinaryStream stream(Content()->data(ObjectsMimeType), "clipboard");
        pasteList_.LoadFromStream(stream);
    } catch (const std::exception&) {
        return false;   // not ours after all: the text or picture beside it
    }
    // The group keeps its shape; its top-left object position lands on the paste pixel.
    int32_t minX = 100000000, minY = 100000000;
    for (int32_t i = 0; i < pasteList_.Count(); ++i) {
        minX = std::min(minX, pasteList_.GetObject(i).GetPosition().X);
        minY = std::min(minY, pasteList_.GetObject(i).GetPosition().Y);
    }
    const int32_t h = view.MarginX(), v = view.MarginY();
    const int32_t w = view.BitmapWidth(), ht = view.BitmapHeight();
    const TMapSettingsRec& settings = CurrentMapSettings().Rec;
    for (int32_t i = 0; i < pasteList_.Count(); ++i) {
        TVectorObject& o = pasteList_.GetObject(i);
        TObjectPositionRec pos = o.GetPosition();
        // Objects at X 40 and 70 pasted at 100 have minX 40 and land at 100 and 130. The sum is
        // made in 64 bits and narrowed only after the clamp.
        const int64_t px = int64_t(pasteX_) + pos.X - minX;
        const int64_t py = int64_t(pasteY_) + pos.Y - minY;
        // Allowed are the pixels whose view position, half the margin further on, lies inside the
        // bitmap: width 500 and margin 20 give -10 to 489. The inner max keeps the upper bound
        // from falling below the lower one, as std::clamp requires. Each object is clamped by
        // itself, so a group can be pushed together at the border.
        pos.X = int32_t(std::clamp<int64_t>(px, -(h / 2), std::max<int64_t>(-(h / 2), w - h / 2 - 1)));
        pos.Y = int32_t(std::clamp<int64_t>(py, -(v / 2), std::max<int64_t>(-(v / 2), ht - v / 2 - 1)));
        ViewPixelToGeo(view, settings, pos.X, pos.Y, pos.Lon, pos.Lat);
        // Must run before SetPosition, because the shift is the clamped position minus the one the
        // object still holds.
        if (o.GetKind() == KindPath)
            ShiftPathPoints(static_cast<TPathObject&>(o), view, pos.X - o.GetPosition().X, pos.Y - o.GetPosition().Y);
        o.SetPosition(pos);
        o.SetMovable(true);
        // The object has no item in the view until it is inserted.
        o.Header.ViewIndex = NoViewItem;
    }
    // A user object gets a new ID; a generated one whose twin is still on the
    // map becomes a user object; one without a twin stays what it was, so
    // pasting back a deleted town label restores it. Its ID stays only while
    // the map has no object of that ID (one copied in another editor may
    // carry the ID of an object of this map, which undoing the paste would
    // then delete).
    RenewObjectIds(pasteList_, [](TVectorObject& o) {
        if (!o.IsGenerated())
            o.RenewId();
        else if (MapObjects && MapObjects->HasSameGenerator(o))
            o.MakeUserObject();
        else if (MapObjects && MapObjects->FindObject(o.GetId()))
            o.RenewId();
    });
    return true;
}

void TObjectClipboard::PasteText(const TRGImage& view)
{
    TTextArtRec style{};
    InitTextArt(style);
    // The limit of 255 counts QString's UTF-16 units, before the conversion to UTF-8.
    style.Text.set(Content()->text().left(255).toStdString());
    double lon = 0, lat = 0;
    RasterPixelToGeo(view.BitmapWidth(), view.BitmapHeight(), pasteX_, pasteY_, lon, lat);
    pasteList_.AddText(style, MakeObjectInitRec(pasteX_, pasteY_, GenKindUser, lon, lat, "noID", true, false));
}

// Adds one picture object, or none when the chosen picture is unreadable. A picture that cannot be
// read keeps UnreadablePictureSize and so loses to a readable one.
void TObjectClipboard::PastePicture(const TRGImage& view)
{
    const bool bitmap = HasBitmap(), metafile = HasMetafile();
    QImage image;
    int64_t bitmapSize = UnreadablePictureSize, metafileSize = UnreadablePictureSize;
    if (bitmap) {
        image = qvariant_cast<QImage>(Content()->imageData());
        // Counted as three bytes a pixel whatever the image's real depth: 100 by 50 pixels make
        // 15000.
        if (!image.isNull())
            bitmapSize = int64_t(image.width()) * image.height() * 3;
    }
    auto svg = std::make_unique<TMetafile>();
    if (metafile) {
        const QByteArray bytes = SvgData();
        SetMetafileBytes(*svg, std::vector<uint8_t>(bytes.begin(), bytes.end()));
        if (svg->Format != TMetafileFormat::Unknown && svg->Width > 0 && svg->Height > 0)
            metafileSize = MetafileSize(*svg);
    }
    // A tie goes to the metafile. Two unreadable pictures tie as well, and the size check in the
    // else branch then ends the paste without an object.
    const bool useBitmap = bitmap && (!metafile || bitmapSize < metafileSize);
    TBild style;
    if (useBitmap) {
        if (bitmapSize == UnreadablePictureSize)
            return;
        style.Width = image.width();
        style.Height = image.height();
        style.SetRaster(QImageToRaster(image));
    } else {
        if (metafileSize == UnreadablePictureSize)
            return;
        // The size is read before SetMetafile, because svg is empty once it has been moved.
        style.Width = svg->Width;
        style.Height = svg->Height;
        style.SetMetafile(std::move(svg));
    }
    double lon = 0, lat = 0;
    RasterPixelToGeo(view.BitmapWidth(), view.BitmapHeight(), pasteX_, pasteY_, lon, lat);
    pasteList_.AddPicture(style, MakeObjectInitRec(pasteX_, pasteY_, GenKindUser, lon, lat, "noID", true, true));
}

TObjectClipboard& ObjectClipboard()
{
    // Made at the first call and kept until the program ends.
    static TObjectClipboard clipboard;
    return clipboard;
}
