#include "core/objects/PathPointObject.h"

#include "core/objects/ObjectStream.h"
#include "core/settings/BinaryStream.h"

TPathPointObject::TPathPointObject(const TRG& bitmap, const TObjectInitRec& init, int32_t pathId)
    : TVectorObject(bitmap, init), PathId(pathId)
{
    Kind = KindPathPoint;
    KindKey = "stePathPoint";
}

std::unique_ptr<TVectorObject> TPathPointObject::Clone() const
{
    TObjectInitRec init{};
    GetInitRec(init);
    auto copy = std::make_unique<TPathPointObject>(*Bitmap, init, PathId);
    CopyStateTo(*copy);
    return copy;
}

void TPathPointObject::Assign(const TVectorObject& other)
{
    TVectorObject::Assign(other);
    if (const auto* point = dynamic_cast<const TPathPointObject*>(&other))
        PathId = point->PathId;
}

void TPathPointObject::SaveToStream(BinaryStream& stream) const
{
    WriteObjectTypeCode(stream, KindPathPoint);
    stream.WriteInt32(PathId);
    SaveBasePart(stream);
}

void TPathPointObject::LoadFromStream(BinaryStream& stream)
{
    const int32_t pathId = stream.ReadInt32();
    TVectorObjectBasePart base = ReadBasePart(stream);
    CommitBasePart(std::move(base));
    PathId = pathId;
}

int32_t GetPathIdOfPoint(const TVectorObject* object, int32_t defaultId)
{
    if (const auto* point = dynamic_cast<const TPathPointObject*>(object))
        return point->GetPathId();
    return defaultId;
}
