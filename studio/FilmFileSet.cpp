/*
 * Replaces the files of a film as one step that can be finished or undone after the program dies.
 * Begin creates a locked record file in the film's folder; Stage, Scratch and WriteFile hand out
 * or fill hidden work files, each noted in the record first. Commit writes the commit line, which
 * decides the outcome, then renames the work files to their targets and removes the old ones;
 * Discard deletes the work files instead. A record left by a dead run is settled at the next Begin
 * or SettleFolder: carried out if it has the commit line, undone if not.
 */
#include "studio/FilmFileSet.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QUrl>

#include <cerrno>
#include <cstring>
#include <set>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "platform/FileWrite.h"
#include "platform/SaveTarget.h"
#include "studio/FilmRunRecord.h"

namespace {

// SettleLocked finds the records by this suffix; work files are found through the names in a
// record, not by theirs.
constexpr const char* RecordSuffix = ".film-run";
constexpr const char* WorkSuffix = ".work";

// To be called right after the failed call, before another one changes errno.
std::string SystemReason() { return std::strerror(errno); }

QByteArray Encoded(const QString& path) { return QFile::encodeName(path); }

// Holds the folder's lock while it lives: commits and settling one at a time.
class TFolderLock {
public:
    explicit TFolderLock(const QString& folder)
    {
        // O_CLOEXEC keeps the descriptor, and the lock with it, out of programs started meanwhile.
        fd_ = ::open(Encoded(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd_ < 0) {
            reason_ = SystemReason();
            return;
        }
        // Waits while another run holds the folder; a signal merely interrupts the wait.
        while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
        }
    }
    ~TFolderLock()
    {
        if (fd_ >= 0)
            ::close(fd_);  // releases the lock
    }
    bool Ok() const { return fd_ >= 0; }
    const std::string& Reason() const { return reason_; }
    // Makes the folder's renames and deletions durable.
    void Sync() const
    {
        if (fd_ >= 0)
            ::fsync(fd_);
    }

private:
    int fd_ = -1;
    std::string reason_;
};

// write() may take part of the text, so the rest is sent again until the line is complete. A write
// of 0 bytes sets no errno, so one is set for SystemReason.
bool WriteLine(int fd, const std::string& line)
{
    const std::string text = line + "\n";
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = ENOSPC;
            return false;
        }
        done += size_t(n);
    }
    return true;
}

// Only this file's bytes: a flush of the whole file system would wait for
// whatever else is being written there.
bool SyncData(const QString& path)
{
    const int fd = ::open(Encoded(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fdatasync(fd) == 0;
    ::close(fd);
    return ok;
}

void Unlink(const QString& path) { ::unlink(Encoded(path).constData()); }

QString Name(const std::string& utf8) { return QString::fromStdString(utf8); }
// Percent-encoding turns tabs and line breaks in a name into %09 and %0A, so they cannot be
// mistaken for the record's own separators.
std::string Encode(const QString& name) { return QUrl::toPercentEncoding(name).toStdString(); }

QString Join(const QString& folder, const QString& name) { return folder + QLatin1Char('/') + name; }

// Finishes or undoes the run of a record whose owner is gone.
void SettleRecord(const QString& folder, const QString& recordName, const QByteArray& text)
{
    // ".NAME.RUN.film-run"
    const QString stem = recordName.mid(1).chopped(int(std::strlen(RecordSuffix)));
    // ".night.avi.4711-0a1b2c3d.film-run" has become "night.avi.4711-0a1b2c3d". The last dot parts
    // the film name from the run, as a run tag contains no dot.
    const int dot = stem.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return;
    const TFilmRunRecord record = ParseFilmRunRecord(std::string(text.constData(), size_t(text.size())),
                                                     stem.left(dot).toStdString(), stem.mid(dot + 1).toStdString());
    // With the commit line present the run is carried to its end, in the same order as in Commit.
    // Each step can be repeated, so a settling that is itself cut off can start over.
    if (record.Committed) {
        for (auto it = record.Works.rbegin(); it != record.Works.rend(); ++it) {
            const QString work = Join(folder, Name(it->Work));
            // An empty target marks a scratch file. A missing work file was renamed before the run
            // died, so its target is left alone.
            if (it->Target.empty() || !QFileInfo::exists(work))
                Unlink(work);
            else
                ::rename(Encoded(work).constData(), Encoded(Join(folder, Name(it->Target))).constData());
        }
        for (const std::string& name : record.Removes)
            Unlink(Join(folder, Name(name)));
    } else {
        for (const TFilmRunRecord::TWork& w : record.Works)
            Unlink(Join(folder, Name(w.Work)));
    }
}

// The caller holds the folder's lock. Returns how many records were settled; those of living runs
// are passed over.
int SettleLocked(const QString& folder)
{
    int settled = 0;
    const QStringList records =
        QDir(folder).entryList({QString(".*") + RecordSuffix}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : records) {
        const QString path = Join(folder, name);
        const int fd = ::open(Encoded(path).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue;
        // The system drops a run's lock when its process ends, so getting the lock without waiting
        // shows that the owner is gone.
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);  // its run is alive
            continue;
        }
        QFile file;
        QByteArray text;
        // DontCloseHandle leaves fd open after file.close(), which keeps the record locked until
        // it has been settled and deleted.
        if (file.open(fd, QIODevice::ReadOnly, QFileDevice::DontCloseHandle))
            text = file.read(MaxFilmRunRecordBytes);
        file.close();
        SettleRecord(folder, name, text);
        // Deleted after the settling: if this process dies in between, the record is still there
        // for the next attempt.
        Unlink(path);
        ::close(fd);
        ++settled;
    }
    return settled;
}

QString RunTag()
{
    // The process number alone can come back later; the random part, padded to eight hex digits,
    // tells such runs apart, as in "4711-0a1b2c3d".
    return QString::number(::getpid()) + QLatin1Char('-') +
           QString::number(QRandomGenerator::system()->generate(), 16).rightJustified(8, QLatin1Char('0'));
}

} // namespace

// A set that was begun but not committed leaves the old film in place and takes its work files
// away.
TFilmFileSet::~TFilmFileSet()
{
    if (Active())
        Discard();
}

bool TFilmFileSet::Begin(const QString& folder, const QString& filmName, std::string& reason)
{
    if (Active())
        Discard();
    folder_ = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    run_ = RunTag().toStdString();
    TFolderLock lock(folder_);
    if (!lock.Ok()) {
        reason = lock.Reason();
        return false;
    }
    // Leftovers of dead runs are dealt with before this run adds its own files.
    SettleLocked(folder_);
    recordName_ = QLatin1Char('.') + filmName + QLatin1Char('.') + QString::fromStdString(run_) + RecordSuffix;
    const int fd = ::open(Encoded(Join(folder_, recordName_)).constData(),
                          O_WRONLY | O_CREAT | O_EXCL | O_APPEND | O_CLOEXEC, 0666);
    if (fd < 0) {
        reason = SystemReason();
        return false;
    }
    // Taken before the folder's lock is let go, so no settling sees it free.
    ::flock(fd, LOCK_EX | LOCK_NB);
    // Stored before the header is written, so that Discard can close and delete the record if the
    // write fails.
    record_ = fd;
    if (!WriteLine(record_, FilmRunRecordHeader)) {
        reason = SystemReason();
        Discard();
        return false;
    }
    return true;
}

// Appends without forcing the line to disk; Commit does that with fsync before it relies on the
// lines.
bool TFilmFileSet::Record(const std::string& line, std::string& reason)
{
    if (WriteLine(record_, line))
        return true;
    reason = SystemReason();
    return false;
}

// Just the file name of target counts: the work file and the final file both lie in the folder
// given to Begin.
QString TFilmFileSet::Stage(const QString& target, std::string& reason)
{
    const QString name = QFileInfo(target).fileName();
    return AddWork(name, name, reason);
}

QString TFilmFileSet::Scratch(const QString& name, std::string& reason) { return AddWork(name, {}, reason); }

QString TFilmFileSet::AddWork(const QString& name, const QString& targetName, std::string& reason)
{
    if (!Active()) {
        reason = "the film run has not begun";
        return {};
    }
    // For "night.avi" this gives ".night.avi.4711-0a1b2c3d.work". Lying in the target's own
    // folder, it can take the target's place by a rename, without copying.
    const QString work = QLatin1Char('.') + name + QLatin1Char('.') + QString::fromStdString(run_) + WorkSuffix;
    for (const TEntry& e : entries_)
        if (e.Work == work)
            return Join(folder_, work);  // asked again: written anew
    // Recorded before the file exists, so a killed run leaves no file unknown.
    if (!Record("work\t" + Encode(work) + "\t" + Encode(targetName), reason))
        return {};
    entries_.push_back({work, targetName});
    return Join(folder_, work);
}

// Fills the work file; the target itself appears with Commit. After a failure the entry stays in
// the set, and Discard removes its file.
bool TFilmFileSet::WriteFile(const QString& target, const QByteArray& bytes, std::string& reason)
{
    const QString work = Stage(target, reason);
    if (work.isEmpty())
        return false;
    QFile file(work);
    if (!file.open(platform::WriteMode | QIODevice::Truncate)) {
        reason = platform::WriteFailureReason(file);
        return false;
    }
    const bool ok = platform::WriteAndFlush(file, bytes, reason);
    file.close();
    // Closing can still report a write error, so the file is checked once more.
    if (ok && file.error() != QFileDevice::NoError) {
        reason = platform::WriteFailureReason(file);
        return false;
    }
    return ok;
}

bool TFilmFileSet::Commit(const TFilmFileMatch& olderFilmFile, QString& failedFile, std::string& reason)
{
    if (!Active()) {
        reason = "the film run has not begun";
        return false;
    }
    TFolderLock lock(folder_);
    if (!lock.Ok()) {
        failedFile = folder_;
        reason = lock.Reason();
        return false;
    }
    std::set<QString> targets, works;
    for (const TEntry& e : entries_) {
        works.insert(e.Work);
        if (e.Target.isEmpty())
            continue;
        targets.insert(e.Target);
        const QString target = Join(folder_, e.Target);
        // Checked for the whole set before anything is renamed, so a refusal leaves the old film
        // complete.
        if (std::string refused = platform::RefusedSaveReason(target); !refused.empty()) {
            failedFile = target;
            reason = refused;
            return false;
        }
        // The new film's bytes reach the disk before any old file is let go.
        if (!SyncData(Join(folder_, e.Work))) {
            failedFile = target;
            reason = SystemReason();
            return false;
        }
    }
    std::vector<QString> removes;
    // Without a match function no old file is removed; files this run is about to write are never
    // candidates.
    if (olderFilmFile)
        for (const QString& name : QDir(folder_).entryList(QDir::Files | QDir::Hidden | QDir::System))
            if (!targets.count(name) && !works.count(name) && olderFilmFile(name))
                removes.push_back(name);
    // The removals are recorded too, so a later settling can finish them if this run dies after
    // the commit line.
    for (const QString& name : removes)
        if (!Record("remove\t" + Encode(name), reason)) {
            failedFile = Join(folder_, recordName_);
            return false;
        }
    // The list of works and removals has to be on disk before the commit line that tells a
    // settling to act on it.
    if (::fsync(record_) != 0) {
        failedFile = Join(folder_, recordName_);
        reason = SystemReason();
        return false;
    }
    try {
        if (CommitStep)
            CommitStep("staged");
        // From this line on the new film is the film, even if the run dies.
        if (!Record(FilmRunRecordCommit, reason) || ::fsync(record_) != 0) {
            if (reason.empty())
                reason = SystemReason();
            failedFile = Join(folder_, recordName_);
            return false;
        }
        if (CommitStep)
            CommitStep("decided");
        bool ok = true;
        int renamed = 0;
        for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
            const QString work = Join(folder_, it->Work);
            if (it->Target.isEmpty()) {
                Unlink(work);
                continue;
            }
            const QString target = Join(folder_, it->Target);
            if (::rename(Encoded(work).constData(), Encoded(target).constData()) != 0) {
                // The first failure is the one reported; the loop goes on with the remaining
                // entries.
                if (ok) {
                    failedFile = target;
                    reason = SystemReason();
                }
                ok = false;
                Unlink(work);
            }
            if (CommitStep)
                CommitStep("renamed " + std::to_string(++renamed));
        }
        // Old files go after the renames, when the new ones have taken their places.
        for (const QString& name : removes)
            Unlink(Join(folder_, name));
        if (CommitStep)
            CommitStep("removed");
        // The renames and removals are made durable before the record goes; otherwise a power
        // failure could lose them with no record left to repeat them.
        lock.Sync();
        Unlink(Join(folder_, recordName_));
        ::close(record_);
        record_ = -1;
        entries_.clear();
        return ok;
    } catch (...) {
        // An exception from CommitStep leaves the folder as a killed run would, for a later
        // settling.
        Abandon();
        throw;
    }
}

void TFilmFileSet::Discard()
{
    // Work files go before the record, so a run that dies in between still has its remaining files
    // listed.
    for (const TEntry& e : entries_)
        Unlink(Join(folder_, e.Work));
    entries_.clear();
    if (record_ >= 0) {
        Unlink(Join(folder_, recordName_));
        ::close(record_);
        record_ = -1;
    }
}

// Lets go of the record and its lock but leaves the files on disk; the next settling finishes or
// undoes the run by its commit line.
void TFilmFileSet::Abandon()
{
    if (record_ >= 0)
        ::close(record_);
    record_ = -1;
    entries_.clear();
}

// Waits for the folder's lock; a folder that cannot be opened counts as nothing settled.
int TFilmFileSet::SettleFolder(const QString& folder)
{
    TFolderLock lock(folder);
    if (!lock.Ok())
        return 0;
    const int settled = SettleLocked(folder);
    lock.Sync();
    return settled;
}
