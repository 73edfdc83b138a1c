#pragma once
// Reader of gettext message catalogues (".mo", little-endian).
#include <map>
#include <string>

using TMoCatalogue = std::map<std::string, std::string>;  // message id -> translation (both UTF-8)

// Parses the bytes of a catalogue; `name` names the file in errors. Offsets
// and lengths beyond the bytes raise std::runtime_error.
TMoCatalogue ParseMoCatalogue(const std::string& bytes, const std::string& name);
TMoCatalogue ReadMoCatalogue(const std::string& path);
