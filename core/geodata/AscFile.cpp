/*
 * Converts between lists of points and text lines. Reading goes from ReadAscFile through
 * ParseAscLine to ParseNumber, and an error thrown at the bottom gains the path and line number on
 * its way up. Writing formats all points into one string and hands it to geofile::WriteFile in a
 * single call.
 */
#include "core/geodata/AscFile.h"

#include <charconv>
#include <cmath>
#include <fstream>

#include "core/geodata/GeoFileIO.h"

namespace {

double ParseNumber(std::string_view text, std::string_view line)
{
    size_t start = 0;
    while (start < text.size() && !(text[start] >= '0' && text[start] <= '9') && text[start] != '-')
        ++start;
    text.remove_prefix(start);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n'))
        text.remove_suffix(1);
    double v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v, std::chars_format::general);
    // The end test refuses trailing text such as "12,5", where parsing stops at the comma. The
    // finite test is needed because from_chars accepts "-inf".
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v))
        throw AscLineError("'" + std::string(text) + "' is not a valid floating point value in line '" +
                           std::string(line) + "'");
    return v;
}

} // namespace

void ParseAscLine(std::string_view line, double& x, double& y)
{
    const size_t semi = line.find(';');
    if (semi == std::string_view::npos)
        throw AscLineError("no ';' in line '" + std::string(line) + "'");
    // Both parts are parsed before either output is set, so a bad line leaves x and y as they
    // were.
    const double px = ParseNumber(line.substr(0, semi), line);
    const double py = ParseNumber(line.substr(semi + 1), line);
    x = px;
    y = py;
}

// For example 8.5 and -47.25 give "8.50000;-47.25000"; to_chars ignores the locale, so the
// separator stays a point.
std::string FormatAscLine(double x, double y)
{
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed, 5);
    *r.ptr++ = ';';
    r = std::to_chars(r.ptr, buf + sizeof buf, y, std::chars_format::fixed, 5);
    return std::string(buf, r.ptr);
}

bool ReadAscFile(const std::string& path, std::vector<TAscPoint>& points)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::vector<TAscPoint> read;
    std::string line;
    size_t number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // One blank line at the very end is tolerated. A blank line anywhere else reaches
        // ParseAscLine and raises an error for its missing ";".
        if (line.empty() && in.peek() == EOF)
            break;
        TAscPoint p{};
        try {
            ParseAscLine(line, p.X, p.Y);
        } catch (const AscLineError& e) {
            throw AscLineError(path + " line " + std::to_string(number) + ": " + e.what());
        }
        read.push_back(p);
    }
    // Reached only when every line was good; until then the caller's points are untouched.
    points = std::move(read);
    return true;
}

void WriteAscFile(const std::string& path, const std::vector<TAscPoint>& points, geofile::WriteMode mode)
{
    std::string text;
    // Only a size hint: "-123.45678;-45.67890" with its line end takes 22 characters.
    text.reserve(points.size() * 24);
    for (const TAscPoint& p : points) {
        text += FormatAscLine(p.X, p.Y);
        text += "\r\n";
    }
    geofile::WriteFile(path, text, mode);
}
