#pragma once
// The state of the object model, owned by one object: the process state and the
// current map's object list. Started before any window exists and stopped after
// the last one is gone, so that a test can build a fresh one.
void StartObjectModule();
void StopObjectModule();
bool ObjectModuleStarted();
