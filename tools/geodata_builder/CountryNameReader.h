#pragma once
// Reader of the country name tables of i18n-iso-countries ("langs/<lang>.json":
// {"countries": {"DE": "Germany", "GB": ["United Kingdom", "UK"], ...}}).
#include <map>
#include <string>
#include <utility>

// Code -> (first name, second name); a code with one name has it twice.
using TCountryNames = std::map<std::string, std::pair<std::string, std::string>>;

// Parses the bytes of a table; `name` names the file in errors. A file that is
// not such a table raises std::runtime_error.
TCountryNames ParseCountryNames(const std::string& bytes, const std::string& name);
TCountryNames ReadCountryNames(const std::string& path);
