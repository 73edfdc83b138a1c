#include "studio/StudioFileChoices.h"

#include "studio/FileDialogs.h"
#include "studio/FileOperations.h"

// The studio's own dialogs (titles, folders, filters, the map preview), over the main window.
bool TQtStudioFileChoices::ChooseAnimationFile(std::string& fileName)
{
    TQtFileDialogs dialogs(parent_);
    return TFileModule::ChooseAnimationFile(fileName, dialogs);
}

bool TQtStudioFileChoices::ChooseSaveFile(std::string& fileName)
{
    TQtFileDialogs dialogs(parent_);
    return TFileModule::ChooseSaveFile(fileName, dialogs);
}

bool TQtStudioFileChoices::ChooseMapFile(std::string& fileName)
{
    TQtFileDialogs dialogs(parent_);
    return TFileModule::ChooseMapFile(fileName, dialogs);
}
