#pragma once
// A vector picture of a symbol or picture style, kept as the verbatim bytes of
// its file so that stream forms, sizes and comparisons stay exact. Drawing it is
// the renderer's business; here it is only held, compared and streamed.
#include <cstdint>
#include <vector>

class BinaryStream;

enum class TMetafileFormat : uint8_t { Unknown, Emf, Svg };

struct TMetafile {
    std::vector<uint8_t> Bytes;
    int32_t Width = 0;    // pixels, when the format tells them
    int32_t Height = 0;
    TMetafileFormat Format = TMetafileFormat::Unknown;
};

// Takes the bytes and reads the format and the size: an enhanced metafile's
// from its header, an SVG document's from its width and height (or view box).
void SetMetafileBytes(TMetafile& metafile, std::vector<uint8_t> bytes);
bool SameMetafile(const TMetafile& a, const TMetafile& b);
// The stored size in bytes.
int64_t MetafileSize(const TMetafile& metafile);

// Stream form: int32 byte count, then the bytes. Reading refuses a count that
// is negative or larger than what the stream still holds; a count of 0 leaves
// the metafile as it was.
void WriteMetafileToStream(BinaryStream& stream, const TMetafile& metafile);
void ReadMetafileFromStream(BinaryStream& stream, TMetafile& metafile);
