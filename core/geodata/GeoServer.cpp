/*
 * Finds tile files and fetches the ones that are not on disk. A request looks in the data folder
 * first, then in the download folder, and only then in the index; a download needs an index entry
 * and both permissions held by ProcessManager. EnsureFile may show a dialog or download, while
 * FileAtHand consults the same places without doing either. TServerTileFiles passes the tile
 * cache's requests, with its own root, to the one shared server.
 */
#include "core/geodata/GeoServer.h"

#include <QFile>
#include <QString>

#include "core/services/GeoDataDialogs.h"
#include "core/services/Web.h"
#include "core/graphics/RasterFiles.h"
#include "core/graphics/RasterImage.h"
#include "core/objects/ProcessManager.h"
#include "core/settings/Folders.h"
#include "platform/Places.h"

namespace {

std::string WithSlash(std::string folder)
{
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder;
}

// Changes ASCII letters only; other bytes, such as those of UTF-8 sequences, pass through
// unchanged.
std::string Upper(std::string s)
{
    for (char& c : s)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return s;
}

// Tests for the file under any raster extension and, when there is one, puts the name with that
// extension into `name`. On false `name` is untouched, so callers can try the next root with it.
// An empty root counts as not found.
bool ExistsWithExt(const std::string& root, const std::string& folder, std::string& name)
{
    if (root.empty() || !RasterFileExists(QString::fromStdString(root + folder + name)))
        return false;
    QString found = QString::fromStdString(name);
    FindRasterFileExt(found, QString::fromStdString(root + folder));
    name = found.toStdString();
    return true;
}

} // namespace

TGeoServer::TGeoServer() : index_(kTileIndexEntries) {}

// The index is built in a local and moved in at the end, so a file that exists but cannot be
// opened raises an error and leaves index_ as it was. The mirror list goes first, whatever happens
// to the index.
void TGeoServer::LoadIndex(const std::string& dataFolder)
{
    DeleteMirrorList();
    TGeoIndex index(kTileIndexEntries);
    QFile file(QString::fromStdString(WithSlash(dataFolder) + "Server/Index.BIN"));
    if (file.exists()) {
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error("cannot read " + file.fileName().toStdString());
        const QByteArray bytes = file.read(kTileIndexBytes);
        index = ReadTileIndex(std::string_view(bytes.constData(), size_t(bytes.size())));
    }
    index_ = std::move(index);
}

// Cuts or pads the given entries to kTileIndexEntries.
void TGeoServer::SetIndex(TGeoIndex index)
{
    index.resize(kTileIndexEntries);
    index_ = std::move(index);
}

bool TGeoServer::LookupFile(std::string& name, int32_t& size) const
{
    size = -1;
    const std::string wanted = Upper(name);
    for (const TGeoIndexEntry& e : index_)
        if (!e.Name.empty() && Upper(e.Name) == wanted) {
            // The caller's spelling is kept and only the extension added: with Format 3,
            // "topogr12" becomes "topogr12.F03".
            name += ".F0" + std::to_string(int(e.Format));
            size = e.Size;
            return true;
        }
    return false;
}

bool TGeoServer::EnsureFile(const std::string& root, const std::string& folder, std::string& name)
{
    if (ExistsWithExt(WithSlash(root), folder, name) || ExistsWithExt(DownloadRoot(), folder, name))
        return true;
    // The lookup and download work on a copy, so `name` stays without an extension when permission
    // is missing or the download fails.
    std::string indexed = name;
    int32_t size = -1;
    if (!LookupFile(indexed, size))
        return false;
    if (!ProcessManager->InternetAccessAllowed || !ProcessManager->DownloadAllowed) {
        TDialogNoGeoDataForm::ShowIfEnabled();
        return false;
    }
    TDialogGeoServerForm::ShowOnce();
    if (!Web().DownloadGeoFile(DownloadRoot(), folder, size, GetMirrorListFileName(), indexed))
        return false;
    name = indexed;
    return true;
}

bool TGeoServer::FileAtHand(const std::string& root, const std::string& folder, std::string& name, bool& known) const
{
    known = true;
    if (ExistsWithExt(WithSlash(root), folder, name) || ExistsWithExt(DownloadRoot(), folder, name))
        return true;
    // The extended name is dropped on purpose of the contract: a false result leaves `name` bare,
    // ready to be passed to EnsureFile.
    std::string indexed = name;
    int32_t size = -1;
    known = LookupFile(indexed, size);
    return false;
}

std::string TGeoServer::PathOf(const std::string& root, const std::string& folder, const std::string& name) const
{
    const std::string inData = WithSlash(root) + folder + name;
    if (QFile::exists(QString::fromStdString(inData)))
        return inData;
    // This path is returned without a check, so for a file in neither folder it names nothing that
    // exists.
    return DownloadRoot() + folder + name;
}

void TGeoServer::LoadTileImage(TRG& raster, const std::string& root, const std::string& name,
                               const std::string& folder) const
{
    LoadRasterFile(raster, QString::fromStdString(PathOf(root, folder, name)));
}

std::string TGeoServer::DownloadRoot() const
{
    if (platform::PlacesInstalled())
        return WithSlash(platform::Places().CacheRoot());
    return WithSlash(DataFolder);
}

std::string TGeoServer::GetMirrorListFileName() const { return DownloadRoot() + "Server/Path.txt"; }

void TGeoServer::DeleteMirrorList() const
{
    const QString list = QString::fromStdString(GetMirrorListFileName());
    if (QFile::exists(list))
        QFile::remove(list);
}

void TGeoServer::Done() const { DeleteMirrorList(); }

TGeoServer& GeoServer()
{
    static TGeoServer server;
    return server;
}

TServerTileFiles::TServerTileFiles(std::string root) : root_(WithSlash(std::move(root))) {}

bool TServerTileFiles::EnsureFile(const std::string& folder, std::string& name)
{
    return GeoServer().EnsureFile(root_, folder, name);
}

TTileFileSource::TAtHand TServerTileFiles::FileAtHand(const std::string& folder, std::string& name) const
{
    bool known = true;
    if (GeoServer().FileAtHand(root_, folder, name, known))
        return TAtHand::Present;
    // A file the server has is fetched, or its absence told, on the calling thread.
    return known ? TAtHand::AskCaller : TAtHand::Absent;
}

std::string TServerTileFiles::PathOf(const std::string& folder, const std::string& name) const
{
    return GeoServer().PathOf(root_, folder, name);
}
