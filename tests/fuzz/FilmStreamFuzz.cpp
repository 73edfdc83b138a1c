// The stream forms at the end of an animation document: the film settings
// (first byte even) or the animation list (odd).
#include "core/settings/BinaryStream.h"
#include "studio/AnimationSettings.h"
#include "tests/fuzz/support/FuzzTarget.h"

ORMELIND_FUZZ_TARGET(data)
{
    if (data.isEmpty())
        return;
    BinaryStream stream(data.mid(1), "fuzz");
    TAnimationSettings settings;
    settings.LoadFromStream(stream);
}
