#pragma once
// TFlashImage, the bitmap character of the movie builder: JPEG data, or pixels
// read by TBMPReader from which the lossless pixel data of the movie is built
// (once, on the first write, and kept zlib-compressed). Written as
// DefineBitsLossless (20), DefineBitsLossless2 (36, with alpha),
// DefineBitsJPEG2 (21) or DefineBitsJPEG3 (35, with alpha data).
//
// Lossless formats by pixel depth: 1, 4 and 8 bits colour-mapped (3) with only
// the colours in use; 16 bits 15-bit pixels (4); 24 bits (5); 32 bits with
// alpha (1, written as 5 with the alpha as it is: callers store premultiplied
// pixels).
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "flash/FlashObjects.h"
#include "flash/ImageReader.h"

class TFlashImage : public TFlashIDObject {
public:
    enum : uint8_t { dsNone = 0, dsMemory = 1, dsLossless = 2, dsJPEGFile = 3, dsConverted = 4, dsJPEGFileOpen = 5 };
    enum : uint8_t { lfNone = 0, lfAlpha32 = 1, lfColorMapped = 3, lf15Bit = 4, lf24Bit = 5 };

    // With a file name the file is loaded (LoadFromFile).
    explicit TFlashImage(TFlashMovie* movie, const std::string& fileName = {});

    std::vector<uint8_t> AlphaData; // alpha values of a JPEG (DefineBitsJPEG3), uncompressed
    bool IsJPEG = false;
    int32_t ColorCount = 0;
    bool ConvertProgressive = true;
    std::vector<uint8_t> Data; // JPEG bytes, or the compressed lossless data
    uint8_t DataState = dsNone;
    std::string FileName;
    bool HasAlpha = false;
    uint16_t Height = 0, RowWidth = 0, Width = 0;
    uint8_t LosslessFormat = lfNone;

    // Another extension than JPG, JPEG and BMP: a handler may load it and answer
    // true; without one (or when it answers false) the format is refused.
    static std::function<bool(TFlashImage& image, const std::string& extension)> OtherFormatHandler;

    TBMPReader& GetReader();
    void LoadFromBMPStream(std::span<const uint8_t> file);
    void LoadFromHandle(const TFlashBitmap& bitmap);
    void LoadDataFromStream(std::span<const uint8_t> data, bool isJPEG, int32_t height, int32_t width);
    // Ready data: JPEG bytes, or compressed lossless data of the format.
    void LoadData(std::span<const uint8_t> data, bool isJPEG, bool hasAlpha, int32_t colorCount, uint8_t format,
                  int32_t height, int32_t width);
    void LoadFromFile(const std::string& fileName);
    void SetConvertProgressive(bool value);
    void MakeLosslessFormat();
    void MakeLosslessData();
    // The uncompressed lossless bytes (colour table and rows) MakeLosslessData compresses.
    std::vector<uint8_t> LosslessBytes();

    uint16_t GetWidth() const { return Width; }
    uint16_t GetHeight() const { return Height; }
    std::vector<uint8_t>& GetDataStream();
    std::vector<uint8_t>& GetAlphaData() { return AlphaData; }

    void Assign(const TBasedSWFObject& source) override;
    uint8_t MinVersion() const override { return HasAlpha ? 3 : 2; }
    void WriteToStream(TBitsEngine& engine) override;

private:
    void WriteData(TBitsEngine& engine);
    void ConvertJPEG(std::span<const uint8_t> bytes);
    std::unique_ptr<TBMPReader> reader_;
};
