// The world colour grid: vegetation colours from the Natural Earth II relief
// picture (a plate carree tile pyramid, southern tiles first), satellite colours
// from the Blue Marble picture, both on the 8' cells of the height grid.
#include "BuildSteps.h"

#include <QImage>
#include <QPainter>

#include <stdexcept>

namespace {

QImage LoadPicture(const std::string& path)
{
    RequireFile(path);
    QImage img(QString::fromStdString(path));
    if (img.isNull())
        throw std::runtime_error("cannot decode " + path);
    return img.convertToFormat(QImage::Format_RGB888);
}

QImage ToWorldGrid(const QImage& img)
{
    if (img.width() == 2700 && img.height() == 1350)
        return img;
    return img.scaled(2700, 1350, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_RGB888);
}

QImage LoadTilePyramidLevel(const std::string& folder, int cols, int rows)
{
    QImage world;
    for (int x = 0; x < cols; ++x)
        for (int y = 0; y < rows; ++y) {
            const QImage tile = LoadPicture(folder + "/" + std::to_string(x) + "/" + std::to_string(y) + ".jpg");
            if (world.isNull())
                world = QImage(tile.width() * cols, tile.height() * rows, QImage::Format_RGB888);
            if (tile.width() * cols != world.width() || tile.height() * rows != world.height())
                throw std::runtime_error("tiles of unequal size in " + folder);
            // Tile row 0 is the southernmost.
            QPainter p(&world);
            p.drawImage(x * tile.width(), (rows - 1 - y) * tile.height(), tile);
        }
    return world;
}

} // namespace

void BuildColours(TGeoDataSet& data, const TSourcePaths& src)
{
    const QImage sat = ToWorldGrid(LoadPicture(src.SatellitePicture));
    const QImage veg = ToWorldGrid(LoadTilePyramidLevel(src.VegetationTiles, 8, 4));
    for (int32_t r = 1; r <= 1350; ++r) {
        const uchar* s = sat.constScanLine(r - 1);
        const uchar* v = veg.constScanLine(r - 1);
        for (int32_t c = 1; c <= 2700; ++c) {
            const size_t k = size_t(c - 1) * 3;
            (*data.Veg)(r, c) = {v[k], v[k + 1], v[k + 2], s[k], s[k + 1], s[k + 2]};
        }
    }
}
