#pragma once
// The files of one film run, put in place all together or not at all.
//
// A film is all its files (the parts of an AVI, the pictures of a series, a
// movie and its page). Each file is written under a work name unique to the
// run, beside its target; Commit puts them in place only when the whole film
// is complete and then removes the older film's files that the new film does
// not replace. Discard (and the destructor of a set not committed) deletes
// every work file, so a failed or cancelled run leaves the older film as it was
// and nothing of its own.
//
// A run record in the folder (".NAME.RUN.film-run") lists every work file
// before it is created and, when the run commits, the older files to remove
// and then the line "commit". The run holds a lock on its record while it
// lives, so a record whose lock is free belongs to a run that was killed: the
// next set begun in that folder finishes its commit when the record has the
// "commit" line (the film is then the new one) and otherwise deletes its work
// files (the film stays the old one). Commits and this settling take a lock on
// the folder, so two runs on one target never mix their films: the later
// commit wins whole, and the run that reports success found its film on disk.
//
// Renames go in reverse order of staging: the film's first file (the AVI,
// the first picture, the page) is staged first and put in place last, so a
// reader that finds the new first file finds the whole new film.
#include <QByteArray>
#include <QString>

#include <functional>
#include <string>
#include <vector>

class TFilmFileSet {
public:
    // Accepts the file names (without folder) that belong to a film of the
    // target, so that the older film's surplus files can be found.
    using TFilmFileMatch = std::function<bool(const QString& fileName)>;

    TFilmFileSet() = default;
    TFilmFileSet(const TFilmFileSet&) = delete;
    TFilmFileSet& operator=(const TFilmFileSet&) = delete;
    ~TFilmFileSet();

    // Starts a run for a film in the folder (after settling what killed runs
    // left there). False with the reason when the folder cannot take it.
    bool Begin(const QString& folder, const QString& filmName, std::string& reason);
    bool Active() const { return record_ >= 0; }

    // The work file for the target (a path in the folder), recorded before it
    // exists; the caller writes it. Empty with the reason on failure.
    QString Stage(const QString& target, std::string& reason);
    // A work file that is no part of the film (deleted at the end).
    QString Scratch(const QString& name, std::string& reason);
    // Writes the bytes as the target's work file.
    bool WriteFile(const QString& target, const QByteArray& bytes, std::string& reason);

    // Puts every staged file in place and removes the files of the older
    // film that the match accepts and the new film does not hold. False with
    // the file concerned and the reason when it failed (nothing was put in
    // place unless the failure came from a rename of the last step).
    bool Commit(const TFilmFileMatch& olderFilmFile, QString& failedFile, std::string& reason);
    // Deletes every work file and the run record.
    void Discard();

    // Settles the records of killed runs in the folder; the number settled.
    static int SettleFolder(const QString& folder);

    // Test seam: called with the step's name ("staged", "decided", "renamed
    // N", "removed") during Commit; a test that throws from it plays a
    // process killed at that moment (the set then forgets itself as a dead
    // run would, leaving the record for the next set to settle).
    std::function<void(const std::string& step)> CommitStep;

private:
    struct TEntry {
        QString Work, Target;  // file names in the folder; Target empty for scratch
    };
    QString AddWork(const QString& name, const QString& targetName, std::string& reason);
    bool Record(const std::string& line, std::string& reason);
    void Abandon();

    QString folder_;
    std::string run_;
    QString recordName_;
    int record_ = -1;
    std::vector<TEntry> entries_;
};
