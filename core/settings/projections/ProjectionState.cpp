/*
 * Keeps the one process-wide projection state, created on first use.
 */
#include "core/settings/projections/ProjectionState.h"

TProjectionState& ProjectionState()
{
    static TProjectionState state;
    return state;
}

void ResetProjectionState() { ProjectionState() = TProjectionState{}; }
