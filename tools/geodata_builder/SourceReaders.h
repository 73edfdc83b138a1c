#pragma once
// The readers of the open-data source formats the builder uses, one file each.
// Only the driver of the steps (BuildFromSources) calls them; the steps take
// what they parsed.
#include "CityReader.h"
#include "ColourPictureReader.h"
#include "CountryNameReader.h"
#include "EtopoReader.h"
#include "MoCatalogueReader.h"
#include "ShapefileReader.h"
#include "ShorelineReader.h"
#include "SourceFile.h"
