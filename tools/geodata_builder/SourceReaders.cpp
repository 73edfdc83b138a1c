/*
 * Turns the open-data formats, namely a netCDF height grid, packed shoreline polygons, shapefiles
 * and a gettext catalogue, into plain structures. Each reader first checks that its file exists,
 * then opens it, copies out what is wanted and returns the result by value, so the readers share
 * no state and can run in any order. Damage they detect is raised as std::runtime_error with the
 * path in front. The height grid is the one result with behaviour of its own: it is sampled
 * between its points by At(), which relies on the shape the reader has checked.
 */
#include "SourceReaders.h"

#include <netcdf.h>
#include <shapefil.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>

void RequireFile(const std::string& path)
{
    if (!std::filesystem::is_regular_file(path))
        throw std::runtime_error("source file missing: " + path + " (run tools/geodata_builder/fetch_sources.sh)");
}

namespace {
// netCDF reports failure by status code. Turning it into an exception lets the calls below stand
// in a row without a test after each.
void CheckNc(int status, const std::string& path)
{
    if (status != NC_NOERR)
        throw std::runtime_error(path + ": " + nc_strerror(status));
}
} // namespace

// Takes the first dimension as latitude and the second as longitude, the row-by-row layout that
// At() indexes. The shape is tested before memory is reserved for the values.
TEtopoGrid ReadEtopoGrid(const std::string& path, const char* variable)
{
    RequireFile(path);
    int nc = 0, var = 0, ndims = 0;
    CheckNc(nc_open(path.c_str(), NC_NOWRITE, &nc), path);
    TEtopoGrid g;
    try {
        CheckNc(nc_inq_varid(nc, variable, &var), path);
        int dims[NC_MAX_VAR_DIMS];
        CheckNc(nc_inq_var(nc, var, nullptr, nullptr, &ndims, dims, nullptr), path);
        if (ndims != 2)
            throw std::runtime_error(path + ": height variable is not two-dimensional");
        size_t ny = 0, nx = 0;
        CheckNc(nc_inq_dimlen(nc, dims[0], &ny), path);
        CheckNc(nc_inq_dimlen(nc, dims[1], &nx), path);
        // A whole-world grid: columns cover 360 degrees, rows both poles.
        if (nx < 360 || nx > 100000 || ny != nx / 2 + 1)
            throw std::runtime_error(path + ": unexpected grid shape");
        // 3600 columns, for example, call for 1801 rows and give a step of 0.1 degree. The limit
        // on columns also keeps both counts within int32_t.
        g.Cols = static_cast<int32_t>(nx);
        g.Rows = static_cast<int32_t>(ny);
        g.Step = 360.0 / nx;
        g.Values.resize(nx * ny);
        CheckNc(nc_get_var_float(nc, var, g.Values.data()), path);
        // The rows run from the south pole; check with the latitude axis when present.
        char dimName[NC_MAX_NAME + 1];
        int latVar = 0;
        CheckNc(nc_inq_dimname(nc, dims[0], dimName), path);
        // By netCDF convention an axis variable bears the name of its dimension. Where there is
        // none, the row order is taken as it stands.
        if (nc_inq_varid(nc, dimName, &latVar) == NC_NOERR) {
            float first = 0, last = 0;
            size_t i0 = 0, i1 = ny - 1;
            CheckNc(nc_get_var1_float(nc, latVar, &i0, &first), path);
            CheckNc(nc_get_var1_float(nc, latVar, &i1, &last), path);
            // Written as a negation so that a NaN on the axis is refused too.
            if (!(first < last))
                throw std::runtime_error(path + ": rows do not run from south to north");
        }
    } catch (...) {
        // The netCDF id is a plain int that nothing closes by itself, so errors after the open
        // pass through here.
        nc_close(nc);
        throw;
    }
    nc_close(nc);
    return g;
}

// Blends the four grid points around the place, weighted by nearness. Longitude wraps round and
// latitude is held at the poles; column 0 lies at longitude 0 and row 0 at the south pole.
double TEtopoGrid::At(double lon, double lat) const
{
    double x = std::fmod(lon, 360.0);
    // fmod keeps the sign of its argument: -10 stays -10 and becomes 350 here.
    if (x < 0)
        x += 360;
    x /= Step;
    const double y = std::clamp((lat + 90) / Step, 0.0, double(Rows - 1));
    // Adding 360 to a tiny negative value can round to exactly 360, one column too far; the modulo
    // brings that back to column 0.
    const int32_t x0 = static_cast<int32_t>(std::floor(x)) % Cols;
    const int32_t x1 = (x0 + 1) % Cols;
    // Stops one row short of the last so that y0 + 1 exists. At latitude 90 with 1-degree steps y
    // is 180, y0 is 179 and fy is 1, so the last row gets the whole weight.
    const int32_t y0 = std::min(static_cast<int32_t>(std::floor(y)), Rows - 2);
    const double fx = x - std::floor(x), fy = y - y0;
    auto v = [&](int32_t c, int32_t r) { return double(Values[size_t(r) * Cols + c]); };
    return (1 - fx) * (1 - fy) * v(x0, y0) + fx * (1 - fy) * v(x1, y0) + (1 - fx) * fy * v(x0, y0 + 1) +
           fx * fy * v(x1, y0 + 1);
}

std::vector<TShoreRing> ReadShoreRings(const std::string& path)
{
    RequireFile(path);
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<TShoreRing> rings;
    size_t pos = 0;
    auto i32 = [&](size_t at) {
        int32_t v;
        std::memcpy(&v, bytes.data() + at, 4);
        return v;
    };
    while (pos + 36 <= bytes.size()) {
        const int32_t n = i32(pos + 4);
        // The loop condition guarantees the 36 bytes, so the subtraction cannot wrap. Past this
        // test the reads of all n points stay inside the buffer.
        if (n < 0 || (bytes.size() - pos - 36) / 8 < size_t(n))
            throw std::runtime_error(path + ": damaged polygon header");
        TShoreRing r;
        r.Level = i32(pos + 8) & 0xFF;
        r.West = i32(pos + 12) * 1e-6;
        r.East = i32(pos + 16) * 1e-6;
        r.South = i32(pos + 20) * 1e-6;
        r.North = i32(pos + 24) * 1e-6;
        r.Area = i32(pos + 28) * 0.1;
        r.Points.reserve(size_t(n));
        double prev = 0;
        for (int32_t k = 0; k < n; ++k) {
            double lon = i32(pos + 36 + 8 * size_t(k)) * 1e-6;
            const double lat = i32(pos + 40 + 8 * size_t(k)) * 1e-6;
            // Keep the ring continuous where it crosses the 0/360 seam.
            if (k > 0) {
                while (lon - prev > 180)
                    lon -= 360;
                while (lon - prev < -180)
                    lon += 360;
            }
            // The shifted value is remembered, not the stored one, so later points follow it:
            // 359.9, 0.1, 0.3 come out as 359.9, 360.1, 360.3.
            prev = lon;
            r.Points.emplace_back(lon, lat);
        }
        // A polygon of 100 points takes 36 + 800 bytes, so the next header starts 836 further on.
        pos += 36 + 8 * size_t(n);
        rings.push_back(std::move(r));
    }
    return rings;
}

std::vector<TShapeLine> ReadShapeLines(const std::string& basePath, const std::vector<std::string>& textFields,
                                       const std::vector<std::string>& numberFields)
{
    RequireFile(basePath + ".shp");
    RequireFile(basePath + ".dbf");
    SHPHandle shp = SHPOpen(basePath.c_str(), "rb");
    DBFHandle dbf = DBFOpen(basePath.c_str(), "rb");
    if (!shp || !dbf)
        throw std::runtime_error(basePath + ": cannot open shapefile");
    int count = 0, type = 0;
    SHPGetInfo(shp, &count, &type, nullptr, nullptr);
    std::vector<TShapeLine> lines;
    for (int i = 0; i < count; ++i) {
        SHPObject* o = SHPReadObject(shp, i);
        if (!o)
            continue;
        TShapeLine line;
        for (int p = 0; p < o->nParts; ++p) {
            const int from = o->panPartStart[p];
            // The last part has no successor to end it and runs to the vertex count.
            const int to = p + 1 < o->nParts ? o->panPartStart[p + 1] : o->nVertices;
            std::vector<std::pair<double, double>> part;
            for (int k = from; k < to; ++k)
                part.emplace_back(o->padfX[k], o->padfY[k]);
            if (part.size() >= 2)
                line.Parts.push_back(std::move(part));
        }
        SHPDestroyObject(o);
        for (const std::string& f : textFields) {
            // The same i addresses the shape and its attribute row. A field the table lacks has
            // index -1 and yields an empty text, not an error.
            const int idx = DBFGetFieldIndex(dbf, f.c_str());
            line.Attributes[f] = idx >= 0 ? DBFReadStringAttribute(dbf, i, idx) : "";
        }
        for (const std::string& f : numberFields) {
            const int idx = DBFGetFieldIndex(dbf, f.c_str());
            line.Numbers[f] = idx >= 0 ? DBFReadDoubleAttribute(dbf, i, idx) : 0;
        }
        // Attributes alone do not keep a record: without a part of two or more vertices it is left
        // out.
        if (!line.Parts.empty())
            lines.push_back(std::move(line));
    }
    SHPClose(shp);
    DBFClose(dbf);
    return lines;
}

std::vector<std::map<std::string, double>> ReadShapeNumbers(const std::string& basePath,
                                                            const std::vector<std::string>& numberFields)
{
    RequireFile(basePath + ".dbf");
    DBFHandle dbf = DBFOpen(basePath.c_str(), "rb");
    if (!dbf)
        throw std::runtime_error(basePath + ": cannot open shapefile attributes");
    std::vector<int> index;
    for (const std::string& f : numberFields) {
        // The column numbers are looked up once, in the order of numberFields, so index[k] belongs
        // to numberFields[k] in the loop over the records.
        index.push_back(DBFGetFieldIndex(dbf, f.c_str()));
        if (index.back() < 0) {
            DBFClose(dbf);
            throw std::runtime_error(basePath + ".dbf: no field " + f);
        }
    }
    std::vector<std::map<std::string, double>> records(static_cast<size_t>(std::max(DBFGetRecordCount(dbf), 0)));
    for (size_t i = 0; i < records.size(); ++i)
        for (size_t k = 0; k < numberFields.size(); ++k)
            records[i][numberFields[k]] = DBFReadDoubleAttribute(dbf, static_cast<int>(i), index[k]);
    DBFClose(dbf);
    return records;
}

// Reads a compiled gettext catalogue into a map from original text to translation. The header
// gives the number of texts and the offsets of two tables, whose entries are pairs of length and
// offset; entry i of one table belongs to entry i of the other.
std::map<std::string, std::string> ReadMoCatalogue(const std::string& path)
{
    RequireFile(path);
    std::ifstream in(path, std::ios::binary);
    const std::string b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Each number is checked against the file size as it is read, so a wild offset in the header
    // raises and does not read past the buffer.
    auto u32 = [&](size_t at) {
        if (at + 4 > b.size())
            throw std::runtime_error(path + ": damaged catalogue");
        uint32_t v;
        std::memcpy(&v, b.data() + at, 4);
        return v;
    };
    // The magic number of gettext catalogues. A file of the other byte order shows it reversed and
    // is refused.
    if (u32(0) != 0x950412de)
        throw std::runtime_error(path + ": not a little-endian catalogue");
    const uint32_t n = u32(8), orig = u32(12), trans = u32(16);
    std::map<std::string, std::string> out;
    auto text = [&](size_t table, uint32_t i) {
        const uint32_t len = u32(table + 8 * size_t(i)), off = u32(table + 8 * size_t(i) + 4);
        // Widened to size_t first, as a 32-bit sum could wrap and pass the test.
        if (size_t(off) + len > b.size())
            throw std::runtime_error(path + ": damaged catalogue");
        return b.substr(off, len);
    };
    // The loop ends early if the table of originals would run past the file. Should an original
    // occur twice, the later translation stays.
    for (uint32_t i = 0; i < n && size_t(orig) + 8 * size_t(i) + 8 <= b.size(); ++i)
        out[text(orig, i)] = text(trans, i);
    return out;
}
