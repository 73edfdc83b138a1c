#include "studio/StudioFileChoices.h"

#include <QFileDialog>

#include "core/settings/Folders.h"
#include "core/settings/Localization.h"

namespace {

QString Tr(const char* key) { return QString::fromStdString(Translate(key)); }

bool Take(const QString& chosen, std::string& fileName)
{
    if (chosen.isEmpty())
        return false;
    fileName = chosen.toStdString();
    return true;
}

} // namespace

bool TQtStudioFileChoices::ChooseAnimationFile(std::string& fileName)
{
    return Take(QFileDialog::getOpenFileName(parent_, Tr("steOpenAnimation"), QString::fromStdString(AnimationsFolder),
                                             "Ormelind Studio (*.OLA *.ola)"),
                fileName);
}

bool TQtStudioFileChoices::ChooseSaveFile(std::string& fileName)
{
    const QString proposed = QString::fromStdString(AnimationsFolder + fileName);
    // The overwrite question is the command's own (it appends the extension first).
    return Take(QFileDialog::getSaveFileName(parent_, Tr("steSaveAsAnimation"), proposed,
                                             "Ormelind Studio (*.OLA *.ola)", nullptr,
                                             QFileDialog::DontConfirmOverwrite),
                fileName);
}

bool TQtStudioFileChoices::ChooseMapFile(std::string& fileName)
{
    return Take(QFileDialog::getOpenFileName(parent_, Tr("steOpenMap"), QString::fromStdString(MapsFolder),
                                             "Ormelind (*.OLR *.olr)"),
                fileName);
}
