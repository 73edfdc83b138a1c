#pragma once
// Styles name the faces of the system they were made on ("Arial", "Times New
// Roman"); here free faces with the same metrics stand in for them. This is the
// one table of those stand-ins.
#include <string>
#include <string_view>
#include <vector>

// The stand-in family for a face name (compared without regard to case), or the
// name itself when it has none.
std::string SubstituteFontFamily(std::string_view name);

// Lets Qt's own font matching use the table as well; may be called repeatedly.
void RegisterFontSubstitutes();

// The face names the table stands in for, in table order.
std::vector<std::string> SubstitutedFontFaces();
