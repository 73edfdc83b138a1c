// The stream forms at the end of an animation document: the film settings
// (first byte even) or the animation list (odd), whose values are then read
// at the film's start, middle and end.
#include "platform/BinaryStream.h"
#include "studio/AnimationLists.h"
#include "studio/AnimationSettings.h"
#include "tests/fuzz/support/FuzzTarget.h"

ORMELIND_FUZZ_TARGET(data)
{
    if (data.isEmpty())
        return;
    BinaryStream stream(data.mid(1), "fuzz");
    if (data[0] % 2 == 0) {
        TAnimationSettings settings;
        settings.LoadFromStream(stream);
        settings.FramesToWrite();
        return;
    }
    TAnimationList list;
    list.LoadFromStream(stream);
    for (int32_t i = 0; i < list.Count(); ++i) {
        const TAnimationObject& entry = list.Get(i);
        for (int32_t p = 0; p < entry.PropertyCount(); ++p)
            for (double x : {0.0, 0.5, 1.0})
                entry.ValueAt(p, x);
        entry.HasTimings();
    }
}
