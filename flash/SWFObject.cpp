/*
 * Frames tag bodies with their length and takes them apart again. Writing collects a subclass's
 * body in a separate stream, since the length goes out ahead of it. Reading takes two calls in
 * order: ReadTagHeader leaves the stream at the body, then ReadTagBody copies that body for the
 * tag's reader and moves past it.
 */
#include "flash/SWFObject.h"

#include <stdexcept>

void TSWFObject::Assign(const TBasedSWFObject& source)
{
    BodySize = SourceAs<TSWFObject>(source).BodySize;
}

bool AlwaysLongTagHeader(uint16_t tagID) { return tagID == 20 || tagID == 36 || tagID == 60; }

void TSWFObject::WriteToStream(TBitsEngine& engine)
{
    if (TagID > 1023)
        throw RangeError("range check error: tag code above 1023");
    if (TagID == 0 || TagID == 1) {
        BodySize = 0;
        engine.WriteWord(static_cast<uint16_t>(TagID * 64));
        return;
    }
    TByteStream body;
    TBitsEngine bodyEngine(body);
    WriteTagBody(bodyEngine);
    // Completes a partly filled last byte, so that Size counts the whole body.
    bodyEngine.FlushLastByte(true);
    if (body.Size() > UINT32_MAX)
        throw RangeError("range check error: tag body beyond 4 GB");
    BodySize = static_cast<uint32_t>(body.Size());
    engine.FlushLastByte(true);
    // Code 9 with 3 bytes gives the word 9 * 64 + 3 = 579; code 2 with 100 bytes gives 191, then
    // 100 as a double word.
    if (BodySize >= 63 || AlwaysLongTagHeader(TagID)) {
        engine.WriteWord(static_cast<uint16_t>(TagID * 64 + 63));
        engine.WriteDWord(BodySize);
    } else {
        engine.WriteWord(static_cast<uint16_t>(TagID * 64 + BodySize));
    }
    engine.Stream.Write(body.Bytes().data(), body.Size());
}

TSWFTagHeader ReadTagHeader(TBitsEngine& engine)
{
    engine.FlushLastByte(false);
    TSWFTagHeader h;
    const uint16_t word = engine.ReadWord();
    // The reverse split: 579 >> 6 is code 9 and 579 & 63 is length 3.
    h.TagID = static_cast<uint16_t>(word >> 6);
    h.BodySize = word & 63u;
    h.HeaderSize = 2;
    if (h.BodySize == 63) {
        h.BodySize = engine.ReadDWord();
        h.HeaderSize = 6;
    }
    if (h.BodySize > engine.Stream.Remaining())
        throw TSWFFormatError("SWF tag " + std::to_string(h.TagID) + " at offset " +
                              std::to_string(engine.Stream.Position() - h.HeaderSize) + " claims " +
                              std::to_string(h.BodySize) + " bytes, only " +
                              std::to_string(engine.Stream.Remaining()) + " remain");
    return h;
}

void ReadTagBody(TBitsEngine& engine, TSWFObject& tag, uint32_t bodySize)
{
    engine.FlushLastByte(false);
    // Must come before the copy, whose iterators would otherwise run past the end of the data.
    engine.Stream.Require(bodySize, "a tag body");
    const size_t start = engine.Stream.Position();
    const auto& all = engine.Stream.Bytes();
    TByteStream body(std::vector<uint8_t>(all.begin() + static_cast<std::ptrdiff_t>(start),
                                          all.begin() + static_cast<std::ptrdiff_t>(start + bodySize)));
    TBitsEngine bodyEngine(body);
    tag.BodySize = bodySize;
    tag.ReadFromStream(bodyEngine);
    engine.Stream.Seek(start + bodySize);
}
