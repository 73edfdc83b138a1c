#pragma once
// The clipboard of the vector objects. A copy puts the objects on the system
// clipboard in our own format (the object list stream under the MIME type
// "application/x-ormelind-objects") and, for other programs, the first
// object's picture. Pasting takes our own objects when the clipboard holds
// them; otherwise it makes a text object from clipboard text, or a picture
// object from a clipboard picture (a bitmap, or an SVG document standing in
// for a metafile; the smaller in bytes when both are there).
#include <cstdint>
#include <memory>

#include "core/objects/ObjectList.h"

class TRGImage;

inline constexpr const char* ObjectsMimeType = "application/x-ormelind-objects";
inline constexpr const char* SvgMimeType = "image/svg+xml";
// The size given to a picture that could not be read (64-bit).
inline constexpr int64_t UnreadablePictureSize = 999999999999LL;

class TObjectClipboard {
public:
    // Clones of the objects become the clipboard's content.
    void Copy(const TObjectList& objects);
    // The objects to insert at the map pixel (x, y) of the view; the list lives
    // until the next paste (possibly empty).
    const TObjectList& Paste(const TRGImage& view, int32_t x, int32_t y);
    // The system clipboard changed: whether pasting is possible now goes to the
    // process state.
    void ClipboardChanged();

    bool HasOwnObjects() const;
    bool HasText() const;
    bool HasBitmap() const;
    bool HasMetafile() const;
    bool HasPicture() const { return HasBitmap() || HasMetafile(); }

    const TObjectList& CopiedObjects() const { return copied_; }

private:
    bool PasteOwnObjects(const TRGImage& view);
    void PasteText(const TRGImage& view);
    void PastePicture(const TRGImage& view);

    TObjectList copied_;
    TObjectList pasteList_;
    int32_t pasteX_ = 0;
    int32_t pasteY_ = 0;
};

// The one clipboard of the program.
TObjectClipboard& ObjectClipboard();
