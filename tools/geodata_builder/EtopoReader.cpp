/*
 * Loads a whole-world height grid from netCDF into memory and interpolates heights from it.
 * ReadEtopoGrid settles the shape and row order that At depends on, so At itself only has to wrap
 * longitudes and clamp latitudes.
 */
#include "EtopoReader.h"
#include "SourceFile.h"

#include <netcdf.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {
void CheckNc(int status, const std::string& path)
{
    if (status != NC_NOERR)
        throw std::runtime_error(path + ": " + nc_strerror(status));
}
} // namespace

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
        g.Cols = static_cast<int32_t>(nx);
        g.Rows = static_cast<int32_t>(ny);
        // 4320 columns give a step of 1/12 degree and need 2161 rows, as both pole rows are
        // included.
        g.Step = 360.0 / nx;
        g.Values.resize(nx * ny);
        CheckNc(nc_get_var_float(nc, var, g.Values.data()), path);
        // The rows run from the south pole; check with the latitude axis when present.
        char dimName[NC_MAX_NAME + 1];
        int latVar = 0;
        CheckNc(nc_inq_dimname(nc, dims[0], dimName), path);
        // A file without a latitude variable is accepted, and its row order is then taken as
        // given.
        if (nc_inq_varid(nc, dimName, &latVar) == NC_NOERR) {
            float first = 0, last = 0;
            size_t i0 = 0, i1 = ny - 1;
            CheckNc(nc_get_var1_float(nc, latVar, &i0, &first), path);
            CheckNc(nc_get_var1_float(nc, latVar, &i1, &last), path);
            if (!(first < last))
                throw std::runtime_error(path + ": rows do not run from south to north");
        }
    } catch (...) {
        // Every failure after the open passes through here, so the handle is closed before the
        // error goes on.
        nc_close(nc);
        throw;
    }
    nc_close(nc);
    return g;
}

double TEtopoGrid::At(double lon, double lat) const
{
    // fmod keeps the sign, so -30 stays -30 and becomes 330 below.
    double x = std::fmod(lon, 360.0);
    if (x < 0)
        x += 360;
    x /= Step;
    const double y = std::clamp((lat + 90) / Step, 0.0, double(Rows - 1));
    // A tiny negative longitude can round up to 360 exactly; the remainder takes that back to
    // column 0. The next line likewise joins the last column to the first.
    const int32_t x0 = static_cast<int32_t>(std::floor(x)) % Cols;
    const int32_t x1 = (x0 + 1) % Cols;
    // At the north pole y is Rows - 1; holding y0 one row lower makes fy 1, so the top row is read
    // without going past the grid.
    const int32_t y0 = std::min(static_cast<int32_t>(std::floor(y)), Rows - 2);
    const double fx = x - std::floor(x), fy = y - y0;
    auto v = [&](int32_t c, int32_t r) { return double(Values[size_t(r) * Cols + c]); };
    return (1 - fx) * (1 - fy) * v(x0, y0) + fx * (1 - fy) * v(x1, y0) + (1 - fx) * fy * v(x0, y0 + 1) +
           fx * fy * v(x1, y0 + 1);
}

