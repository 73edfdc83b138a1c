#pragma once
// Which pixels of the map labels already occupy, while the vector layers are
// drawn: graticule labels reserve their boxes before the town labels are placed.
// It exists only during a drawing of the vector layers that needs it.
#include <cstdint>
#include <memory>

class TLabelRaster {
public:
    // Every pixel free.
    void Allocate(int32_t width, int32_t height);
    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }
    // Pixels outside the raster count as occupied.
    bool Occupied(int32_t x, int32_t y) const;
    // Whether any pixel of the rectangle (edges included) is occupied.
    bool AnyOccupied(int32_t left, int32_t top, int32_t right, int32_t bottom) const;
    // The number of occupied pixels of the rectangle (edges included) clipped to the
    // raster: pixels beyond it are not counted.
    int32_t CountOccupied(int32_t left, int32_t top, int32_t right, int32_t bottom) const;
    // Marks the rectangle (edges included, clipped to the raster) occupied.
    void Occupy(int32_t left, int32_t top, int32_t right, int32_t bottom);

private:
    int32_t width_ = 0;
    int32_t height_ = 0;
    std::unique_ptr<uint8_t[]> cells_;
};

// The label raster of the running drawing; null outside one.
TLabelRaster* LabelRaster();
// For the vector-layer driver.
void CreateLabelRaster(int32_t width, int32_t height);
void FreeLabelRaster();
