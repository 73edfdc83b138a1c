/*
 * Process-wide switch, set from the start; while it holds, StartProgram skips the editor's steps.
 */
#include "core/app/HostedInStudio.h"

bool HostedInStudio = true;
