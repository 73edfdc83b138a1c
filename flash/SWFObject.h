#pragma once
// The roots of everything a SWF movie writes. TBasedSWFObject is any object
// that writes itself into the movie body; TSWFObject is one tag: it owns the tag
// header (code and body length) and writes header plus body, the body being
// supplied by the subclass through WriteTagBody.
//
// Tag header: one little-endian word TagID * 64 + length when the body is
// shorter than 63 bytes, else TagID * 64 + 63 followed by the length as a
// double word; codes 20, 36 and 60 always take the long form. Codes 0 (End) and
// 1 (ShowFrame) are the bare header word.
//
// Reading: ReadTagHeader refuses a header whose length runs past the data;
// ReadTagBody hands the tag's ReadFromStream an engine over exactly the body
// bytes, so a body reader can never run into the next tag, and the outer
// stream continues after the body whatever the reader consumed.
#include <cstdint>
#include <memory>

#include "flash/BitsEngine.h"

class TBasedSWFObject {
public:
    virtual ~TBasedSWFObject() = default;
    // Copies the state of a source of the same class.
    virtual void Assign(const TBasedSWFObject& source) = 0;
    // 0 for SWF tags, 1 for the movie builder's own objects.
    virtual uint8_t LibraryLevel() const = 0;
    // The lowest SWF version that can hold the object as written.
    virtual uint8_t MinVersion() const { return 1; }
    virtual void WriteToStream(TBitsEngine& engine) = 0;
};

class TSWFObject : public TBasedSWFObject {
public:
    explicit TSWFObject(uint16_t tagID = 0) : TagID(tagID) {}

    uint32_t BodySize = 0; // as last written or read
    uint16_t TagID = 0;

    void Assign(const TBasedSWFObject& source) override;
    uint8_t LibraryLevel() const override { return 0; }
    // The tag with its header. A code above 1023 raises RangeError and nothing
    // reaches the movie stream.
    void WriteToStream(TBitsEngine& engine) override;
    // Reads the body; BodySize is set. The engine holds exactly the body.
    virtual void ReadFromStream(TBitsEngine& engine) {}
    virtual void WriteTagBody(TBitsEngine& engine) {}

protected:
    // The source as this class, for Assign; a source of another class raises
    // std::invalid_argument.
    template <typename T>
    static const T& SourceAs(const TBasedSWFObject& source)
    {
        const T* p = dynamic_cast<const T*>(&source);
        if (!p)
            throw std::invalid_argument("Assign from an object of another class");
        return *p;
    }
};

// Whether a tag code always takes the long header.
bool AlwaysLongTagHeader(uint16_t tagID);

struct TSWFTagHeader {
    uint16_t TagID = 0;
    uint32_t BodySize = 0;
    uint32_t HeaderSize = 0; // 2 or 6
};

// Reads a tag header at the stream's position; a body that runs past the end of
// the data raises TSWFFormatError.
TSWFTagHeader ReadTagHeader(TBitsEngine& engine);
// Reads the body of bodySize bytes that follows into tag (see the head of this file).
void ReadTagBody(TBitsEngine& engine, TSWFObject& tag, uint32_t bodySize);
