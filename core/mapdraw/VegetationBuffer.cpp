#include "core/mapdraw/VegetationBuffer.h"

#include <cmath>
#include <stdexcept>

#include "core/geodata/GeoData.h"
#include "core/geodata/GeoDataError.h"
#include "core/geodata/GeoDataFileNames.h"
#include "core/geodata/GeoFileIO.h"
#include "core/settings/Folders.h"
#include "core/settings/MapSettingsRec.h"
#include "base/RangeError.h"

bool ColorsNeededFor(uint8_t landSource, uint8_t seaSource)
{
    return landSource == 2 || landSource == 3 || seaSource == 2;
}

void TVegetationBuffer::AllocVegetationBuffer(int32_t width, int32_t height)
{
    if (!ColorTilesNeeded)
        return;
    if (width < 0 || height < 0)
        throw std::invalid_argument("vegetation buffer: negative size");
    W = width;
    H = height;
    Cells.assign((std::size_t(width) + 2) * (std::size_t(height) + 2), TVegCell{});
}

void TVegetationBuffer::FreeVegetationBuffer()
{
    if (!ColorTilesNeeded)
        return;
    std::vector<TVegCell>().swap(Cells);
    W = 0;
    H = 0;
}

void TVegetationBuffer::SetCornerColor(const TVegCell& cell, int corner)
{
    if (ColorTilesNeeded)
        CornerColors[checked::InRange(corner, 1, 4, "corner") - 1] = cell;
}

void TVegetationBuffer::BlendVegetationCorners(TVegCell& out, double u, double v) const
{
    if (ColorTilesNeeded)
        BlendVegGridCells(CornerColors[0], CornerColors[1], CornerColors[2], CornerColors[3], u, v, out);
}

TVegetationBuffer VegetationBuffer;

void EnsureVegetationData(uint8_t landSource, uint8_t seaSource)
{
    // Set only when it changes: a terrain drawn ahead on another thread reads it
    // while the runs before it begin.
    const bool needed = ColorsNeededFor(landSource, seaSource);
    if (VegetationBuffer.ColorTilesNeeded != needed)
        VegetationBuffer.ColorTilesNeeded = needed;
    if (VegetationBuffer.ColorTilesNeeded && !VegGridLoaded) {
        LoadVegGrid();   // names the file and its fault when it is damaged
        // The grid is optional only for maps that do not ask for its colours.
        if (!VegGridLoaded)
            throw GeoDataFileError(geofile::Join(DataFolder, geonames::VegGrid),
                                   "missing; the vegetation or satellite colours the map asks for cannot be drawn "
                                   "without it");
    }
}

void EnsureVegetationData(const TMapSettingsRec& drawingSettings)
{
    EnsureVegetationData(drawingSettings.LandSource, drawingSettings.SeaSource);
}
