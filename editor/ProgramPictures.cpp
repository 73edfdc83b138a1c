/*
 * Draws both pictures through one ProgramPicture call with the same title, differing in the line
 * translated at call time.
 */
#include "editor/ProgramPictures.h"

#include "core/app/ProgramPicture.h"
#include "core/settings/Localization.h"
#include "editor/MainForm.h"

QImage SplashPicture()
{
    return ProgramPicture(ProductTitle, QString::fromStdString(Translate("steMapsOfTheWholeWorld")));
}

QImage AboutPicture() { return ProgramPicture(ProductTitle, QString::fromStdString(Translate("steMapEditor"))); }
