#pragma once
// A minimal concrete vector object for tests of the object list and of code
// that only needs the base part of an object. It counts its live instances.
#include <memory>

#include "core/objects/VectorObject.h"

class TTestObject : public TVectorObject {
public:
    explicit TTestObject(const TObjectInitRec& init) : TVectorObject(SmallRaster(), init) { ++Alive; }
    TTestObject(const TRG& bitmap, const TObjectInitRec& init) : TVectorObject(bitmap, init) { ++Alive; }
    TTestObject(const TTestObject& other) : TVectorObject(other) { ++Alive; }
    ~TTestObject() override { --Alive; }

    std::unique_ptr<TVectorObject> Clone() const override
    {
        // Like every kind: a new object (the counter advances), then the source's state.
        auto copy = std::make_unique<TTestObject>(*this);
        NewObjectId();
        copy->CopyStateFrom(*this);
        return copy;
    }

    static inline int Alive = 0;

private:
    static const TRG& SmallRaster()
    {
        static const std::unique_ptr<TRG> raster = [] {
            auto r = std::make_unique<TRG>();
            r->Allocate(3, 3, rgkRGB);
            return r;
        }();
        return *raster;
    }
};

inline std::unique_ptr<TTestObject> MakeTestObject(uint8_t genKind = GenKindUser,
                                                   const char* key = "noID", int32_t x = 0,
                                                   int32_t y = 0)
{
    return std::make_unique<TTestObject>(
        MakeObjectInitRec(x, y, genKind, NoGeoPosition, 0.0, key, true, false));
}
