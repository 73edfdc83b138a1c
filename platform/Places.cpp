/*
 * Works out at construction which folder each kind of file goes to. If the program folder takes
 * files, the roots lie in it; otherwise each becomes a subfolder of a user folder. The temporary
 * folder is made when first asked for and goes with the object. InstallPlaces must run before
 * Places() can hand the shared object out.
 */
#include "platform/Places.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <stdexcept>

namespace platform {
namespace {

// The folder the programs use inside each of the user's folders.
constexpr const char* UserFolderName = "Ormelind";

std::string WithoutTrailingSlash(std::string path)
{
    // The size check keeps the root folder "/" from becoming empty.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

std::string UserFolder(const std::string& userHome, const char* standIn,
                       QStandardPaths::StandardLocation location)
{
    QString base;
    if (!userHome.empty())
        base = QString::fromStdString(userHome) + "/" + standIn;
    else
        base = QStandardPaths::writableLocation(location);
    // Qt returns an empty text when it cannot determine the location; a folder below the home
    // folder then takes its place.
    if (base.isEmpty())
        base = QDir::homePath() + "/" + standIn;
    return WithoutTrailingSlash(QDir::cleanPath(base + "/" + UserFolderName).toStdString());
}

std::unique_ptr<TPlaces> installed;

} // namespace

struct TStandardPlaces::TempFolder {
    QTemporaryDir dir;
    TempFolder()
        : dir(QDir::tempPath() + QString("/ormelind-%1-XXXXXX").arg(QCoreApplication::applicationPid()))
    {
    }
};

bool FolderTakesFiles(const std::string& folder)
{
    if (!QDir(QString::fromStdString(folder)).exists())
        return false;
    // The X part is replaced to give an unused name, so no existing file is touched; the probe is
    // removed when it goes out of scope.
    QTemporaryFile probe(QString::fromStdString(folder) + "/.write-probe-XXXXXX");
    return probe.open();
}

TStandardPlaces::TStandardPlaces(std::string programRoot, std::optional<bool> writable, std::string userHome)
    : programRoot_(WithoutTrailingSlash(std::move(programRoot)))
{
    writable_ = writable ? *writable : FolderTakesFiles(programRoot_);
    if (writable_) {
        settings_ = documents_ = data_ = programRoot_;
        cache_ = programRoot_ + "/Data";
        return;
    }
    settings_ = UserFolder(userHome, "config", QStandardPaths::GenericConfigLocation);
    documents_ = UserFolder(userHome, "documents", QStandardPaths::DocumentsLocation);
    data_ = UserFolder(userHome, "data", QStandardPaths::GenericDataLocation);
    cache_ = UserFolder(userHome, "cache", QStandardPaths::GenericCacheLocation);
    for (const std::string* root : {&settings_, &documents_, &data_, &cache_})
        QDir().mkpath(QString::fromStdString(*root));
}

// Defined here because deleting temp_ needs the complete TempFolder type.
TStandardPlaces::~TStandardPlaces() = default;

std::string TStandardPlaces::SettingsRoot() const { return settings_; }
std::string TStandardPlaces::DocumentsRoot() const { return documents_; }
std::string TStandardPlaces::UserDataRoot() const { return data_; }
std::string TStandardPlaces::CacheRoot() const { return cache_; }

std::string TStandardPlaces::TempRoot() const
{
    // temp_ is mutable so that this const method can make the folder on the first call; later
    // calls return the same path.
    if (!temp_)
        temp_ = std::make_unique<TempFolder>();
    if (!temp_->dir.isValid())
        throw std::runtime_error("The temporary folder cannot be made: " + QDir::tempPath().toStdString());
    return WithoutTrailingSlash(temp_->dir.path().toStdString());
}

// Replacing destroys the previous object, so references taken from Places() earlier no longer
// hold.
void InstallPlaces(std::unique_ptr<TPlaces> places) { installed = std::move(places); }
bool PlacesInstalled() { return installed != nullptr; }

TPlaces& Places()
{
    if (!installed)
        throw std::logic_error("no places installed");
    return *installed;
}

} // namespace platform
