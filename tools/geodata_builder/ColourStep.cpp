// The world colour grid: vegetation colours from the Natural Earth II relief
// picture, satellite colours from the Blue Marble picture, both already on the
// 8' cells of the height grid (ColourPictureReader).
#include "BuildSteps.h"

#include <stdexcept>

namespace {
void RequireWorldGrid(const QImage& picture, const char* what)
{
    if (picture.width() != 2700 || picture.height() != 1350 || picture.format() != QImage::Format_RGB888)
        throw std::runtime_error(std::string(what) + " picture is not an RGB picture of the world grid's 2700 x 1350 cells");
}
} // namespace

void BuildColours(TGeoDataSet& data, const QImage& vegetation, const QImage& satellite)
{
    RequireWorldGrid(vegetation, "vegetation");
    RequireWorldGrid(satellite, "satellite");
    for (int32_t r = 1; r <= 1350; ++r) {
        const uchar* s = satellite.constScanLine(r - 1);
        const uchar* v = vegetation.constScanLine(r - 1);
        for (int32_t c = 1; c <= 2700; ++c) {
            const size_t k = size_t(c - 1) * 3;
            (*data.Veg)(r, c) = {v[k], v[k + 1], v[k + 2], s[k], s[k + 1], s[k + 2]};
        }
    }
}
