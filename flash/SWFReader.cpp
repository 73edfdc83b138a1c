/*
 * Turns a file image into a list of tag objects and carries codes without a class through
 * unchanged. ReadSWFTags loops over the image: it reads a header, has CreateSWFObjectByCode pick
 * the object, and fills that object through ReadTagBody. A null from the factory becomes a
 * TSWFUnknownTag, which keeps the raw bytes and writes them back as they were. The loop ends at
 * code 0, which does not join the list.
 */
#include "flash/SWFReader.h"

#include "flash/Actions.h"
#include "flash/ControlTags.h"
#include "flash/DataTags.h"
#include "flash/PlaceTags.h"
#include "flash/ShapeTags.h"

void TSWFUnknownTag::Assign(const TBasedSWFObject& source)
{
    TSWFObject::Assign(source);
    const auto& s = SourceAs<TSWFUnknownTag>(source);
    // The base Assign copies BodySize alone; the code has to be copied here because this one class
    // serves many codes.
    TagID = s.TagID;
    Body = s.Body;
}

void TSWFUnknownTag::WriteTagBody(TBitsEngine& engine) { engine.WriteBytes(Body.data(), Body.size()); }

void TSWFUnknownTag::ReadFromStream(TBitsEngine& engine)
{
    // The engine from ReadTagBody covers just this body, so what remains is its full length.
    Body.resize(engine.Stream.Remaining());
    engine.Stream.Read(Body.data(), Body.size());
}

std::unique_ptr<TSWFObject> CreateSWFObjectByCode(uint16_t code, uint8_t version)
{
    switch (code) {
    case 1: return std::make_unique<TSWFShowFrame>();
    case 2: return std::make_unique<TSWFDefineShape>();
    case 5: return std::make_unique<TSWFRemoveObject>();
    case 6: return std::make_unique<TSWFDefineBits>();
    case 9: return std::make_unique<TSWFSetBackgroundColor>();
    case 12: return std::make_unique<TSWFDoAction>();
    case 14: return std::make_unique<TSWFDefineSound>();
    case 18: return std::make_unique<TSWFSoundStreamHead>();
    case 20: return std::make_unique<TSWFDefineBitsLossless>();
    case 21: return std::make_unique<TSWFDefineBitsJPEG2>();
    // Code 22 shares the class of code 32. Setting TagID makes the object write itself back as 22.
    case 22: {
        auto s = std::make_unique<TSWFDefineShape3>();
        s->TagID = 22;
        s->HasAlpha = false;
        return s;
    }
    case 24: return std::make_unique<TSWFProtect>();
    case 26: {
        auto p = std::make_unique<TSWFPlaceObject2>();
        // Has to be in place before ReadTagBody calls the object's reader.
        p->SWFVersion = version;
        return p;
    }
    case 28: return std::make_unique<TSWFRemoveObject2>();
    case 32: return std::make_unique<TSWFDefineShape3>();
    case 35: return std::make_unique<TSWFDefineBitsJPEG3>();
    case 36: return std::make_unique<TSWFDefineBitsLossless2>();
    case 43: return std::make_unique<TSWFFrameLabel>();
    case 45: return std::make_unique<TSWFSoundStreamHead2>();
    case 61: return std::make_unique<TSWFVideoFrame>();
    case 69: return std::make_unique<TSWFFileAttributes>();
    case 70: {
        auto p = std::make_unique<TSWFPlaceObject3>();
        p->SWFVersion = version;
        return p;
    }
    case 77: return std::make_unique<TSWFMetadata>();
    case 83: return std::make_unique<TSWFDefineShape4>();
    default: return nullptr;
    }
}

std::vector<std::unique_ptr<TSWFObject>> ReadSWFTags(const TSWFFileImage& image)
{
    // HeaderSize counts from the start of the file, Uncompressed from offset 8: a HeaderSize of 21
    // puts the first tag at index 13.
    const size_t first = image.HeaderSize - 8;
    if (first > image.Uncompressed.size())
        throw TSWFFormatError("SWF header runs past the data");
    TByteStream stream(image.Uncompressed);
    stream.Seek(first);
    TBitsEngine engine(stream);
    std::vector<std::unique_ptr<TSWFObject>> tags;
    for (;;) {
        if (stream.Remaining() == 0)
            throw TSWFFormatError("SWF movie ends without its End tag");
        const TSWFTagHeader header = ReadTagHeader(engine);
        if (header.TagID == 0) {
            stream.Seek(stream.Position() + header.BodySize);
            break;
        }
        std::unique_ptr<TSWFObject> tag = CreateSWFObjectByCode(header.TagID, image.Version);
        if (!tag)
            tag = std::make_unique<TSWFUnknownTag>(header.TagID);
        ReadTagBody(engine, *tag, header.BodySize);
        tags.push_back(std::move(tag));
    }
    return tags;
}
