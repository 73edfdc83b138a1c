// Vector pictures (SVG documents and enhanced metafiles) as styles hold them,
// measured and drawn supersampled.
#include <vector>

#include "core/graphics/Metafile.h"
#include "core/graphics/PictureGraphic.h"
#include "core/graphics/SmoothPicture.h"
#include "tests/fuzz/support/FuzzTarget.h"

ORMELIND_FUZZ_TARGET(data)
{
    TMetafile metafile;
    SetMetafileBytes(metafile, std::vector<uint8_t>(data.begin(), data.end()));
    TSmoothBitmap smooth;
    smooth.Render(TPictureGraphic(&metafile), 24, 16, 2, 1);
}
