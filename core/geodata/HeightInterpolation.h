#pragma once
// Classification and interpolation of height codes, and the index rules that
// wrap grid columns around the date line and clamp rows at the poles.
#include <cstdint>

bool IsLandHeight(int16_t code);
bool IsHeightAbove9999(int16_t code);
bool CornersMixLandAndSea(int16_t h00, int16_t h10, int16_t h01, int16_t h11);
void DecodeBelowSeaLevel(int32_t& code, bool& seen);
// h00 at (column c, row r), h10 at (c + 1, r), h01 at (c, r + 1), h11 at (c + 1, r + 1);
// fx weighs towards column c + 1, fy towards row r + 1. Coast mode (a land/sea
// fraction coded 10,000..20,000) applies to mixed corners when modeValue > modeLimit.
int16_t InterpolateHeight(int16_t h00, int16_t h10, int16_t h01, int16_t h11, double fx, double fy,
                          double modeValue, double modeLimit);

void WrapSmallGridColumn(int32_t& col);
void ClampSmallGridRow(int32_t& row);
void WrapMediumGridColumn(int32_t& col);
void ClampMediumGridRow(int32_t& row);
void WrapWorldColumn(int32_t& col);
void ClampWorldRow(int32_t& row);
