#pragma once
// Reading a whole movie back into tag objects: the tags of a file image
// (flash/SWFStream.h, ReadSWFFileImage) up to the End tag, each read through its
// class's reader, so that a movie can be inspected and written again. Codes
// without a class here are kept as TSWFUnknownTag with their body bytes.
//
// Everything from the file is checked: a tag whose length runs past the data, a
// body that its reader cannot make sense of, a missing End tag raise
// TSWFFormatError (RangeError for values outside their fields).
#include <cstdint>
#include <memory>
#include <vector>

#include "flash/SWFObject.h"
#include "flash/SWFStream.h"

// A tag of a code the model has no class for; its body is kept as it is.
class TSWFUnknownTag : public TSWFObject {
public:
    explicit TSWFUnknownTag(uint16_t tagID) : TSWFObject(tagID) {}
    std::vector<uint8_t> Body;
    void Assign(const TBasedSWFObject& source) override;
    void WriteTagBody(TBitsEngine& engine) override;
    void ReadFromStream(TBitsEngine& engine) override;
};

// A new tag object of the class for code; null for a code without one. version
// is the movie's version (placements read their clip-event flags by it).
std::unique_ptr<TSWFObject> CreateSWFObjectByCode(uint16_t code, uint8_t version);

// The tags of the image in file order, without the End tag.
std::vector<std::unique_ptr<TSWFObject>> ReadSWFTags(const TSWFFileImage& image);
