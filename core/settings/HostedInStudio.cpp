/*
 * Defines the process-wide flag, which is true from the start.
 */
#include "core/settings/HostedInStudio.h"

bool HostedInStudio = true;
