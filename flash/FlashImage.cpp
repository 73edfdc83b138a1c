/*
 * Turns a picture into one bitmap character of the movie, taking either JPEG bytes or pixels held
 * by the BMP reader. The loaders set the size, the format fields and DataState; pixels stay in the
 * reader, with Data empty, until the first write packs and compresses them. A JPEG loaded by name
 * may stay on disk and is then read again at write time, so the file has to exist until then.
 * WriteToStream fills the tag header from the fields and hands the tag a callback to WriteData, so
 * those fields must be settled before it is called.
 */
#include "flash/FlashImage.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>

#include <zlib.h>

#include "base/RangeError.h"
#include "flash/DataTags.h"
#include "flash/JpegFiles.h"

std::function<bool(TFlashImage&, const std::string&)> TFlashImage::OtherFormatHandler;

namespace {

// compressBound gives the worst-case size, so one compress2 call is enough; it overwrites size
// with the length really used, to which the buffer is then cut.
std::vector<uint8_t> ZlibCompress(const std::vector<uint8_t>& in)
{
    uLongf size = compressBound(static_cast<uLong>(in.size()));
    std::vector<uint8_t> out(size);
    if (compress2(out.data(), &size, in.data(), static_cast<uLong>(in.size()), Z_DEFAULT_COMPRESSION) != Z_OK)
        throw std::runtime_error("zlib: compressing the bitmap failed");
    out.resize(size);
    return out;
}

std::vector<uint8_t> ReadWholeFile(const std::string& fileName)
{
    std::ifstream f(fileName, std::ios::binary);
    if (!f)
        throw std::runtime_error("cannot open the picture \"" + fileName + "\"");
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

// Picture sizes are 16-bit fields. Without the check a width of 65536 would be stored as 0.
uint16_t Size16(int32_t v, const char* what)
{
    if (v < 0 || v > 65535)
        throw RangeError(std::string("range check error: picture ") + what + " " + std::to_string(v) +
                         " outside 0..65535");
    return static_cast<uint16_t>(v);
}

} // namespace

TFlashImage::TFlashImage(TFlashMovie* movie, const std::string& fileName) : TFlashIDObject(movie)
{
    if (!fileName.empty())
        LoadFromFile(fileName);
}

// Created on first use, so a picture that only carries JPEG bytes needs no reader.
TBMPReader& TFlashImage::GetReader()
{
    if (!reader_)
        reader_ = std::make_unique<TBMPReader>();
    return *reader_;
}

// The reader must be loaded first, because MakeLosslessFormat takes size and depth from it.
void TFlashImage::LoadFromBMPStream(std::span<const uint8_t> file)
{
    GetReader().LoadFromStream(file);
    MakeLosslessFormat();
    IsJPEG = false;
}

void TFlashImage::LoadFromHandle(const TFlashBitmap& bitmap)
{
    GetReader().LoadFromHandle(bitmap);
    MakeLosslessFormat();
    IsJPEG = false;
}

void TFlashImage::LoadDataFromStream(std::span<const uint8_t> data, bool isJPEG, int32_t height, int32_t width)
{
    LoadData(data, isJPEG, false, 0, lfNone, height, width);
}

// Takes data that is ready to write. Both sizes are checked before any field changes, so a refused
// size leaves the object as it was. The span must not point into this object's own Data, which is
// cleared before the copy.
void TFlashImage::LoadData(std::span<const uint8_t> data, bool isJPEG, bool hasAlpha, int32_t colorCount,
                           uint8_t format, int32_t height, int32_t width)
{
    const uint16_t w = Size16(width, "width"), h = Size16(height, "height");
    Data.clear();
    IsJPEG = isJPEG;
    Width = w;
    Height = h;
    // The lossless fields mean nothing for a JPEG and keep their values.
    if (!isJPEG) {
        RowWidth = w;
        LosslessFormat = format;
        HasAlpha = hasAlpha;
        ColorCount = colorCount;
    }
    Data.assign(data.begin(), data.end());
    DataState = dsMemory;
}

void TFlashImage::ConvertJPEG(std::span<const uint8_t> bytes)
{
    int32_t w = 0, h = 0;
    // Converted into a local first: if the conversion throws, Data still holds the earlier bytes.
    std::vector<uint8_t> converted = JPEGToBaseline(bytes, w, h);
    Data = std::move(converted);
    Width = Size16(w, "width");
    Height = Size16(h, "height");
    DataState = dsConverted;
}

void TFlashImage::LoadFromFile(const std::string& fileName)
{
    FileName = fileName;
    // The movie's hook comes first; when it answers true, it has supplied the picture and nothing
    // is read here.
    if (Owner && Owner->OnImageLoad && Owner->OnImageLoad(*this, fileName))
        return;
    const size_t dot = fileName.find_last_of('.');
    const size_t slash = fileName.find_last_of("/\\");
    // A dot before the last slash belongs to a folder: "a.b/pic" has no extension, "a/pic.Jpg" has
    // "Jpg".
    std::string ext = dot == std::string::npos || (slash != std::string::npos && dot < slash) ? std::string()
                                                                                                : fileName.substr(dot + 1);
    // The parameter is unsigned char because toupper is undefined for negative values, which a
    // plain char above 127 may be.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::toupper(c); });
    if (ext == "JPG" || ext == "JPEG") {
        IsJPEG = true;
        int32_t w = -1, h = -1;
        const std::vector<uint8_t> bytes = ReadWholeFile(fileName);
        const bool found = ReadJPEGSize(bytes, w, h);
        if (found) {
            Width = Size16(w, "width");
            Height = Size16(h, "height");
        }
        // Only the file name and the state are kept here; WriteData or GetDataStream reads the
        // bytes later. Otherwise the bytes are converted, which also supplies the size.
        if (!ConvertProgressive || found) {
            Data.clear();
            DataState = dsJPEGFile;
            return;
        }
        ConvertJPEG(bytes);
    } else if (ext == "BMP") {
        GetReader().LoadFromFile(fileName);
        MakeLosslessFormat();
        IsJPEG = false;
    } else if (!(OtherFormatHandler && OtherFormatHandler(*this, ext))) {
        throw std::runtime_error("Image format \"" + ext + "\" not supported!");
    }
}

void TFlashImage::SetConvertProgressive(bool value)
{
    ConvertProgressive = value;
    // Switching it on acts at once on a JPEG that came from a file. The file is read anew, so a
    // converted result replaces what GetDataStream had handed out. Switching it off converts
    // nothing back.
    if (value && IsJPEG && (DataState == dsJPEGFile || DataState == dsJPEGFileOpen)) {
        const std::vector<uint8_t> bytes = ReadWholeFile(FileName);
        if (IsProgressiveJPEG(bytes))
            ConvertJPEG(bytes);
    }
}

void TFlashImage::MakeLosslessFormat()
{
    TBMPReader& r = GetReader();
    Width = Size16(r.Width, "width");
    Height = Size16(r.RowCount, "height");
    switch (r.BitCount) {
    case 1: case 4: case 8:
        LosslessFormat = lfColorMapped;
        ColorCount = r.CountColors();
        // Rows of one-byte pixels are padded to a multiple of four: width 5 gives (5 + 3) & ~3 =
        // 8. A width of 65533 would give 65536 and is refused.
        RowWidth = Size16((Width + 3) & ~3, "row width");
        break;
    case 16:
        LosslessFormat = lf15Bit;
        // Two-byte pixels need an even count to fill four bytes: width 5 gives 6. RowWidth counts
        // pixels here.
        RowWidth = Size16((Width + 1) & ~1, "row width");
        break;
    case 24:
        LosslessFormat = lf24Bit;
        RowWidth = Width;
        break;
    case 32:
        LosslessFormat = lfAlpha32;
        RowWidth = Width;
        HasAlpha = true;
        break;
    default:
        LosslessFormat = lfNone;
        ColorCount = 0;
        break;
    }
    // Empty Data makes the next WriteData build the bytes from the new pixels.
    Data.clear();
    DataState = dsLossless;
}

std::vector<uint8_t> TFlashImage::LosslessBytes()
{
    if (LosslessFormat == lfNone)
        MakeLosslessFormat();
    TBMPReader& r = GetReader();
    std::vector<uint8_t> out;
    const int32_t w = Width, h = Height;
    switch (LosslessFormat) {
    case lfAlpha32:
        out.reserve(size_t(w) * h * 4);
        for (int32_t y = 0; y < h; ++y) {
            const uint8_t* row = r.Row(r.TopRow(y));
            for (int32_t x = 0; x < w; ++x) {
                // The pixel is stored blue, green, red, alpha and written in reverse: 10 20 30 FF
                // becomes FF 30 20 10. With alpha 0 the colour is zeroed too, as premultiplied
                // pixels require.
                const uint8_t* p = row + 4 * x;
                if (p[3] == 0)
                    out.insert(out.end(), {0, 0, 0, 0});
                else
                    out.insert(out.end(), {p[3], p[2], p[1], p[0]});
            }
        }
        break;
    case lfColorMapped: {
        // The table comes before the rows, three bytes an entry, or four with alpha, which the
        // reader keeps in Reserved.
        for (int32_t i = 0; i < ColorCount; ++i) {
            const TBMPColor& c = r.ColorTable[i];
            out.insert(out.end(), {c.Red, c.Green, c.Blue});
            if (HasAlpha)
                out.push_back(c.Reserved);
        }
        for (int32_t y = 0; y < h; ++y) {
            const uint8_t* row = r.Row(r.TopRow(y));
            for (int32_t x = 0; x < w; ++x) {
                // Each pixel becomes one byte, the leftmost taken from the highest bits: at 4 bits
                // 0xA3 gives 10, then 3; at 1 bit x = 10 reads byte 1 shifted right by 5.
                switch (r.BitCount) {
                case 8: out.push_back(row[x]); break;
                case 4: out.push_back(static_cast<uint8_t>(x % 2 == 0 ? row[x / 2] >> 4 : row[x / 2] & 0x0F)); break;
                default: out.push_back(static_cast<uint8_t>((row[x / 8] >> (7 - x % 8)) & 1)); break;
                }
            }
            out.insert(out.end(), size_t(RowWidth - w), 0);
        }
        break;
    }
    case lf15Bit:
        // The two bytes of a pixel are swapped, from low byte first to high byte first: 00 7C
        // becomes 7C 00. Padding is two bytes for each missing pixel.
        for (int32_t y = 0; y < h; ++y) {
            const uint8_t* row = r.Row(r.TopRow(y));
            for (int32_t x = 0; x < w; ++x)
                out.insert(out.end(), {row[2 * x + 1], row[2 * x]});
            out.insert(out.end(), size_t(RowWidth - w) * 2, 0);
        }
        break;
    case lf24Bit:
        out.reserve(size_t(w) * h * 4);
        for (int32_t y = 0; y < h; ++y) {
            const uint8_t* row = r.Row(r.TopRow(y));
            for (int32_t x = 0; x < w; ++x)
                out.insert(out.end(), {255, row[3 * x + 2], row[3 * x + 1], row[3 * x]});
        }
        break;
    default: break;
    }
    return out;
}

void TFlashImage::MakeLosslessData()
{
    Data = ZlibCompress(LosslessBytes());
    DataState = dsLossless;
}

std::vector<uint8_t>& TFlashImage::GetDataStream()
{
    // Once the bytes are in memory the state changes, so WriteData writes this buffer, with the
    // caller's edits, and not the file.
    if (DataState == dsJPEGFile) {
        Data = ReadWholeFile(FileName);
        DataState = dsJPEGFileOpen;
    } else if (DataState == dsNone) {
        DataState = dsMemory;
    }
    return Data;
}

void TFlashImage::Assign(const TBasedSWFObject& source)
{
    TFlashIDObject::Assign(source);
    // A source of another class raises std::bad_cast.
    const auto& s = dynamic_cast<const TFlashImage&>(source);
    AlphaData = s.AlphaData;
    IsJPEG = s.IsJPEG;
    ColorCount = s.ColorCount;
    ConvertProgressive = s.ConvertProgressive;
    Data = s.Data;
    // A copy of an opened JPEG file goes back to the unread state and drops the bytes; it will
    // read the file itself.
    DataState = s.DataState == dsJPEGFileOpen ? uint8_t(dsJPEGFile) : s.DataState;
    if (DataState == dsJPEGFile)
        Data.clear();
    FileName = s.FileName;
    HasAlpha = s.HasAlpha;
    Height = s.Height;
    RowWidth = s.RowWidth;
    Width = s.Width;
    LosslessFormat = s.LosslessFormat;
    // The copy needs its own reader, since the source's pixels may not have been packed into Data
    // yet.
    if (s.reader_)
        reader_ = std::make_unique<TBMPReader>(*s.reader_);
}

void TFlashImage::WriteData(TBitsEngine& e)
{
    if (IsJPEG) {
        // Movies before version 8 may lead the data with an empty JPEG stream (FF D9
        // FF D8), which later players refuse.
        static const uint8_t kPrefix[4] = {0xFF, 0xD9, 0xFF, 0xD8};
        if (!Owner || Owner->Version < 8)
            e.WriteBytes(kPrefix, 4);
        if (DataState == dsJPEGFile) {
            const std::vector<uint8_t> bytes = ReadWholeFile(FileName);
            e.WriteBytes(bytes.data(), bytes.size());
        } else {
            e.WriteBytes(Data.data(), Data.size());
        }
        return;
    }
    // Packed on the first write only; later writes reuse Data.
    if (Data.empty())
        MakeLosslessData();
    e.WriteBytes(Data.data(), Data.size());
}

void TFlashImage::WriteToStream(TBitsEngine& e)
{
    if (IsJPEG) {
        if (!AlphaData.empty()) {
            TSWFDefineBitsJPEG3 tag;
            tag.CharacterId = GetCharacterId();
            tag.OnDataWrite = [this](TSWFDataObject&, TBitsEngine& be) { WriteData(be); };
            tag.AlphaData = ZlibCompress(AlphaData);
            tag.WriteToStream(e);
        } else {
            TSWFDefineBitsJPEG2 tag;
            tag.CharacterId = GetCharacterId();
            tag.OnDataWrite = [this](TSWFDataObject&, TBitsEngine& be) { WriteData(be); };
            tag.WriteToStream(e);
        }
        return;
    }
    std::unique_ptr<TSWFDefineBitsLossless> tag =
        HasAlpha ? std::make_unique<TSWFDefineBitsLossless2>() : std::make_unique<TSWFDefineBitsLossless>();
    tag->CharacterId = GetCharacterId();
    // The 32-bit format has its own number only inside this class; in the tag it is format 5, and
    // the Lossless2 tag tells that alpha is present.
    tag->BitmapFormat = LosslessFormat == lfAlpha32 ? uint8_t(5) : LosslessFormat;
    tag->BitmapWidth = Width;
    tag->BitmapHeight = Height;
    if (LosslessFormat == lfColorMapped) {
        // The tag stores the count less one, so that 256 fits a byte as 255. A count of 0 would
        // wrap to the same 255.
        if (ColorCount < 1 || ColorCount > 256)
            throw RangeError("range check error: a colour-mapped picture needs 1 to 256 colours");
        tag->BitmapColorTableSize = static_cast<uint8_t>(ColorCount - 1);
    }
    tag->OnDataWrite = [this](TSWFDataObject&, TBitsEngine& be) { WriteData(be); };
    tag->WriteToStream(e);
}
