#pragma once
// Readers of the colour sources: a world picture in plate carree, and a plate
// carree tile pyramid level (tile folders by column, southern tiles first).
#include <QImage>

#include <string>

// The picture as 8-bit RGB; raises std::runtime_error naming the file when it
// is missing or does not decode.
QImage ReadColourPicture(const std::string& path);

// One level of a tile pyramid ("<folder>/<x>/<y>.jpg", y = 0 the southernmost
// row) joined into one picture, north row first.
QImage ReadTilePyramidLevel(const std::string& folder, int cols, int rows);

// The picture resampled onto the world grid's 2700 x 1350 cells.
QImage ToWorldGrid(const QImage& picture);
