/*
 * Reads the text of a run record into lists of work files and of files to remove. The parser walks
 * the complete lines, decodes each name through PlainName and keeps an entry only when the name
 * passes the checks for its kind. A bad entry is skipped and reading goes on, while a wrong header
 * gives up the whole record.
 */
#include "studio/FilmRunRecord.h"

namespace {

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The decoded name, or empty when it is no plain file name of the folder.
std::string PlainName(const std::string& encoded)
{
    std::string name;
    for (size_t i = 0; i < encoded.size(); ++i) {
        if (encoded[i] != '%') {
            name += encoded[i];
            continue;
        }
        // Both digits must be there: "%4" at the end of a name rejects all of it.
        if (i + 2 >= encoded.size())
            return {};
        const int hi = HexValue(encoded[i + 1]), lo = HexValue(encoded[i + 2]);
        if (hi < 0 || lo < 0)
            return {};
        name += char(hi * 16 + lo);
        i += 2;
    }
    // Checked after decoding, so that a slash written as "%2F" is refused like a plain one.
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos ||
        name.find('\0') != std::string::npos)
        return {};
    return name;
}

bool EndsWith(const std::string& s, const std::string& end)
{
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

} // namespace

TFilmRunRecord ParseFilmRunRecord(const std::string& text, const std::string& filmName, const std::string& runTag)
{
    TFilmRunRecord record;
    const std::string workEnd = "." + runTag + ".work";
    size_t at = 0;
    bool first = true;
    while (at < text.size()) {
        const size_t end = text.find('\n', at);
        if (end == std::string::npos)
            break;  // a torn last line
        const std::string line = text.substr(at, end - at);
        at = end + 1;
        if (first) {
            if (line != FilmRunRecordHeader)
                return {};
            record.Valid = true;
            first = false;
            continue;
        }
        // Any complete line after "commit" takes the decision back, so only a record that ends
        // with it counts as committed.
        record.Committed = false;
        if (line == FilmRunRecordCommit) {
            record.Committed = true;
            continue;
        }
        const size_t tab = line.find('\t');
        if (tab == std::string::npos)
            continue;
        const std::string kind = line.substr(0, tab), rest = line.substr(tab + 1);
        if (kind == "work") {
            const size_t tab2 = rest.find('\t');
            if (tab2 == std::string::npos)
                continue;
            const std::string work = rest.substr(0, tab2), target = rest.substr(tab2 + 1);
            const std::string workName = PlainName(work), targetName = PlainName(target);
            // A work name has to start with a dot and end with this run's tag: for run "7f",
            // ".Trip.avi.7f.work" passes and ".Trip.avi.80.work" does not.
            if (runTag.empty() || workName.empty() || workName[0] != '.' || !EndsWith(workName, workEnd))
                continue;
            // A target that was given but refused drops the entry; kept with an empty target, it
            // would pass for a scratch file.
            if (!target.empty() && targetName.empty())
                continue;
            record.Works.push_back({workName, targetName});
        } else if (kind == "remove") {
            // Only files of the film's own name: an older film's parts or pictures.
            const std::string name = PlainName(rest);
            // The name must be longer than the film name and start with it: film "Trip" takes
            // "Trip001.png" but not "Trip". A refused name is empty and fails here too.
            if (!filmName.empty() && name.size() > filmName.size() && name.compare(0, filmName.size(), filmName) == 0)
                record.Removes.push_back(name);
        }
    }
    return record;
}
