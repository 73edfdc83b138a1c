/*
 * Builds the process state, work list and map object list as one owned object and publishes them
 * through global pointers, which are null until StartObjectModule has run and again once
 * StopObjectModule has.
 */
#include "core/objects/ObjectModule.h"

#include <memory>
#include <stdexcept>

#include "core/objects/ObjectList.h"
#include "core/objects/ProcessManager.h"
#include "core/objects/WorkList.h"

TProcessManager* ProcessManager = nullptr;
TObjectList* MapObjects = nullptr;
TWorkList* WorkList = nullptr;

namespace {
// Members are freed in reverse: the objects before the process state.
struct TObjectModule {
    TProcessManager processManager;
    TWorkList workList;
    TObjectList mapObjects;
};
std::unique_ptr<TObjectModule> module;
} // namespace

void StartObjectModule()
{
    if (module)
        throw std::logic_error("object module started twice");
    ResetObjectIdCounter();
    module = std::make_unique<TObjectModule>();
    ProcessManager = &module->processManager;
    MapObjects = &module->mapObjects;
    WorkList = &module->workList;
}

void StopObjectModule()
{
    MapObjects = nullptr;
    WorkList = nullptr;
    ProcessManager = nullptr;
    // The globals are already null here, so a destructor run by this reset finds null instead of a
    // pointer into a half-destroyed module.
    module.reset();
}

bool ObjectModuleStarted() { return module != nullptr; }

void ClearObjectList()
{
    MapObjects->Clear();
}
