/*
 * Builds relative file names from a number, using its leading digits as folders so that files
 * spread over several directories. The three functions at the end add the fixed folder and
 * extension.
 */
#include "core/geodata/GeoDataFileNames.h"

#include "base/RangeError.h"

void MakeOneLevelFileName(std::string_view stem, int32_t n, std::string& name)
{
    // Checked before the digits are used, because a minus sign would otherwise become the folder
    // name.
    checked::InRange<int32_t>(n, 1, INT32_MAX, "file number");
    const std::string digits = std::to_string(n);
    name = digits.substr(0, 1) + "/" + std::string(stem) + digits;
}

void MakeLakeFileName(std::string_view stem, int32_t n, std::string& name)
{
    checked::InRange<int32_t>(n, 1, INT32_MAX, "file number");
    const std::string digits = std::to_string(n);
    const char d1 = digits[0];
    // So 9999 gives "9/See9999", while 10000 goes on to "1/10/See10000".
    if (n < 10000 && d1 != '1') {
        name = std::string(1, d1) + "/" + std::string(stem) + digits;
        return;
    }
    // Only n = 1 gets here with a single digit; the '0' stands in for the missing second one.
    const char d2 = n < 10 ? '0' : digits[1];
    name = std::string(1, d1) + "/" + std::string(1, d1) + std::string(1, d2) + "/" + std::string(stem) + digits;
}

std::string LakeFileName(int32_t id)
{
    std::string name;
    MakeLakeFileName("See", id, name);
    return "Vec/See/" + name + ".ASC";
}

std::string RiverFileName(int32_t id)
{
    std::string name;
    MakeOneLevelFileName("Fluss", id, name);
    return "Vec/Fluss/" + name + ".ASC";
}

std::string BorderFileName(int32_t id)
{
    std::string name;
    MakeOneLevelFileName("Border", id, name);
    return "Vec/States/" + name + ".ASC";
}
