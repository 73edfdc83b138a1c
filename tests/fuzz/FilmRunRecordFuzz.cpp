// The run record a killed film run left in its folder: whatever it says, the
// names it yields are plain file names of that folder.
#include <cstdlib>

#include "studio/FilmRunRecord.h"
#include "tests/fuzz/support/FuzzTarget.h"

namespace {
void RequirePlain(const std::string& name)
{
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos ||
        name.find('\0') != std::string::npos)
        std::abort();
}
} // namespace

ORMELIND_FUZZ_TARGET(data)
{
    const TFilmRunRecord record = ParseFilmRunRecord(data.toStdString(), "film", "7-ab");
    for (const auto& w : record.Works) {
        RequirePlain(w.Work);
        if (!w.Target.empty())
            RequirePlain(w.Target);
    }
    for (const std::string& name : record.Removes) {
        RequirePlain(name);
        if (name.rfind("film", 0) != 0)
            std::abort();
    }
}
