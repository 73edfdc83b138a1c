#pragma once
// The two-resolution tile cache: nine slots per resolution, each with one
// height tile and (when the drawing needs colours) one colour tile. Slots are
// keyed by the view-relative tile position of the drawing (its rotation moves
// the tile numbers) and checked against the absolute tile number; new tiles go
// to the first free slot, and after every load the slot after it is cleared
// (never the current one), so one slot is always free and the slots are reused
// round-robin.
//
// A tile comes from its file (through the file source, which may fetch it from
// the tile server); a tile that cannot be had, or whose file does not decode
// to a tile of the right size and kind, is synthesised (TileSynthesis.h), and a
// bad file is set aside (renamed with ".bad" appended) so that it is fetched
// again next time. Tiles seen across a pole are mirrored top to bottom, the
// synthesised ones and the gap filling of large tiles included.
//
// Used on the calling thread of a drawing, except LoadTileAhead, which worker
// threads may call while the calling thread works the cache.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/geodata/GeoDataRecords.h"
#include "core/geodata/Tiles.h"

// Where the cache's tile files come from.
class TTileFileSource {
public:
    virtual ~TTileFileSource() = default;
    // The data folder, with a trailing "/".
    virtual std::string Root() const = 0;
    // Makes Root() + folder + name + extension available ("Topo/", "Topogr12");
    // on success the name carries its extension (".F01" .. ".F05").
    virtual bool EnsureFile(const std::string& folder, std::string& name) = 0;
    // The full path of a file EnsureFile made available.
    virtual std::string PathOf(const std::string& folder, const std::string& name) const
    {
        return Root() + folder + name;
    }
    // What EnsureFile would find without fetching or asking anything, safe on
    // any thread: the file is there (name then carries its extension), it cannot
    // be had at all, or only EnsureFile on the calling thread can tell.
    enum class TAtHand { Present, Absent, AskCaller };
    virtual TAtHand FileAtHand(const std::string& folder, std::string& name) const
    {
        (void)folder;
        (void)name;
        return TAtHand::AskCaller;
    }
};

// Tile files on disk only.
class TLocalTileFiles : public TTileFileSource {
public:
    explicit TLocalTileFiles(std::string root);
    std::string Root() const override { return root_; }
    bool EnsureFile(const std::string& folder, std::string& name) override;
    TAtHand FileAtHand(const std::string& folder, std::string& name) const override;

private:
    bool Find(const std::string& folder, std::string& name) const;
    std::string root_;
};

class TTileCache {
public:
    static constexpr int32_t kSlots = 9;

    struct TSlot {
        int32_t Column = 0, Row = 0;  // view-relative position; both 0: free
        int32_t Number = 0;           // absolute tile number
        bool Colours = false;         // the colour tile is loaded
        std::vector<int16_t> Heights;
        std::vector<TVegCell> Cells;
    };
    struct TLookup {
        int32_t Slot = 1, Row = 1, Column = 1;
    };
    // The cells of one tile as a drawing reads them (Cells empty without colours).
    struct TTileData {
        std::vector<int16_t> Heights;
        std::vector<TVegCell> Cells;
    };

    // files: null until set; without one every tile is synthesised.
    explicit TTileCache(TTileFileSource* files = nullptr) : files_(files) {}
    void SetFileSource(TTileFileSource* files) { files_ = files; }
    TTileFileSource* FileSource() const { return files_; }

    // At the start of every drawing: its rotation and whether colour tiles are needed.
    void BeginDrawing(double rotationLon, double rotationLat, bool colourTilesNeeded);
    // The step text of slow loads ("(Decompressing data)"), shown in the progress.
    std::function<void(const std::string&)> ReportStep;

    // The absolute number of a view-relative tile; sets PoleFlip().
    int32_t TileNumber(int32_t a, int32_t b);
    bool PoleFlip() const { return poleFlip_; }

    void SelectTile(int32_t resolution, int32_t a, int32_t b);

    // Loading many tiles on several threads, with the cache left as SelectTile
    // one tile after the other leaves it. LoadTileAhead loads a tile the way
    // SelectTile would load it, on any thread, without touching the slots; it
    // gives null where only the calling thread may go on (a file to fetch from
    // the tile server, a damaged file to set aside). SelectLoadedTile then
    // selects the tile on the calling thread, in the drawing's order: a cached
    // tile as it is, else the one loaded ahead (its cells are copied into the
    // slot; `ahead` keeps them), else it is loaded there and then. True when
    // `ahead` holds the selected tile's cells, false when only the slot does.
    std::unique_ptr<TTileData> LoadTileAhead(int32_t resolution, int32_t a, int32_t b) const;
    bool SelectLoadedTile(int32_t resolution, int32_t a, int32_t b, const TTileData* ahead);
    // The slot SelectTile would find the tile in, else null.
    const TSlot* CachedTile(int32_t resolution, int32_t a, int32_t b);
    // Height code at (row 1..height, column 1..width) of the current tile.
    int16_t ReadCurrentTile(int32_t resolution, int32_t row, int32_t column);
    // Height code at a position relative to the current tile; outside it the
    // neighbouring tiles are looked up (and loaded); rows beyond the first or last
    // tile row continue across the pole when poleWrap, else clamp.
    int16_t GetTileHeight(int32_t resolution, int32_t row, int32_t column, bool poleWrap);
    // The colour cell of the last lookup.
    const TVegCell& LastLookupColour(int32_t resolution) const;
    const TLookup& LastTileLookup() const { return last_; }

    const TSlot& Slot(int32_t resolution, int32_t slot) const { return slots_[Res(resolution)][size_t(slot - 1)]; }
    int32_t CurrentSlot(int32_t resolution) const { return current_[Res(resolution)]; }
    // Frees every slot.
    void Clear();

private:
    static size_t Res(int32_t resolution) { return resolution == 0 ? 0 : 1; }
    bool FindCachedTile(int32_t res, int32_t a, int32_t b, int32_t offset, int32_t& slot);
    int32_t FindFreeTileSlot(int32_t res) const;
    int32_t LoadTileIntoCache(int32_t res, int32_t a, int32_t b, int32_t offset);
    void ClearNextTileSlot(int32_t res, int32_t slot);
    // How one tile is being loaded: on the calling thread (files fetched, bad
    // files set aside, steps shown), or ahead on a worker, which gives up
    // (Stuck) where the calling thread has to go on.
    struct TLoading {
        bool Ahead = false;
        bool Stuck = false;
    };
    void LoadTile(int32_t res, TSlot& slot, int32_t a, int32_t b, bool withColour);
    // The tile number n's heights (and colours when cells is not null), north up
    // or turned when flip.
    void LoadTileCells(TLoading& how, int32_t res, int32_t n, bool flip, std::vector<int16_t>& heights,
                       std::vector<TVegCell>* cells) const;
    void LoadColourTiles(TLoading& how, int32_t res, TVegCell* cells, int32_t n) const;
    void LoadHeights(TLoading& how, int32_t res, int32_t n, int16_t* out) const;
    void FillLargeTileGaps(TLoading& how, int32_t n, int16_t* large) const;
    // The decoded picture of a tile file, north row first; false when the file
    // cannot be had or is not a tile of this resolution and kind.
    bool ReadTileFile(TLoading& how, TTileKind kind, int32_t res, int32_t n, int16_t* heights, TVegCell* cells) const;
    void Step(const TLoading& how, const std::string& key) const;
    // The slot a new tile goes to; withColour: its colour tile is to be loaded.
    int32_t TakeFreeSlot(int32_t res, bool& withColour);

    TTileFileSource* files_;
    double rotationLon_ = 0, rotationLat_ = 0;
    bool colourTilesNeeded_ = false;
    bool poleFlip_ = false;
    TSlot slots_[2][kSlots];
    int32_t current_[2] = {1, 1};
    TLookup last_;
};

// The cache of the process (the geodata module owns it).
TTileCache& TileCache();
