/*
 * Builds the list of ready-made extract templates and loads a single one on request. FillTree
 * takes each category caption, finds the folder of that name under the user root and then the
 * shipped root with FindEntry, lets ListFolder collect the files and SortByName order them, and
 * stores the result only when all of it was read. TemplatePath answers from that stored list, so
 * it finds nothing before FillTree has succeeded. Reset drops the list, and the next FillTree
 * reads the folders again.
 */
#include "core/document/ExtractTemplates.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <stdexcept>

#include "core/document/MapDocument.h"
#include "core/settings/Folders.h"
#include "core/settings/Localization.h"

namespace {

// The entry of the folder whose name equals the name in any letter case; the
// exact spelling first.
QString FindEntry(const QDir& folder, const QString& name)
{
    if (folder.exists(name))
        return folder.filePath(name);
    for (const QString& entry : folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return folder.filePath(entry);
    return {};
}

// The templates of one category folder, by name (without extension) and path.
void ListFolder(const QString& folder, TTemplateCategory& category)
{
    // FindEntry gives an empty path for a missing category folder; a QDir made from it would list
    // the working directory instead.
    if (folder.isEmpty())
        return;
    const QDir dir(folder);
    const QFileInfoList files = dir.entryInfoList(QDir::Files | QDir::Readable, QDir::Name);
    for (const QFileInfo& file : files) {
        if (file.suffix().compare("OLR", Qt::CaseInsensitive) != 0)
            continue;
        // Only the last suffix is cut off: "Alps.v2.olr" is listed as "Alps.v2".
        const std::string name = file.completeBaseName().toStdString();
        // A user template hides a shipped one of the same name.
        if (std::find(category.Names.begin(), category.Names.end(), name) != category.Names.end())
            continue;
        category.Names.push_back(name);
        category.Paths.push_back(file.absoluteFilePath().toStdString());
    }
}

void SortByName(TTemplateCategory& category)
{
    // Sorts positions instead of the names, so that Names and Paths can be rearranged alike: the
    // names "b", "A" give the order 1, 0, and both lists follow it.
    std::vector<size_t> order(category.Names.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return QString::fromStdString(category.Names[a]).compare(QString::fromStdString(category.Names[b]),
                                                                 Qt::CaseInsensitive) < 0;
    });
    TTemplateCategory sorted{category.Name, {}, {}};
    for (size_t i : order) {
        sorted.Names.push_back(category.Names[i]);
        sorted.Paths.push_back(category.Paths[i]);
    }
    category = std::move(sorted);
}

} // namespace

void TExtractTemplates::FillTree()
{
    if (filled_)
        return;
    BeginBusy();
    try {
        // Everything is gathered in locals; a throw on the way leaves the members as they were and
        // filled_ false.
        std::vector<TTemplateCategory> categories;
        std::vector<std::string> paths;
        // The user root must stay first, because ListFolder keeps the first file it meets of each
        // name.
        std::vector<QString> roots{QString::fromStdString(ExtractTemplatesFolder)};
        const QString shipped = QString::fromStdString(ShippedTemplatesFolder(ExtractTemplatesFolder));
        if (shipped != roots.front())
            roots.push_back(shipped);
        // A root that does not exist passes and just adds no templates; one that exists but is a
        // file or unreadable ends the whole listing.
        for (const QString& root : roots) {
            const QFileInfo info(root);
            if (info.exists() && (!info.isDir() || !info.isReadable()))
                throw std::runtime_error("the templates folder " + root.toStdString() + " cannot be read");
        }
        for (int32_t group = 1; group <= TemplateCategoryCount; ++group) {
            TTemplateCategory category;
            GetTemplateGroupName(group, category.Name);
            for (const QString& root : roots)
                ListFolder(FindEntry(QDir(root), QString::fromStdString(category.Name)), category);
            SortByName(category);
            paths.insert(paths.end(), category.Paths.begin(), category.Paths.end());
            categories.push_back(std::move(category));
        }
        categories_ = std::move(categories);
        paths_ = std::move(paths);
        filled_ = true;
    } catch (...) {
        EndBusy();
        throw;
    }
    EndBusy();
}

std::string TExtractTemplates::TemplatePath(const std::string& category, const std::string& name) const
{
    std::string path;
    for (const TTemplateCategory& c : categories_) {
        if (c.Name != category)
            continue;
        for (size_t i = 0; i < c.Names.size(); ++i)
            if (c.Names[i] == name)
                path = c.Paths[i];
    }
    return path;
}

bool TExtractTemplates::LoadTemplate(TMapSettingsHolder& settings, const std::string& path)
{
    if (path.empty() || !QFileInfo::exists(QString::fromStdString(path)))
        return false;
    // With full false only the settings record and the town symbols are read; edit list, layers
    // and objects of the open map stay.
    return LoadMapDocument(settings, path, false);
}

void TExtractTemplates::Reset()
{
    filled_ = false;
    categories_.clear();
    paths_.clear();
}

TExtractTemplates& ExtractTemplates()
{
    static TExtractTemplates templates;
    return templates;
}
