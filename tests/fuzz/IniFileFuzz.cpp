// A settings (INI) file, every section and key of it read back.
#include "platform/IniFile.h"
#include "tests/fuzz/support/FuzzTarget.h"

ORMELIND_FUZZ_TARGET(data)
{
    platform::IniFile ini(fuzz::InputFile(data, "Ormelind.ini"));
    for (const std::string& section : ini.ReadSections())
        for (const std::string& key : ini.ReadSection(section)) {
            ini.ReadString(section, key, "");
            ini.ReadInteger(section, key, 0);
            ini.ReadBool(section, key, false);
        }
}
