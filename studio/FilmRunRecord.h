#pragma once
// The run record of a film run (see FilmFileSet.h): a text file of lines
//   ormelind film run 1
//   work<TAB>WORK<TAB>TARGET     (TARGET empty: a scratch file)
//   remove<TAB>NAME
//   commit
// with every name a percent-encoded file name of the record's folder. The
// reader trusts nothing: a record left by a killed run may end in a torn line,
// and one that was damaged or made by hand must not reach outside its folder
// or touch files that are not the run's own work files.
#include <cstdint>
#include <string>
#include <vector>

inline constexpr const char* FilmRunRecordHeader = "ormelind film run 1";
inline constexpr const char* FilmRunRecordCommit = "commit";
inline constexpr int64_t MaxFilmRunRecordBytes = int64_t(1) << 28;

struct TFilmRunRecord {
    struct TWork {
        std::string Work, Target;  // decoded file names (UTF-8); Target empty for scratch
    };
    bool Valid = false;      // the header was there
    bool Committed = false;  // the last complete line is "commit"
    std::vector<TWork> Works;
    std::vector<std::string> Removes;
};

// Reads the record of a run of the film name (the target's file name without
// extension) and run tag. Lines that are torn, name a path instead of a plain
// file name, name a work file of another run or a file to remove that is not
// of the film's name, are left out; so is everything of a record without its
// header.
TFilmRunRecord ParseFilmRunRecord(const std::string& text, const std::string& filmName, const std::string& runTag);
