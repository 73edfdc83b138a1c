#pragma once
// A map drawing that fails at its very end: the real hand-over has given the
// view the new map's items, then an error is raised. Installed for the life of
// the object; the hand-over before it comes back afterwards.
#include <stdexcept>

#include "core/mapdraw/MapDrawModule.h"
#include "core/mapdraw/MapObjectsHandOver.h"

class TFailingHandOver : public TMapObjectsHandOver {
public:
    TFailingHandOver() : real_(ObjectsHandOver()) { SetObjectsHandOver(this); }
    ~TFailingHandOver() override { SetObjectsHandOver(real_); }
    TFailingHandOver(const TFailingHandOver&) = delete;
    TFailingHandOver& operator=(const TFailingHandOver&) = delete;

    void AttachObjects(TRGImage& view, TObjectList& objects, TObjectList& generated, double pixelAspect,
                       bool prepareForFlatten) override
    {
        if (real_)
            real_->AttachObjects(view, objects, generated, pixelAspect, prepareForFlatten);
        throw std::runtime_error("hand-over failed");
    }

private:
    TMapObjectsHandOver* real_;
};
