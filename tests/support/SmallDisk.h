#pragma once
// A small disk of its own for a test: a tmpfs of the given size mounted on a
// fresh folder, unmounted again at the end. Mounting needs the right to mount
// (root); a test without it skips (REQUIRE_SMALL_DISK).
#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <string>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

class TSmallDisk {
public:
    explicit TSmallDisk(int64_t bytes)
    {
        if (!holder_.isValid())
            return;
        const std::string options = "size=" + std::to_string(bytes) + ",mode=0777";
        mounted_ = ::mount("tmpfs", Path().toLocal8Bit().constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                           options.c_str()) == 0;
    }
    ~TSmallDisk()
    {
        if (mounted_)
            ::umount2(Path().toLocal8Bit().constData(), MNT_DETACH);
    }
    TSmallDisk(const TSmallDisk&) = delete;
    TSmallDisk& operator=(const TSmallDisk&) = delete;

    bool Mounted() const { return mounted_; }
    QString Path() const { return holder_.path(); }
    QString FilePath(const QString& name) const { return holder_.filePath(name); }

    // Bytes still free.
    int64_t Free() const
    {
        struct statvfs s {};
        if (::statvfs(Path().toLocal8Bit().constData(), &s) != 0)
            return 0;
        return int64_t(s.f_bavail) * int64_t(s.f_frsize);
    }

    // Takes space with a filler file until about `left` bytes stay free.
    void FillLeaving(int64_t left)
    {
        const int64_t take = Free() - left;
        if (take <= 0)
            return;
        QFile filler(FilePath(QString(".filler-%1").arg(fillers_++)));
        if (!filler.open(QIODevice::WriteOnly))
            return;
        const QByteArray block(4096, 'f');
        for (int64_t done = 0; done + block.size() <= take; done += block.size())
            if (filler.write(block) != block.size())
                break;
        filler.close();
    }

    // Removes the fillers again.
    void Unfill()
    {
        for (int i = 0; i < fillers_; ++i)
            QFile::remove(FilePath(QString(".filler-%1").arg(i)));
        fillers_ = 0;
    }

private:
    QTemporaryDir holder_;
    bool mounted_ = false;
    int fillers_ = 0;
};

#define REQUIRE_SMALL_DISK(disk)                                                                  \
    do {                                                                                          \
        if (!(disk).Mounted())                                                                    \
            GTEST_SKIP() << "needs the right to mount a small tmpfs (run as root) for a full disk"; \
    } while (0)
