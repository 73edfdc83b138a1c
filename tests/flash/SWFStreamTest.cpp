// The file stream: header layout, FWS and CWS, atomic saving, and the reader
// of the file image.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include <zlib.h>

#include "SwfBytes.h"
#include "flash/ControlTags.h"
#include "flash/SWFStream.h"

namespace {

// A movie of a given body, written as it is.
class TFixedMovie : public TBasedSWFStream {
public:
    using TBasedSWFStream::TBasedSWFStream;
    // Adds nothing, so the body holds just what the test wrote into it.
    void MakeStream() override {}
};

Bytes Saved(TBasedSWFStream& movie)
{
    TByteStream out;
    movie.SaveToStream(out);
    return out.Bytes();
}

// The tags go straight into the body stream, so FrameCount has to be set by hand at the end. Calls
// append, so use it once per movie. Three frames make 13 bytes: 5 for the colour, 2 for each frame
// and 2 for the end tag.
void FillBody(TBasedSWFStream& movie, int frames)
{
    TBitsEngine e(movie.GetBodyStream());
    TSWFSetBackgroundColor bg;
    bg.Color.SetRGB({10, 20, 30});
    bg.WriteToStream(e);
    for (int i = 0; i < frames; ++i) {
        TSWFShowFrame show;
        show.WriteToStream(e);
    }
    TSWFObject end(0);
    end.WriteToStream(e);
    movie.FrameCount = static_cast<uint16_t>(frames);
}

TEST(SWFStream, HeaderOfA640By480Movie)
{
    TFixedMovie movie(0, 0, 640, 480, 12.0f, true);
    // Sizes come in as pixels and are kept in twips, 20 to a pixel.
    EXPECT_EQ(movie.FrameRect.Right, 12800);
    EXPECT_EQ(movie.FrameRect.Bottom, 9600);
    // 12800 needs 14 bits and a sign. 5 + 4 * 15 = 65 bits round up to 9 bytes; signature, version
    // and length add 8, rate and frame count 4.
    EXPECT_EQ(movie.GetHeaderSize(), 21u); // Nbits 15: a 9-byte RECT
    FillBody(movie, 3);
    const Bytes file = Saved(movie);
    ASSERT_EQ(file.size(), 21u + movie.GetBodyStream().Size());
    EXPECT_EQ(std::string(file.begin(), file.begin() + 3), "FWS");
    EXPECT_EQ(file[3], 5);
    const uint32_t length = file[4] | (file[5] << 8) | (file[6] << 16) | (file[7] << 24);
    EXPECT_EQ(length, file.size());
    // Frame rate 12.0 as 8.8 and the frame count, right after the RECT.
    EXPECT_EQ(file[17], 0x00);
    // 12.0 times 256 is 0x0C00, stored low byte first, so the whole part comes second.
    EXPECT_EQ(file[18], 0x0C);
    EXPECT_EQ(file[19], 3);
    EXPECT_EQ(file[20], 0);
    EXPECT_EQ(Bytes(file.begin() + 21, file.end()), movie.GetBodyStream().Bytes());
}

TEST(SWFStream, VersionRules)
{
    TFixedMovie movie;
    EXPECT_EQ(movie.Version, 5);
    movie.SetCompressed(true);
    EXPECT_EQ(movie.Version, 6);
    // Compression needs version 6, so a lower request is held at 6 while it is on. Once it is off,
    // 5 is accepted again.
    movie.SetVersion(5);
    EXPECT_EQ(movie.Version, 6);
    movie.SetVersion(7);
    EXPECT_EQ(movie.Version, 7);
    movie.SetCompressed(false);
    movie.SetVersion(5);
    EXPECT_EQ(movie.Version, 5);
    // An 8.8 rate has eight bits for the whole part, so 256 does not fit.
    EXPECT_THROW(movie.SetFPS(256.0f), RangeError);
}

TEST(SWFStream, CompressedBodyInflatesToTheUncompressedBytes)
{
    TFixedMovie plain(0, 0, 550, 400, 29.97f, true);
    plain.SetVersion(7);
    FillBody(plain, 40);
    TFixedMovie packed(0, 0, 550, 400, 29.97f, true);
    // Both movies get the same version; otherwise compression would raise only this one to 6 and
    // the header bytes would differ.
    packed.SetVersion(7);
    FillBody(packed, 40);
    packed.SetCompressed(true);

    const Bytes fws = Saved(plain);
    const Bytes cws = Saved(packed);
    EXPECT_EQ(std::string(cws.begin(), cws.begin() + 3), "CWS");
    // The length field counts the uncompressed file in both forms, so version and length must
    // match.
    EXPECT_EQ(Bytes(cws.begin() + 3, cws.begin() + 8), Bytes(fws.begin() + 3, fws.begin() + 8));
    // The first 8 bytes stay uncompressed. The zlib stream starts after them and holds the RECT,
    // rate, frame count and tags.
    std::vector<uint8_t> inflated(fws.size() - 8);
    uLongf size = inflated.size();
    ASSERT_EQ(uncompress(inflated.data(), &size, cws.data() + 8, cws.size() - 8), Z_OK);
    ASSERT_EQ(size, fws.size() - 8);
    EXPECT_EQ(inflated, Bytes(fws.begin() + 8, fws.end()));

    const TSWFFileImage image = ReadSWFFileImage(cws);
    EXPECT_EQ(image.Version, 7);
    EXPECT_EQ(image.FrameCount, 40);
    // 29.97 * 256 = 7672.32, kept as 7672, which is 0x1DF8.
    EXPECT_EQ(image.FrameRateWord, 0x1DF8);
    EXPECT_EQ(image.FrameRect.XMax, 11000);
    EXPECT_EQ(image.HeaderSize, 21u);
    EXPECT_EQ(image.Uncompressed, Bytes(fws.begin() + 8, fws.end()));
}

TEST(SWFStream, ProgressWhileCompressingALargeBody)
{
    TFixedMovie movie(0, 0, 10, 10, 1.0f, true);
    // Incompressible bytes, so that the compressor fills several 64 KB blocks.
    TByteStream& body = movie.GetBodyStream();
    uint32_t x = 12345;
    for (int i = 0; i < 300000; ++i) {
        x = x * 1103515245u + 12345u;
        // The top byte is taken because the low bits of such a generator repeat in short cycles
        // and would compress.
        body.WriteByte(static_cast<uint8_t>(x >> 24));
    }
    movie.SetCompressed(true);
    std::vector<int> seen;
    movie.OnProgress = [&](uint8_t percent, uint8_t kind) {
        EXPECT_EQ(kind, 2);
        seen.push_back(percent);
    };
    const Bytes file = Saved(movie);
    // Has to stop the test on failure, since back() below needs a filled vector.
    ASSERT_GE(seen.size(), 3u);
    for (size_t i = 1; i < seen.size(); ++i)
        EXPECT_GE(seen[i], seen[i - 1]);
    EXPECT_LE(seen.back(), 100);
    EXPECT_EQ(ReadSWFFileImage(file).Uncompressed.size() + 8, movie.FileLength);
}

TEST(SWFStream, SaveReplacesTheFileWholeAndLeavesItAloneOnFailure)
{
    // The process id keeps runs going on at the same time out of each other's folder.
    const auto dir = std::filesystem::temp_directory_path() / ("swfstream-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "movie.swf").string();
    {
        // The inner block closes this stream, so the 5000 bytes are written out before the save.
        // The new movie takes only 28.
        std::ofstream old(path, std::ios::binary);
        old << std::string(5000, 'x');
    }
    TFixedMovie movie(0, 0, 100, 100, 12.0f, true);
    FillBody(movie, 1);
    movie.SaveToFile(path);
    std::ifstream in(path, std::ios::binary);
    const Bytes got((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(got, Saved(movie)); // no trailing bytes of the longer old file
    size_t entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir))
        ++entries;
    EXPECT_EQ(entries, 1u); // no temporary file left behind

    // A folder that does not exist: an error naming the file.
    try {
        // A try block instead of EXPECT_THROW, because the message text is checked as well.
        movie.SaveToFile((dir / "missing" / "movie.swf").string());
        ADD_FAILURE() << "saving into a missing folder succeeded";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("movie.swf"), std::string::npos) << e.what();
    }
    std::filesystem::remove_all(dir);
}

TEST(SWFStream, FileReaderRefusesDamagedFiles)
{
    TFixedMovie movie(0, 0, 100, 100, 12.0f, true);
    FillBody(movie, 2);
    const Bytes fws = Saved(movie);
    movie.SetCompressed(true);
    const Bytes cws = Saved(movie);
    // Shows that the unaltered files are accepted, so a refusal below comes from the change made
    // to that case.
    ASSERT_NO_THROW(ReadSWFFileImage(fws));
    ASSERT_NO_THROW(ReadSWFFileImage(cws));

    struct Case {
        const char* Name;
        Bytes File;
    };
    Bytes longer = fws;
    longer.push_back(0);
    Bytes lying = cws;
    // The length is 30, so its low byte can go up or down by one without a carry.
    lying[4] += 1; // says one byte more than the stream inflates to
    Bytes shorter = cws;
    shorter[4] -= 1;
    Bytes huge = cws; // claims 2 GB: refused without allocating them
    huge[4] = huge[5] = huge[6] = 0xFF;
    huge[7] = 0x7F;
    Bytes notSwf = fws;
    notSwf[0] = 'X';
    const Case cases[] = {
        {"truncated FWS", Bytes(fws.begin(), fws.end() - 1)},
        {"FWS with a byte too many", longer},
        {"truncated CWS", Bytes(cws.begin(), cws.end() - 5)},
        {"CWS longer than it says", lying},
        {"CWS shorter than it says", shorter},
        {"CWS claiming 2 GB", huge},
        {"header only", Bytes(fws.begin(), fws.begin() + 5)},
        {"not a SWF", notSwf},
        {"FWS cut inside its RECT", [&] {
             Bytes b(fws.begin(), fws.begin() + 10);
             // The length is set to the cut size, so that a length mismatch cannot be the reason
             // for the refusal. Eight bytes precede the RECT, which leaves 2 of its 7.
             b[4] = 10;
             b[5] = b[6] = b[7] = 0;
             return b;
         }()},
    };
    for (const auto& c : cases)
        EXPECT_THROW(ReadSWFFileImage(c.File), TSWFFormatError) << c.Name;
}

} // namespace
