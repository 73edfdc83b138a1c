// The localisation table "Locale.CSV".
#include "core/settings/Folders.h"
#include "core/settings/Localization.h"
#include "tests/fuzz/support/FuzzTarget.h"

ORMELIND_FUZZ_TARGET(data)
{
    fuzz::InputFile(data, "Locale.CSV");
    // LoadLocaleTable is given no path, so the global folder must be set first.
    LocaleFolder = fuzz::InputFolder();
    LoadLocaleTable();
}
