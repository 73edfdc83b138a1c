// Every save on a full disk: it fails, says the system's reason with the
// file's name, leaves the file that was there as it was and no temporary file
// beside it. Small files matter most: they fit the write buffer, so the
// failure only shows when the buffer is flushed.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <functional>
#include <stdexcept>

#include "core/graphics/PictureFiles.h"
#include "core/graphics/RasterImage.h"
#include "platform/BinaryStream.h"
#include "platform/AviFileWriter.h"
#include "platform/FileWrite.h"
#include "platform/IniFile.h"
#include "tests/support/SmallDisk.h"

namespace {

constexpr const char* NoSpace = "No space left on device";

QByteArray Bytes(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList FilesBut(const QString& folder)
{
    QStringList files;
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
        if (!name.startsWith(".filler-"))
            files << name;
    return files;
}

TEST(FullDiskSaves, EverySaveSaysWhyAndKeepsTheOlderFile)
{
    TSmallDisk disk(1 << 20);
    REQUIRE_SMALL_DISK(disk);
    TRG picture;
    picture.Allocate(64, 64, rgkRGB);
    picture.Fill(TColor(0x123456));

    // Each save throws with its message naming the file; the bare atomic save
    // answers the reason alone, for its callers' messages. Left: the bytes
    // the disk still takes (some: the write stops short before it fails).
    const struct {
        const char* what;
        int64_t left;
        bool named;
        const char* name;
        std::function<std::string(const QString& path)> save;
    } saves[] = {
        {"small file, atomically", 0, false, "small.bin",
         [](const QString& path) { return platform::SaveFileAtomically(path, QByteArray(300, 's')); }},
        {"large file, atomically", 8192, false, "large.bin",
         [](const QString& path) { return platform::SaveFileAtomically(path, QByteArray(300000, 'l')); }},
        {"document stream", 0, true, "doc.OLA",
         [](const QString& path) {
             try {
                 BinaryStream(QByteArray(500, 'd'), path).SaveToFile(path);
             } catch (const std::exception& e) {
                 return std::string(e.what());
             }
             return std::string();
         }},
        {"settings file", 0, true, "set.INI",
         [](const QString& path) {
             try {
                 platform::IniFile ini(path.toStdString());
                 ini.WriteString("Section", "Key", "a new value");
                 ini.UpdateFile();
             } catch (const std::exception& e) {
                 return std::string(e.what());
             }
             return std::string();
         }},
        {"picture", 4096, true, "map.BMP",
         [&](const QString& path) {
             try {
                 SavePictureFile(picture, path);
             } catch (const std::exception& e) {
                 return std::string(e.what());
             }
             return std::string();
         }},
    };
    for (const auto& s : saves) {
        SCOPED_TRACE(s.what);
        const QString path = disk.FilePath(s.name);
        {
            QFile old(path);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("the older file");
        }
        disk.FillLeaving(s.left);
        const std::string message = s.save(path);
        disk.Unfill();
        EXPECT_NE(message.find(NoSpace), std::string::npos) << message;
        EXPECT_EQ(message.find(s.name) != std::string::npos, s.named) << message;
        EXPECT_EQ(Bytes(path), "the older file");
        EXPECT_EQ(FilesBut(disk.Path()), QStringList{s.name});
        QFile::remove(path);
    }
}

TEST(FullDiskSaves, AnAviFrameThatDoesNotFitSaysWhy)
{
    TSmallDisk disk(1 << 20);
    REQUIRE_SMALL_DISK(disk);
    TAviStreamSpec spec;
    spec.Width = 64;
    spec.Height = 64;
    auto writer = CreateAviFileWriter(disk.FilePath("film.AVI").toStdString(), spec);
    std::vector<uint32_t> pixels(64 * 64, 0xFF336699u);
    ASSERT_TRUE(writer->WriteFrame(reinterpret_cast<const uint8_t*>(pixels.data()), 64 * 4));
    disk.FillLeaving(4096);
    bool written = true;
    for (int i = 0; i < 4 && written; ++i)
        written = writer->WriteFrame(reinterpret_cast<const uint8_t*>(pixels.data()), 64 * 4);
    EXPECT_FALSE(written);
    EXPECT_EQ(writer->Error(), NoSpace);
    EXPECT_FALSE(writer->Close());
    EXPECT_EQ(writer->Error(), NoSpace);
    writer.reset();

    // The frames are written while the next ones are drawn: a last frame that does
    // not fit is told by Close, never taken for a finished film.
    QFile::remove(disk.FilePath("film.AVI"));
    disk.FillLeaving(4096);
    auto last = CreateAviFileWriter(disk.FilePath("last.AVI").toStdString(), spec);
    last->WriteFrame(reinterpret_cast<const uint8_t*>(pixels.data()), 64 * 4);
    EXPECT_FALSE(last->Close());
    EXPECT_EQ(last->Error(), NoSpace);
}

} // namespace
