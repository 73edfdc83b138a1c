/*
 * Checks that EnsureRuntimeFolder leaves XDG_RUNTIME_DIR pointing at a folder that belongs to the
 * user alone, keeping a usable one and otherwise making one below TMPDIR.
 */
#include "platform/RuntimeFolder.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Sets or unsets a variable for one test and puts it back.
struct EnvBack {
    std::string name;
    bool had;
    std::string value;
    // The value is copied because setenv may invalidate the pointer from getenv; the flag tells an
    // unset variable from an empty one.
    explicit EnvBack(const char* n) : name(n), had(std::getenv(n) != nullptr), value(had ? std::getenv(n) : "") {}
    ~EnvBack()
    {
        if (had)
            ::setenv(name.c_str(), value.c_str(), 1);
        else
            ::unsetenv(name.c_str());
    }
};

} // namespace

TEST(RuntimeFolder, AnUnsetOrUnusableRuntimeFolderGetsAPrivateOneOfTheUser)
{
    EnvBack xdg("XDG_RUNTIME_DIR"), tmp("TMPDIR");
    QTemporaryDir dir;
    ::setenv("TMPDIR", dir.path().toLocal8Bit().constData(), 1);
    const std::string expected = dir.path().toStdString() + "/runtime-" + std::to_string(::geteuid());
    // Four unusable starts: unset, empty, missing, and a folder that exists but is shared by all
    // users. From the second round on, the private folder is already there and must be accepted
    // again.
    for (const char* start : {static_cast<const char*>(nullptr), "", "/no/such/folder", "/tmp"}) {
        if (start)
            ::setenv("XDG_RUNTIME_DIR", start, 1);
        else
            ::unsetenv("XDG_RUNTIME_DIR");
        platform::EnsureRuntimeFolder();
        ASSERT_NE(std::getenv("XDG_RUNTIME_DIR"), nullptr);
        EXPECT_EQ(std::string(std::getenv("XDG_RUNTIME_DIR")), expected) << (start ? start : "unset");
        struct stat st {};
        ASSERT_EQ(::stat(expected.c_str(), &st), 0);
        // The mask drops the file type and leaves the permission bits.
        EXPECT_EQ(st.st_mode & 0777, 0700u);
        EXPECT_EQ(st.st_uid, ::geteuid());
    }
    // A usable folder of the user's is kept.
    QTemporaryDir own;
    ::chmod(own.path().toLocal8Bit().constData(), 0700);
    ::setenv("XDG_RUNTIME_DIR", own.path().toLocal8Bit().constData(), 1);
    platform::EnsureRuntimeFolder();
    EXPECT_EQ(std::string(std::getenv("XDG_RUNTIME_DIR")), own.path().toStdString());
}
