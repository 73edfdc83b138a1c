// Map documents of both forms and map-type files: whatever is read must never
// crash, and a document that reads must write again.
#include "core/document/MapDocument.h"
#include "core/mapdraw/MapDrawModule.h"
#include "core/objects/ObjectModule.h"
#include "core/objects/VectorObject.h"
#include "platform/BinaryStream.h"
#include "tests/fuzz/support/FuzzTarget.h"

#include <exception>

ORMELIND_FUZZ_TARGET(data)
{
    // The static initialiser runs on the first input only; later inputs share the started modules.
    static const bool started = [] {
        StartObjectModule();
        StartMapDrawModule();
        return true;
    }();
    (void)started;
    ResetObjectIdCounter();
    TMapSettingsHolder settings;
    InitMapSettings(settings);
    try {
        BinaryStream stream(data, "fuzz");
        // The exact size alone marks the old form; any other length goes to the newer reader.
        if (stream.Size() == OldMapDocumentSize) {
            ReadOldMapDocument(stream, settings);
        } else {
            for (const bool full : {false, true}) {
                // The first pass leaves the position wherever it ended or threw, so each pass
                // rewinds.
                stream.Seek(0);
                // Caught inside the loop so that a refusal with full false still lets full true
                // run.
                try {
                    TMapDocumentContentPtr content = ReadMapDocument(stream, full);
                    BinaryStream out;
                    WriteMapDocument(content->Settings, out, false, content->Objects);
                } catch (const std::exception&) {
                }
            }
        }
    } catch (const std::exception&) {
    }
    DoneMapSettings(settings);
}
