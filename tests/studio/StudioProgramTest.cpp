#include <gtest/gtest.h>

#include "studio/StudioForm.h"
#include "studio/StudioProgram.h"
#include "tests/support/ProgramProcess.h"
#include "tests/support/ProgramRun.h"

TEST(StudioProgram, StartsHostedWithItsMainWindowShown)
{
    RunProgramOnce<TStudioProgram>("OrmelindStudio", "Ormelind 2.0 Studio", /*hosted=*/true);
}

TEST(StudioProgram, TheProgramRunsUntilItIsEndedOrReportsMissingGeodata)
{
    ExpectProgramRunsOrNamesMissingGeodata("OrmelindStudio");
}
