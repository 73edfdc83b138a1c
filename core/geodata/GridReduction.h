#pragma once
// The coarser world grids are 3x3 means of the finer ones, computed once at load time.
#include <cstdint>

#include "core/geodata/GeoTables.h"

// One target height code from nine source codes: land below sea level is decoded
// for the mean and re-marked when it outnumbers the sea cells.
int16_t ReduceHeightCodes3x3(const int16_t (&codes)[9]);
// One target colour cell: every byte is the rounded mean of the nine bytes.
TVegCell ReduceColourCells3x3(const TVegCell (&cells)[9]);

void ReduceTopoGrid3x(const TTopoGrid& src, TTopoGridMedium& dst);
void ReduceTopoGrid3x(const TTopoGridMedium& src, TTopoGridSmall& dst);
void ReduceVegGrid3x(const TVegGrid& src, TVegGridMedium& dst);
void ReduceVegGrid3x(const TVegGridMedium& src, TVegGridSmall& dst);
