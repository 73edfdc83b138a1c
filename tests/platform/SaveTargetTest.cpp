// Saves through symbolic links and onto things that are not files: every
// saver keeps a link to a file as a link, and refuses a device, a pipe or a
// folder instead of replacing it.
#include "core/geodata/GeoFileIO.h"
#include "core/graphics/PictureCodec.h"
#include "core/graphics/PictureFiles.h"
#include "core/graphics/RasterImage.h"
#include "platform/BinaryStream.h"
#include "platform/IniFile.h"
#include "platform/SaveTarget.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace {

// Saving is split in two so that a test can create the target between preparing the saver and
// running it.
struct Saver {
    const char* name;
    // Prepares a saver for the path before anything is there (the INI file
    // reads its file when made), and returns the save.
    std::function<std::function<void()>(const QString&)> make;
};

const Saver kSavers[] = {
    {"picture",
     [](const QString& path) {
         return [path] {
             TRG r;
             r.Allocate(3, 2, rgkRGB);
             SavePictureFile(r, path);
         };
     }},
    {"stream", [](const QString& path) { return [path] { BinaryStream(QByteArray("data")).SaveToFile(path); }; }},
    {"settings",
     [](const QString& path) {
         // Shared ownership keeps the settings object alive inside the returned function, which
         // std::function also requires to be copyable.
         auto ini = std::make_shared<platform::IniFile>(path.toStdString());
         ini->WriteString("Section", "Key", "value");
         return [ini] { ini->UpdateFile(); };
     }},
    {"geodata", [](const QString& path) { return [path] { geofile::WriteFile(path.toStdString(), "bytes"); }; }},
};

// The kind of thing at the path, links followed.
mode_t KindAt(const QString& path)
{
    struct stat st {};
    // Only the type bits are kept, so a change of permissions does not count as another kind. Zero
    // means that nothing is there or that a link leads nowhere.
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? (st.st_mode & S_IFMT) : 0;
}

} // namespace

TEST(SaveTarget, ASaveThroughALinkToAFileKeepsTheLinkAndWritesItsTarget)
{
    for (const Saver& saver : kSavers) {
        QTemporaryDir dir;
        const QString target = dir.filePath("real.png"), link = dir.filePath("link.png");
        // Made while neither the link nor its target exists, so the settings saver begins without
        // any old content.
        auto save = saver.make(link);
        {
            // The scope closes the file, so "old" is on the disk before the save runs.
            QFile f(target);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("old");
        }
        ASSERT_TRUE(QFile::link(target, link));
        ASSERT_NO_THROW(save()) << saver.name;
        EXPECT_TRUE(QFileInfo(link).isSymLink()) << saver.name;
        EXPECT_EQ(QFileInfo(link).symLinkTarget(), target) << saver.name;
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // Together with the link check this shows that the new content went through the link. A
        // saver that renamed a finished file over the path would have replaced the link and left
        // "old" in the target.
        EXPECT_NE(f.readAll(), QByteArray("old")) << saver.name;
    }
}

TEST(SaveTarget, ASaveOntoADevicePipeOrFolderIsRefusedAndLeavesItInPlace)
{
    struct Target {
        const char* what;
        const char* reason;
        std::function<bool(const QString&)> make;
    };
    const Target targets[] = {
        {"folder", "a folder", [](const QString& p) { return ::mkdir(QFile::encodeName(p).constData(), 0755) == 0; }},
        {"pipe", "a pipe", [](const QString& p) { return ::mkfifo(QFile::encodeName(p).constData(), 0644) == 0; }},
        // A node of the null device of our own, so that a fault replaces nothing that matters.
        {"device", "a device",
         [](const QString& p) { return ::mknod(QFile::encodeName(p).constData(), S_IFCHR | 0644, makedev(1, 3)) == 0; }},
    };
    // Four savers, three kinds of target, each directly and through a link: 24 cases, each in a
    // fresh folder so that none sees the remains of another.
    for (const Saver& saver : kSavers)
        for (const Target& t : targets)
            for (bool throughLink : {false, true}) {
                QTemporaryDir dir;
                const QString thing = dir.filePath("thing.png");
                const QString path = throughLink ? dir.filePath("link.png") : thing;
                auto save = saver.make(path);
                if (!t.make(thing)) {
                    // Only the device may fail to be made; a folder or pipe that cannot be created
                    // is an error of the test itself.
                    ASSERT_STREQ(t.what, "device") << "cannot make a " << t.what;
                    continue;   // making device nodes needs root
                }
                if (throughLink)
                    ASSERT_TRUE(QFile::link(thing, path));
                const mode_t before = KindAt(thing);
                // This text contains none of the expected reasons, so a save that returns without
                // throwing fails the check below.
                std::string error = "no error";
                try {
                    // The refusal has to come from looking at the path. Opening a pipe for writing
                    // would wait for a reader, and here there is none.
                    save();
                } catch (const std::exception& e) {
                    error = e.what();
                }
                const std::string label = std::string(saver.name) + " onto " + t.what + (throughLink ? " through a link" : "");
                EXPECT_NE(error.find(t.reason), std::string::npos) << label << ": " << error;
                // A save through a link may name either the link or the thing behind it.
                EXPECT_TRUE(error.find("thing.png") != std::string::npos || error.find("link.png") != std::string::npos)
                    << label << ": the message names no file: " << error;
                EXPECT_EQ(KindAt(thing), before) << label;
                if (throughLink)
                    EXPECT_TRUE(QFileInfo(path).isSymLink()) << label;
            }
}

TEST(SaveTarget, ANewOrRegularFileMayBeSaved)
{
    QTemporaryDir dir;
    // An empty answer means that the save may go ahead; any other text is the reason for refusing.
    EXPECT_EQ(platform::RefusedSaveReason(dir.filePath("new.png")), "");
    QFile f(dir.filePath("old.png"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_EQ(platform::RefusedSaveReason(f.fileName()), "");
    EXPECT_EQ(platform::RefusedSaveReason(dir.path()), "it is a folder, not a file that a save may replace");
}
