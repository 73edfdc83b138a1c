/*
 * Turns single objects into stream form and back. Writing is left to the object itself: the path
 * kinds write their type code at the start of SaveToStream, so WriteObject adds none. Reading
 * takes the code first, builds an empty object of that kind and lets LoadFromStream continue just
 * behind the code.
 */
#include "core/objects/ObjectStream.h"

#include <string>

#include "core/graphics/PathStyle.h"
#include "core/graphics/PictureStyle.h"
#include "core/graphics/RasterImage.h"
#include "core/graphics/SymbolArt.h"
#include "core/graphics/TextArt.h"
#include "core/objects/PathObject.h"
#include "core/objects/PathPointObject.h"
#include "core/objects/PictureObject.h"
#include "core/objects/SymbolObject.h"
#include "core/objects/TextObject.h"
#include "platform/BinaryStream.h"

void WriteObjectTypeCode(BinaryStream& stream, uint8_t kind)
{
    stream.WriteInt32(KindToTypeCode(kind));
}

uint8_t ReadObjectTypeCode(BinaryStream& stream)
{
    const int32_t code = stream.ReadInt32();
    // Checked before the conversion, so TypeCodeToKind sees only 1 to 5; a code of 0 or 6 ends in
    // Fail.
    if (code < 1 || code > 5)
        stream.Fail("unknown object type code " + std::to_string(code));
    return TypeCodeToKind(code);
}

std::unique_ptr<TVectorObject> CreateObjectOfKind(uint8_t kind)
{
    const TRG empty;
    const TObjectInitRec init = MakeObjectInitRec(0, 0, GenKindUser, NoGeoPosition, 0, "noID", false, false);
    switch (kind) {
    case KindSymbol: {
        TSymbolArt style;   // no pictures
        return std::make_unique<TSymbolObject>(empty, init, style, style);
    }
    case KindPicture:
        return std::make_unique<TPictureObject>(empty, init, TBild());
    case KindPath:
        return std::make_unique<TPathObject>(empty, init, TPath());
    case KindPathPoint:
        // The path ID of -1 holds only until LoadFromStream replaces it.
        return std::make_unique<TPathPointObject>(empty, init, -1);
    default: {
        TTextArtRec style{};
        return std::make_unique<TTextObject>(empty, init, style, style);
    }
    }
}

std::unique_ptr<TVectorObject> ReadObject(BinaryStream& stream)
{
    auto object = CreateObjectOfKind(ReadObjectTypeCode(stream));
    // When this throws, the unique_ptr frees the half-filled object and the caller receives
    // nothing.
    object->LoadFromStream(stream);
    return object;
}

void WriteObject(BinaryStream& stream, const TVectorObject& object)
{
    object.SaveToStream(stream);
}

void RequireBytes(BinaryStream& stream, int64_t bytes, const char* what)
{
    if (stream.Remaining() < bytes)
        stream.Fail(std::string("truncated ") + what);
}
