#pragma once
// The editable marker of one point of a path. Its look is the path-point
// marker; it carries the ID of the path it belongs to.
#include "core/objects/VectorObject.h"

class TPathPointObject : public TVectorObject {
public:
    TPathPointObject(const TRG& bitmap, const TObjectInitRec& init, int32_t pathId);

    std::unique_ptr<TVectorObject> Clone() const override;
    void Assign(const TVectorObject& other) override;
    void SetScale(double /*factor*/) override {}
    // Path points are not animated on their own.
    bool IsAnimatable() const override { return false; }
    void SaveToStream(BinaryStream& stream) const override;
    void LoadFromStream(BinaryStream& stream) override;
    int64_t MemorySize() const override { return 10000; }

    int32_t GetPathId() const { return PathId; }
    void SetPathId(int32_t id) { PathId = id; }

    int32_t PathId = -1;
};

// The owning path's ID when the object is a path point, else the default.
int32_t GetPathIdOfPoint(const TVectorObject* object, int32_t defaultId);
