#pragma once
// The tile server: which tile files a mirror offers (the index in the data
// folder), and making a tile file available for the tile cache, from the data
// folder, from earlier downloads, or by a download (TWeb) when this run allows
// it. Downloaded tiles and the mirror list live in the download folder: the
// places' cache folder, which is the data folder itself where the program
// folder takes files.
#include <cstdint>
#include <string>

#include "core/geodata/TileCache.h"
#include "core/geodata/TileIndexFile.h"

class TRG;

class TGeoServer {
public:
    TGeoServer();

    // At start-up, after the other geodata: deletes the mirror list of an
    // earlier run, then reads "Server/Index.BIN" of the data folder when it
    // exists (an empty index otherwise: nothing is ever downloaded).
    void LoadIndex(const std::string& dataFolder);
    void SetIndex(TGeoIndex index);
    const TGeoIndex& Index() const { return index_; }

    // Looks the name up without regard to case; the first entry wins. On
    // success the name carries the entry's extension (".F0d") and size its
    // size; otherwise size is -1.
    bool LookupFile(std::string& name, int32_t& size) const;
    // Makes root + folder + name + extension available ("Topo/", "Topogr12"); on
    // success the name carries its extension. A file already there (in the data
    // folder or the download folder) is used whatever the index says.
    bool EnsureFile(const std::string& root, const std::string& folder, std::string& name);
    // The file EnsureFile made available: in the data folder, else the download folder.
    std::string PathOf(const std::string& root, const std::string& folder, const std::string& name) const;
    // Without fetching or asking: true when the file is in the data or download
    // folder (name then carries its extension), false in `known` when the tile
    // server does not have it either. Reads only, so any thread may ask.
    bool FileAtHand(const std::string& root, const std::string& folder, std::string& name, bool& known) const;
    void LoadTileImage(TRG& raster, const std::string& root, const std::string& name, const std::string& folder) const;

    // With a trailing "/".
    std::string DownloadRoot() const;
    std::string GetMirrorListFileName() const;
    void DeleteMirrorList() const;
    // When the program ends.
    void Done() const;

private:
    TGeoIndex index_;
};

// The program's tile server.
TGeoServer& GeoServer();

// The tile cache's file source in the programs: the data folder and the tile server.
class TServerTileFiles : public TTileFileSource {
public:
    explicit TServerTileFiles(std::string root);
    std::string Root() const override { return root_; }
    bool EnsureFile(const std::string& folder, std::string& name) override;
    std::string PathOf(const std::string& folder, const std::string& name) const override;
    TAtHand FileAtHand(const std::string& folder, std::string& name) const override;

private:
    std::string root_;
};
