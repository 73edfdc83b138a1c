// Any bytes as a picture file whose format is recognised by its content.
#include "core/graphics/PictureFiles.h"
#include "core/graphics/RasterImage.h"
#include "tests/fuzz/support/FuzzTarget.h"

ORMELIND_FUZZ_TARGET(data) { DecodePicture(data, "fuzz"); }
