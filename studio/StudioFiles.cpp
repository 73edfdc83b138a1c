/*
 * Builds, shortens and checks the file and folder names the studio works with, and removes its
 * temporary layer files. The folder functions change the global folder strings in place, so they
 * have to run after the settings were read into them. Temporary names share one session number,
 * which is drawn at its first use.
 */
#include "studio/StudioFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QString>

#include "core/document/MapDocumentFlows.h"
#include "core/settings/Folders.h"
#include "platform/Places.h"
#include "studio/FileOperations.h"

namespace studio {
namespace {

bool EndsWithExt(const std::string& name, const std::string& extension)
{
    return !extension.empty() && name.size() >= extension.size() &&
           QString::fromStdString(name.substr(name.size() - extension.size()))
                   .compare(QString::fromStdString(extension), Qt::CaseInsensitive) == 0;
}

// An existing folder is kept. Otherwise setDefault has to fill the same string that folder refers
// to, since the documents or program root is then put in front of it.
void EnsureFolder(std::string& folder, void (*setDefault)())
{
    if (!folder.empty() && QFileInfo(QString::fromStdString(folder)).isDir())
        return;
    setDefault();
    folder.insert(0, platform::PlacesInstalled() ? platform::Places().DocumentsRoot() : ProgramRoot);
}

} // namespace

void StripFileExt(std::string& path)
{
    const QFileInfo info(QString::fromStdString(path));
    if (info.suffix().isEmpty())
        return;
    // The suffix is measured in UTF-8 bytes, as path is, plus one for the dot: "Tour.tar.gz" loses
    // 3 bytes and becomes "Tour.tar".
    path.resize(path.size() - size_t(info.suffix().toStdString().size()) - 1);
}

std::string ExtractNameWithoutExt(const std::string& path, const std::string& extension)
{
    std::string name = QFileInfo(QString::fromStdString(path)).fileName().toStdString();
    if (EndsWithExt(name, extension))
        name.resize(name.size() - extension.size());
    return name;
}

bool ConfirmOverwriteExt(std::string& fileName, const std::string& extension)
{
    if (!EndsWithExt(fileName, extension))
        fileName += extension;
    return ConfirmOverwrite(fileName);
}

void EnsureAnimationsFolder() { EnsureFolder(AnimationsFolder, SetDefaultAnimationFolder); }
void EnsureFilmsFolder() { EnsureFolder(FilmsFolder, SetDefaultFilmFolder); }

const std::string& SessionNumberText()
{
    static const std::string number = std::to_string(QRandomGenerator::global()->bounded(1000000000));
    return number;
}

std::string LayerTempFileName(int n)
{
    // Session number 57 and n = 3 give "Temp573.LAY".
    return ProcessTempFolder() + "Temp" + SessionNumberText() + std::to_string(n) + ".LAY";
}

void DeleteLayerTempFiles()
{
    if (!platform::PlacesInstalled())
        return;
    TFileModule::DeleteFiles(QString::fromStdString(ProcessTempFolder()), "*.LAY");
}

} // namespace studio
