/*
 * Keeps a metafile as its raw bytes and derives format and size from them whenever they are set.
 * The stream therefore carries just a length and the bytes, and reading a non-empty block goes
 * through SetMetafileBytes to derive the rest again.
 */
#include "core/graphics/Metafile.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>

#include "core/graphics/MetafileRenderer.h"
#include "platform/BinaryStream.h"

namespace {

// Starts at the highest byte, so 2C 01 00 00 gives 300. The caller ensures that four bytes exist
// at the offset.
int32_t LittleInt32(const std::vector<uint8_t>& b, size_t at)
{
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | b[at + static_cast<size_t>(i)];
    return static_cast<int32_t>(v);
}

} // namespace

void SetMetafileBytes(TMetafile& metafile, std::vector<uint8_t> bytes)
{
    metafile.Bytes = std::move(bytes);
    metafile.Width = 0;
    metafile.Height = 0;
    metafile.Format = TMetafileFormat::Unknown;
    // Bound after the move, since the parameter no longer holds the data.
    const std::vector<uint8_t>& b = metafile.Bytes;
    // Enhanced metafile: the header record (type 1) carries " EMF" at byte 40
    // and its inclusive bounds in device pixels at bytes 8..23.
    if (b.size() >= 44 && LittleInt32(b, 0) == 1 && std::memcmp(&b[40], " EMF", 4) == 0) {
        metafile.Format = TMetafileFormat::Emf;
        // Inclusive bounds need the + 1: 0 to 99 is 100 wide. 64 bits keep extreme bounds from
        // overflowing; a size that is not positive or exceeds int32 stays 0 x 0 while the format
        // remains Emf.
        const int64_t w = int64_t(LittleInt32(b, 16)) - LittleInt32(b, 8) + 1;
        const int64_t h = int64_t(LittleInt32(b, 20)) - LittleInt32(b, 12) + 1;
        if (w > 0 && h > 0 && w <= INT32_MAX && h <= INT32_MAX) {
            metafile.Width = static_cast<int32_t>(w);
            metafile.Height = static_cast<int32_t>(h);
        }
        return;
    }
    // Only the first 4096 bytes are searched for the tag; empty or unrecognised data stays Unknown
    // with size 0.
    const std::string head(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(std::min<size_t>(b.size(), 4096)));
    if (head.find("<svg") != std::string::npos) {
        metafile.Format = TMetafileFormat::Svg;
        const QSize size = SvgDefaultSize(MetafileToSvg(metafile));
        if (size.width() > 0 && size.height() > 0) {
            metafile.Width = size.width();
            metafile.Height = size.height();
        }
    }
}

// Comparing bytes is enough, as the other fields SetMetafileBytes sets are derived from them.
bool SameMetafile(const TMetafile& a, const TMetafile& b) { return a.Bytes == b.Bytes; }

int64_t MetafileSize(const TMetafile& metafile) { return static_cast<int64_t>(metafile.Bytes.size()); }

void WriteMetafileToStream(BinaryStream& stream, const TMetafile& metafile)
{
    if (metafile.Bytes.size() > static_cast<size_t>(INT32_MAX))
        stream.Fail("metafile too large to store");
    stream.WriteInt32(static_cast<int32_t>(metafile.Bytes.size()));
    stream.WriteBytes(metafile.Bytes.data(), static_cast<int64_t>(metafile.Bytes.size()));
}

void ReadMetafileFromStream(BinaryStream& stream, TMetafile& metafile)
{
    const int32_t n = stream.ReadInt32();
    if (n == 0)
        return;   // an empty block leaves the picture as it was
    const QByteArray bytes = stream.ReadByteArray(n);   // refuses a length past the end
    SetMetafileBytes(metafile, std::vector<uint8_t>(bytes.begin(), bytes.end()));
}
