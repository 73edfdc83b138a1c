#include "core/mapdraw/GeneratedObjects.h"

namespace {
TGeneratedObjectFactory* factory = nullptr;
}

void SetGeneratedObjectFactory(TGeneratedObjectFactory* f) { factory = f; }
TGeneratedObjectFactory* GeneratedObjectFactory() { return factory; }
