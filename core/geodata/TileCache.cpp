/*
 * Holds decoded height and colour tiles in kSlots slots per resolution and answers single-cell
 * lookups from them. BeginDrawing sets the rotation that decides which tile number a column and
 * row stand for; SelectTile then makes one tile current, and GetTileHeight reads it or a neighbour
 * when an index runs past an edge. Loads end in LoadTileCells, which prefers tile files and
 * otherwise upsamples or synthesises. LoadTileAhead does that work without touching the slots, and
 * SelectLoadedTile adopts its result. The latest lookup is kept in last_ for LastLookupColour.
 */
#include "core/geodata/TileCache.h"

#include <QFile>
#include <QString>

#include <algorithm>
#include <cmath>

#include "core/geodata/TileSynthesis.h"
#include "core/graphics/RasterFiles.h"
#include "core/graphics/RasterImage.h"
#include "core/settings/Localization.h"
#include "base/RangeError.h"

TLocalTileFiles::TLocalTileFiles(std::string root) : root_(std::move(root))
{
    if (!root_.empty() && root_.back() != '/')
        root_ += '/';
}

bool TLocalTileFiles::EnsureFile(const std::string& folder, std::string& name) { return Find(folder, name); }

TTileFileSource::TAtHand TLocalTileFiles::FileAtHand(const std::string& folder, std::string& name) const
{
    return Find(folder, name) ? TAtHand::Present : TAtHand::Absent;
}

// `name` gains the extension found on disk only on success; on false it is left as given.
bool TLocalTileFiles::Find(const std::string& folder, std::string& name) const
{
    const QString base = QString::fromStdString(root_ + folder + name);
    if (!RasterFileExists(base))
        return false;
    QString found = QString::fromStdString(name);
    FindRasterFileExt(found, QString::fromStdString(root_ + folder));
    name = found.toStdString();
    return true;
}

namespace {

constexpr TVegCell kWhite{255, 255, 255, 255, 255, 255};

// Swaps rows from both ends towards the middle, turning the tile upside down in place. Columns
// keep their order.
template <typename T>
void MirrorRows(std::vector<T>& cells, int32_t w, int32_t h)
{
    for (int32_t i = 0; i < h / 2; ++i)
        std::swap_ranges(cells.begin() + ptrdiff_t(i) * w, cells.begin() + ptrdiff_t(i + 1) * w,
                         cells.begin() + ptrdiff_t(h - 1 - i) * w);
}

} // namespace

// Slots are not cleared here. Tiles loaded under another rotation are weeded out by
// FindCachedTile, which compares their stored number with the one the new rotation gives.
void TTileCache::BeginDrawing(double rotationLon, double rotationLat, bool colourTilesNeeded)
{
    rotationLon_ = rotationLon;
    rotationLat_ = rotationLat;
    colourTilesNeeded_ = colourTilesNeeded;
}

// Besides returning the number, this overwrites poleFlip_, so the flag describes the last tile
// asked about.
int32_t TTileCache::TileNumber(int32_t a, int32_t b) { return ::TileNumber(a, b, rotationLon_, rotationLat_, poleFlip_); }

// Only the keys and the colour flag are reset; the cell buffers stay allocated for the next load.
void TTileCache::Clear()
{
    for (auto& res : slots_)
        for (TSlot& s : res) {
            s.Column = s.Row = s.Number = 0;
            s.Colours = false;
        }
    current_[0] = current_[1] = 1;
    last_ = {};
}

// A slot matches when column and row agree, the number for the present rotation and offset equals
// the stored one, and colours are there if needed. The number matters because one column and row
// can stand for different tiles, after a rotation or when reached across a pole. Without a match,
// `slot` is 1 and must not be used as a hit.
bool TTileCache::FindCachedTile(int32_t res, int32_t a, int32_t b, int32_t offset, int32_t& slot)
{
    slot = 1;
    bool found = false;
    for (int32_t i = 1; i <= kSlots; ++i) {
        const TSlot& s = slots_[Res(res)][size_t(i - 1)];
        if (s.Column == a && s.Row == b && TileNumber(a, b + offset) == s.Number &&
            (s.Colours || !colourTilesNeeded_)) {
            slot = i;
            found = true;
        }
    }
    return found;
}

// Column 0 and row 0 mark a free slot, as real tiles count from 1. With none free, slot 1 is given
// up.
int32_t TTileCache::FindFreeTileSlot(int32_t res) const
{
    for (int32_t i = 1; i <= kSlots; ++i) {
        const TSlot& s = slots_[Res(res)][size_t(i - 1)];
        if (s.Column == 0 && s.Row == 0)
            return i;
    }
    return 1;
}

int32_t TTileCache::TakeFreeSlot(int32_t res, bool& withColour)
{
    const int32_t s = FindFreeTileSlot(res);
    TSlot& slot = slots_[Res(res)][size_t(s - 1)];
    withColour = colourTilesNeeded_ && !slot.Colours;
    if (withColour)
        slot.Colours = true;
    return s;
}

// The offset goes into the tile number but not into the stored Column and Row. FindCachedTile adds
// the same offset again, so a tile reached across a pole is found only by a lookup that crosses it
// too.
int32_t TTileCache::LoadTileIntoCache(int32_t res, int32_t a, int32_t b, int32_t offset)
{
    bool withColour = false;
    const int32_t s = TakeFreeSlot(res, withColour);
    TSlot& slot = slots_[Res(res)][size_t(s - 1)];
    LoadTile(res, slot, a, b + offset, withColour);
    slot.Column = a;
    slot.Row = b;
    return s;
}

// Frees the slot after s, going from kSlots back to 1, so that the next load finds a place and old
// tiles leave in turn. The current tile is passed over, because GetTileHeight reads its Column and
// Row to find neighbours.
void TTileCache::ClearNextTileSlot(int32_t res, int32_t s)
{
    int32_t t = s % kSlots + 1;
    if (t == current_[Res(res)])
        t = t % kSlots + 1;
    TSlot& slot = slots_[Res(res)][size_t(t - 1)];
    slot.Column = slot.Row = slot.Number = 0;
    slot.Colours = false;
}

void TTileCache::SelectTile(int32_t res, int32_t a, int32_t b)
{
    int32_t s;
    if (FindCachedTile(res, a, b, 0, s)) {
        current_[Res(res)] = s;
        return;
    }
    s = LoadTileIntoCache(res, a, b, 0);
    // Set before the clearing below, which spares whichever slot is current: from here on that is
    // the new tile, and the former one may go.
    current_[Res(res)] = s;
    ClearNextTileSlot(res, s);
}

// The pointer leads into the slot itself, so a later load or clearing can change what it shows.
// Nothing is loaded on a miss.
const TTileCache::TSlot* TTileCache::CachedTile(int32_t res, int32_t a, int32_t b)
{
    int32_t s;
    return FindCachedTile(res, a, b, 0, s) ? &slots_[Res(res)][size_t(s - 1)] : nullptr;
}

// Uses a local flip flag and fresh buffers instead of poleFlip_ and a slot, so the cache state
// stays as it was. Null means that the tile needs a step reserved for the calling thread, such as
// a download or setting a bad file aside.
std::unique_ptr<TTileCache::TTileData> TTileCache::LoadTileAhead(int32_t res, int32_t a, int32_t b) const
{
    bool flip = false;
    const int32_t n = ::TileNumber(a, b, rotationLon_, rotationLat_, flip);
    auto data = std::make_unique<TTileData>();
    TLoading how{.Ahead = true};
    LoadTileCells(how, res, n, flip, data->Heights, colourTilesNeeded_ ? &data->Cells : nullptr);
    if (how.Stuck)
        return nullptr;
    return data;
}

// Makes the tile current, from the cache, from `ahead`, or by an ordinary load. The result is
// false when `ahead` is null or did not fit and SelectTile did the work instead.
bool TTileCache::SelectLoadedTile(int32_t res, int32_t a, int32_t b, const TTileData* ahead)
{
    int32_t s;
    if (FindCachedTile(res, a, b, 0, s)) {
        current_[Res(res)] = s;
        return ahead != nullptr;
    }
    const TSlot& free = slots_[Res(res)][size_t(FindFreeTileSlot(res) - 1)];
    // Loaded ahead as a free slot takes it: with colours exactly when they are needed.
    if (!ahead || (colourTilesNeeded_ && free.Colours) || ahead->Cells.empty() == colourTilesNeeded_) {
        SelectTile(res, a, b);
        return false;
    }
    bool withColour = false;
    s = TakeFreeSlot(res, withColour);
    TSlot& slot = slots_[Res(res)][size_t(s - 1)];
    // The steps and the pole flip as the load on this thread would have left them.
    if (res == 1)
        Step({}, "steDecompressData");
    slot.Number = TileNumber(a, b);
    slot.Heights = ahead->Heights;
    if (withColour) {
        if (res == 1)
            Step({}, "steDecompressData");
        slot.Cells = ahead->Cells;
    }
    slot.Column = a;
    slot.Row = b;
    current_[Res(res)] = s;
    ClearNextTileSlot(res, s);
    return true;
}

// Row and column count from 1 and are checked against the tile size. The position is noted in
// last_ even when the slot has no heights yet, in which case the height is 0.
int16_t TTileCache::ReadCurrentTile(int32_t res, int32_t row, int32_t column)
{
    const int32_t w = TileWidth(res), h = TileHeight(res);
    checked::InRange(row, 1, h, "tile row");
    checked::InRange(column, 1, w, "tile column");
    const int32_t s = current_[Res(res)];
    last_ = {s, row, column};
    const TSlot& slot = slots_[Res(res)][size_t(s - 1)];
    return slot.Heights.empty() ? int16_t(0) : slot.Heights[size_t(row - 1) * size_t(w) + size_t(column - 1)];
}

// Indices outside the current tile are carried into the neighbour, which is loaded if necessary
// without becoming current. For example, at width 300, column 0 of tile column 1 becomes column
// 300 of tile column kTileColumns.
int16_t TTileCache::GetTileHeight(int32_t res, int32_t row, int32_t column, bool poleWrap)
{
    const int32_t w = TileWidth(res), h = TileHeight(res);
    if (column >= 1 && column <= w && row >= 1 && row <= h)
        return ReadCurrentTile(res, row, column);
    const TSlot& current = slots_[Res(res)][size_t(current_[Res(res)] - 1)];
    int32_t tc = current.Column, tr = current.Row, offset = 0;
    while (column < 1) {
        tc = tc == 1 ? kTileColumns : tc - 1;
        column += w;
    }
    while (column > w) {
        tc = tc == kTileColumns ? 1 : tc + 1;
        column -= w;
    }
    // Without poleWrap, a row above the first tile row is clamped to row 1. With it, tr becomes
    // kTileRows and offset -kTileRows; their sum is 0, the row just beyond the pole, which
    // TileNumber receives.
    while (row < 1) {
        if (!poleWrap && tr <= 1) {
            row = 1;
        } else {
            if (--tr == 0) {
                tr = kTileRows;
                if (poleWrap)
                    offset = -kTileRows;
            }
            row += h;
        }
    }
    // The mirror case at the other end: tr becomes 1 and offset kTileRows, so the sum is kTileRows
    // + 1.
    while (row > h) {
        if (!poleWrap && tr >= kTileRows) {
            row = h;
        } else {
            if (++tr == kTileRows + 1) {
                tr = 1;
                if (poleWrap)
                    offset = kTileRows;
            }
            row -= h;
        }
    }
    int32_t s;
    if (!FindCachedTile(res, tc, tr, offset, s)) {
        s = LoadTileIntoCache(res, tc, tr, offset);
        ClearNextTileSlot(res, s);
    }
    last_ = {s, row, column};
    const TSlot& slot = slots_[Res(res)][size_t(s - 1)];
    return slot.Heights[size_t(row - 1) * size_t(w) + size_t(column - 1)];
}

// Must follow a height lookup at the same `res`, since last_ holds slot, row and column but no
// resolution. A slot without colours gives white.
const TVegCell& TTileCache::LastLookupColour(int32_t res) const
{
    const TSlot& slot = slots_[Res(res)][size_t(last_.Slot - 1)];
    if (slot.Cells.empty() || !slot.Colours)
        return kWhite;
    return slot.Cells[size_t(last_.Row - 1) * size_t(TileWidth(res)) + size_t(last_.Column - 1)];
}

// Loading ahead stays silent; SelectLoadedTile reports the steps later on its own thread.
void TTileCache::Step(const TLoading& how, const std::string& key) const
{
    if (ReportStep && !how.Ahead)
        ReportStep("(" + Translate(key) + ")");
}

// Finds, decodes and, if need be, sets aside one tile file. False means that the caller should use
// its next source, unless how.Stuck is set: then the whole load is to be abandoned. Once Stuck is
// set, later reads return at once.
bool TTileCache::ReadTileFile(TLoading& how, TTileKind kind, int32_t res, int32_t n, int16_t* heights,
                              TVegCell* cells) const
{
    if (!files_ || how.Stuck)
        return false;
    std::string name = TileFileName(kind, res, n);
    const std::string folder = TileFolder(kind);
    if (how.Ahead) {
        switch (files_->FileAtHand(folder, name)) {
        case TTileFileSource::TAtHand::Present:
            break;
        case TTileFileSource::TAtHand::Absent:
            return false;
        case TTileFileSource::TAtHand::AskCaller:
            how.Stuck = true;
            return false;
        }
    } else if (!files_->EnsureFile(folder, name)) {
        return false;
    }
    const QString path = QString::fromStdString(files_->PathOf(folder, name));
    TRG picture;
    bool ok = false;
    // An exception while loading or decoding counts the same as a picture of the wrong kind or
    // size.
    try {
        LoadRasterFile(picture, path);
        ok = kind == TTileKind::Heights ? DecodeHeightTile(picture, res, false, heights)
                                        : DecodeColourTile(picture, res, false, cells, kind == TTileKind::Satellite);
    } catch (const std::exception&) {
        ok = false;
    }
    if (!ok && how.Ahead) {
        // Setting the file aside changes what later tiles find: left to the calling thread.
        how.Stuck = true;
        return false;
    }
    if (!ok) {
        // Not a tile of this kind and size: kept aside for a look, and fetched
        // again when the tile server offers it.
        QFile::remove(path + ".bad");
        // QFile::rename does not overwrite, so an older ".bad" file has to be removed first.
        QFile::rename(path, path + ".bad");
    }
    return ok;
}

// Tries sources from best to coarsest: the tile's own file, for large tiles the small file of the
// same number upsampled, and last the synthesis from the grid. Made tiles are smoothed with a
// setting for their source; a large tile from a file only has its gaps filled.
void TTileCache::LoadHeights(TLoading& how, int32_t res, int32_t n, int16_t* out) const
{
    if (res == 1)
        Step(how, "steDecompressData");
    if (ReadTileFile(how, TTileKind::Heights, res, n, out, nullptr)) {
        if (res == 1)
            FillLargeTileGaps(how, n, out);
        return;
    }
    if (how.Stuck)
        return;
    if (res == 0) {
        SynthesizeTopoFromGrid(0, n, out);
        SmoothTopoTile(out, 300, 150, kSmoothSmallFromGrid);
        return;
    }
    std::vector<int16_t> small(size_t(300) * 150);
    if (ReadTileFile(how, TTileKind::Heights, 0, n, small.data(), nullptr)) {
        UpsampleTopoTile(small.data(), out);
        // The check of Stuck keeps a load ahead from settling for the grid when the calling thread
        // could still obtain the small file.
        SmoothTopoTile(out, 1200, 600, kSmoothLargeFromSmall);
    } else if (!how.Stuck) {
        SynthesizeTopoFromGrid(1, n, out);
        SmoothTopoTile(out, 1200, 600, kSmoothLargeFromGrid);
    }
}

// Vegetation and satellite files decode into the same cells, and both must succeed. If either is
// absent, the next source is used: for large tiles the small pair upsampled, then the synthesis
// from the grid.
void TTileCache::LoadColourTiles(TLoading& how, int32_t res, TVegCell* cells, int32_t n) const
{
    if (res == 1)
        Step(how, "steDecompressData");
    if (ReadTileFile(how, TTileKind::Vegetation, res, n, nullptr, cells) &&
        ReadTileFile(how, TTileKind::Satellite, res, n, nullptr, cells))
        return;
    if (how.Stuck)
        return;
    if (res == 0) {
        SynthesizeColoursFromGrid(0, n, cells);
        return;
    }
    std::vector<TVegCell> small(size_t(300) * 150);
    if (ReadTileFile(how, TTileKind::Vegetation, 0, n, nullptr, small.data()) &&
        ReadTileFile(how, TTileKind::Satellite, 0, n, nullptr, small.data()))
        UpsampleColourTile(small.data(), cells);
    else if (!how.Stuck)
        SynthesizeColoursFromGrid(1, n, cells);
}

void TTileCache::LoadTileCells(TLoading& how, int32_t res, int32_t n, bool flip, std::vector<int16_t>& heights,
                               std::vector<TVegCell>* cells) const
{
    const int32_t w = TileWidth(res), h = TileHeight(res);
    heights.resize(size_t(w) * size_t(h));
    // Everything is built north up, then turned as a whole, so that loaded,
    // synthesised and gap-filled tiles all face the same way across a pole.
    LoadHeights(how, res, n, heights.data());
    // The heights are incomplete here; LoadTileAhead throws them away when it sees Stuck.
    if (how.Stuck)
        return;
    if (flip)
        MirrorRows(heights, w, h);
    if (cells) {
        // Starts from blank cells, so no colours of the slot's former tile remain.
        cells->assign(size_t(w) * size_t(h), TVegCell{});
        LoadColourTiles(how, res, cells->data(), n);
        if (how.Stuck)
            return;
        if (flip)
            MirrorRows(*cells, w, h);
    }
}

void TTileCache::LoadTile(int32_t res, TSlot& slot, int32_t a, int32_t b, bool withColour)
{
    // TileNumber sets poleFlip_, so it has to run before the flag is read on the next line.
    const int32_t n = TileNumber(a, b);
    const bool flip = poleFlip_;
    slot.Number = n;
    TLoading how;
    LoadTileCells(how, res, n, flip, slot.Heights, withColour ? &slot.Cells : nullptr);
    poleFlip_ = flip;
}

// Replaces cells of -9999 in a large height tile by values interpolated from the small tiles
// around it. Neighbours are needed because cells near an edge blend across it. Without gaps it
// returns before reading any file.
void TTileCache::FillLargeTileGaps(TLoading& how, int32_t n, int16_t* large) const
{
    constexpr int16_t kNoData = -9999;
    if (std::find(large, large + size_t(1200) * 600, kNoData) == large + size_t(1200) * 600)
        return;
    int32_t C, R;
    TileColRowFromNumber(n, C, R);
    // The 3 x 3 block of small height tiles around the tile, by column and row
    // offset -1..1; a missing one is all 0.
    std::vector<int16_t> block[3][3];
    auto place = [&](int32_t dc, int32_t dr) -> std::vector<int16_t>& { return block[dc + 1][dr + 1]; };
    auto load = [&](std::vector<int16_t>& cells, int32_t number) {
        cells.assign(size_t(300) * 150, 0);
        // A failed decode may have written part of the cells, so they are zeroed again. If the
        // failure set Stuck, the filled result is discarded by the callers.
        if (!ReadTileFile(how, TTileKind::Heights, 0, number, cells.data(), nullptr))
            std::fill(cells.begin(), cells.end(), int16_t(0));
    };
    load(place(0, 0), n);
    for (int32_t dc = -1; dc <= 1; ++dc)
        for (int32_t dr = -1; dr <= 1; ++dr) {
            if (dc == 0 && dr == 0)
                continue;
            // Columns wrap around the globe, so the tile west of column 1 is column kTileColumns.
            int32_t c = C + dc;
            if (c == 0)
                c = kTileColumns;
            if (c == kTileColumns + 1)
                c = 1;
            const int32_t r = R + dr;
            std::vector<int16_t>& p = place(dc, dr);
            if (r < 1 || r > kTileRows) {
                // Beyond a pole: the centre's first (or last) row all the way.
                const std::vector<int16_t>& centre = place(0, 0);
                const size_t from = r < 1 ? 0 : size_t(149) * 300;
                p.resize(size_t(300) * 150);
                for (int32_t i = 0; i < 150; ++i)
                    std::copy(centre.begin() + ptrdiff_t(from), centre.begin() + ptrdiff_t(from + 300),
                              p.begin() + ptrdiff_t(i) * 300);
            } else {
                // Tile numbers run row by row from 1, so column c of row 2 is kTileColumns + c.
                load(p, (r - 1) * kTileColumns + c);
            }
        }
    // A cell of the block, row 0..151 and column 0..301 of the centre's frame.
    auto sample = [&](int32_t r, int32_t c) {
        int32_t dr = 0, dc = 0;
        if (r < 1) {
            dr = -1;
            r = 150;
        } else if (r > 150) {
            dr = 1;
            r = 1;
        }
        if (c < 1) {
            dc = -1;
            c = 300;
        } else if (c > 300) {
            dc = 1;
            c = 1;
        }
        const int16_t v = place(dc, dr)[size_t(r - 1) * 300 + size_t(c - 1)];
        // Anything outside -14999..-1 counts as -1: land, land below sea level, and the zeros of a
        // missing tile. The interpolated value therefore stays in that range, and a gap is always
        // filled as sea.
        return v >= -14999 && v <= -1 ? double(v) : -1.0;
    };
    for (int32_t i = 1; i <= 600; ++i)
        for (int32_t j = 1; j <= 1200; ++j) {
            int16_t& cell = large[size_t(i - 1) * 1200 + size_t(j - 1)];
            if (cell != kNoData)
                continue;
            // Maps cell centres of the large tile to the small one, four to one. For j = 1, x is
            // 0.625, so c0 is 0 and the blend takes 0.375 of the western tile's column 300 and
            // 0.625 of column 1. For j = 1200, x is 300.375, which reaches column 301, the first
            // of the eastern tile.
            const double x = (j - 0.5) / 1200 * 300 + 0.5, y = (i - 0.5) / 600 * 150 + 0.5;
            const int32_t c0 = int32_t(std::trunc(x)), r0 = int32_t(std::trunc(y));
            const double fx = x - c0, fy = y - r0;
            const double v = (1 - fx) * (1 - fy) * sample(r0, c0) + fx * (1 - fy) * sample(r0, c0 + 1) +
                             (1 - fx) * fy * sample(r0 + 1, c0) + fx * fy * sample(r0 + 1, c0 + 1);
            cell = checked::Store<int16_t>(checked::Round(v));
        }
}

TTileCache& TileCache()
{
    static TTileCache cache;
    return cache;
}
