/*
 * Builds the editor from its class to check its start outside the studio, then runs it by name,
 * where reported missing geodata also passes.
 */
#include <gtest/gtest.h>

#include "editor/EditorProgram.h"
#include "editor/MainForm.h"
#include "tests/support/ProgramProcess.h"
#include "tests/support/ProgramRun.h"

TEST(EditorProgram, StartsOutsideTheStudioWithItsMainWindowShown)
{
    RunProgramOnce<TEditorProgram>("Ormelind", "Ormelind 2.0", /*hosted=*/false);
}

TEST(EditorProgram, TheProgramRunsUntilItIsEndedOrReportsMissingGeodata)
{
    ExpectProgramRunsOrNamesMissingGeodata("Ormelind");
}
