// Animation documents ".OLA": whatever is read must never crash, a refused
// document must leave the document as it was, and one that reads must write.
#include "core/mapdraw/MapDrawModule.h"
#include "core/objects/ObjectModule.h"
#include "core/objects/VectorObject.h"
#include "platform/BinaryStream.h"
#include "studio/Animation.h"
#include "studio/AnimationMapFlash.h"
#include "tests/fuzz/support/FuzzTarget.h"

#include <exception>

ORMELIND_FUZZ_TARGET(data)
{
    static const bool started = [] {
        StartObjectModule();
        StartMapDrawModule();
        return true;
    }();
    (void)started;
    ResetObjectIdCounter();
    // Both map kinds: a map video, or a map Flash film when the data says so.
    TAnimationMapVideo video;
    TAnimationMapFlash flash;
    TAnimation& doc = data.size() >= 1 && uint8_t(data[0]) == AnimationKindMapFlash ? static_cast<TAnimation&>(flash)
                                                                          : static_cast<TAnimation&>(video);
    doc.Settings.Width = 7;
    BinaryStream stream(data, "fuzz");
    try {
        doc.LoadFromStream(stream);
    } catch (const std::exception&) {
        if (doc.Settings.Width != 7)
            __builtin_trap();
        return;
    }
    BinaryStream out;
    doc.SaveToStream(out);
}
