/*
 * Loads the colour sources through Qt and brings them to tightly defined RGB pictures, either from
 * one file or by painting the tiles of a level into one canvas.
 */
#include "ColourPictureReader.h"
#include "SourceFile.h"

#include <QPainter>

#include <stdexcept>

QImage ReadColourPicture(const std::string& path)
{
    RequireFile(path);
    QImage img(QString::fromStdString(path));
    // QImage does not raise on a failed load; a null picture is the only sign.
    if (img.isNull())
        throw std::runtime_error("cannot decode " + path);
    return img.convertToFormat(QImage::Format_RGB888);
}

QImage ToWorldGrid(const QImage& img)
{
    if (img.width() == 2700 && img.height() == 1350)
        return img.convertToFormat(QImage::Format_RGB888);
    // Ignoring the aspect ratio gives exactly the grid's size. Smooth scaling may change the pixel
    // format, so the conversion comes last.
    return img.scaled(2700, 1350, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_RGB888);
}

QImage ReadTilePyramidLevel(const std::string& folder, int cols, int rows)
{
    QImage world;
    for (int x = 0; x < cols; ++x)
        for (int y = 0; y < rows; ++y) {
            const QImage tile = ReadColourPicture(folder + "/" + std::to_string(x) + "/" + std::to_string(y) + ".jpg");
            if (world.isNull())
                world = QImage(tile.width() * cols, tile.height() * rows, QImage::Format_RGB888);
            if (tile.width() * cols != world.width() || tile.height() * rows != world.height())
                throw std::runtime_error("tiles of unequal size in " + folder);
            // Tile row 0 is the southernmost.
            QPainter p(&world);
            // Picture rows count from the top, so with two rows of 256 pixels tile row 0 lands at
            // 256 and row 1 at 0.
            p.drawImage(x * tile.width(), (rows - 1 - y) * tile.height(), tile);
        }
    return world;
}
