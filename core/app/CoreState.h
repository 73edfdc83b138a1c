#pragma once
// The map core's process-wide state, started before the first window in the
// order the subsystems need it and stopped in reverse after the last one: the
// folder names and interface language, the object model (the process state
// first), and map drawing with its terrain painter. Both programs use it, and tests build a fresh core with it.
#include <string>

// programFile: the program file whose folder is the program folder; empty for
// the running executable.
void StartCoreState(const std::string& programFile = {});
// Also empties the geodata tables the start-up loaded. Safe after a failed start.
void StopCoreState();
