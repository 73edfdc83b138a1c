#pragma once
// The stream form of single objects: the int32 type code of the kind, then the
// kind's own part and the base part. Readers take outside data: a type code
// outside the five kinds, a truncated object or a count beyond the data raise
// StreamError and leave every existing object as it was.
#include <cstdint>
#include <memory>

#include "core/objects/VectorObject.h"

class BinaryStream;

void WriteObjectTypeCode(BinaryStream& stream, uint8_t kind);
// The kind of the type code at the stream's position; a code that names none
// of the five kinds is refused.
uint8_t ReadObjectTypeCode(BinaryStream& stream);
// An empty object of the kind (any other kind value gives a text), for the
// reader to fill. It takes an ID like every new object.
std::unique_ptr<TVectorObject> CreateObjectOfKind(uint8_t kind);
// Type code and object, read whole.
std::unique_ptr<TVectorObject> ReadObject(BinaryStream& stream);
void WriteObject(BinaryStream& stream, const TVectorObject& object);

// Refuses a read of `bytes` bytes when the stream holds fewer.
void RequireBytes(BinaryStream& stream, int64_t bytes, const char* what);
