// Objects of every kind as documents, undo steps and the clipboard store them;
// what reads back must write again.
#include "core/objects/ObjectStream.h"
#include "platform/BinaryStream.h"
#include "tests/fuzz/support/FuzzTarget.h"

ORMELIND_FUZZ_TARGET(data)
{
    ResetObjectIdCounter();   // a read ID near the limit must not end the later runs
    BinaryStream stream(data, "fuzz");
    const auto object = ReadObject(stream);
    const auto clone = object->Clone();
    BinaryStream out;
    WriteObject(out, *clone);
    BinaryStream again(out.Data(), "fuzz again");
    ReadObject(again);
}
