#pragma once
// Finished rasters of outlined and framed texts and of smooth symbols, kept in
// two small caches keyed by the complete style record (for texts, the text
// included), so that a style is drawn again only after it has left the cache.
// Each cache has a fixed number of slotCount (100 for the two process-wide ones)
// written round robin: once all are used, the oldest entry is overwritten.
// Entries are never invalidated: a key describes its raster completely.
//
// Keys are compared field by field (see SameTextCacheKey; symbols compare as
// SameSymbolArt, pictures by content). The symbol cache keeps deep copies of
// its keys' pictures, so a cached key never shares a picture with a style.
#include <cstdint>
#include <memory>
#include <vector>

#include "core/graphics/SymbolArt.h"
#include "core/graphics/TextArt.h"

class TRG;

constexpr int32_t kRenderCacheSlots = 100;

class TCacheRG {
public:
    TCacheRG(const TCacheRG&) = delete;
    TCacheRG& operator=(const TCacheRG&) = delete;
    virtual ~TCacheRG();

    int32_t SlotCount() const { return lastIndex_ + 1; }
    // The slot written last; -1 before the first Add.
    int32_t Position() const { return position_; }
    bool IsUsed(int32_t slot) const { return used_[static_cast<size_t>(slot)] != 0; }

protected:
    explicit TCacheRG(int32_t slotCount);
    // Advances the position round robin and marks the slot used.
    int32_t TakeNextSlot();
    // Copies the slot's raster (pixels, alpha, size) into the raster.
    void CopySlotTo(int32_t slot, TRG& raster) const;
    void StoreInSlot(int32_t slot, const TRG& raster);

private:
    int32_t lastIndex_;
    int32_t position_ = -1;
    std::vector<uint8_t> used_;
    std::vector<std::unique_ptr<TRG>> rasters_;
};

// Keys of outlined (1) and framed (2) texts: text and font name, font size,
// style, alignment, colour, smoothing, pixel aspect (exact), kind, then the
// fields of the kind. Texts of any other kind never match.
bool SameTextCacheKey(const TTextArtRec& a, const TTextArtRec& b);

class TCacheRGText : public TCacheRG {
public:
    explicit TCacheRGText(int32_t slotCount = kRenderCacheSlots);
    // The first used slot whose key equals the given one, -1 when none.
    int32_t Find(const TTextArtRec& key) const;
    // Copies the cached raster into the raster; false (raster untouched) when
    // the key is not cached.
    bool Lookup(const TTextArtRec& key, TRG& raster) const;
    // Stores the raster under the key unless the key is cached already. A key
    // that Find never matches (plain or 3D text) still takes a slot.
    void Add(const TTextArtRec& key, const TRG& raster);

private:
    std::vector<TTextArtRec> keys_;
};

class TCacheRGSymbol : public TCacheRG {
public:
    explicit TCacheRGSymbol(int32_t slotCount = kRenderCacheSlots);
    int32_t Find(TConstSymbolArtRef key) const;
    bool Lookup(TConstSymbolArtRef key, TRG& raster) const;
    void Add(TConstSymbolArtRef key, const TRG& raster);

private:
    std::vector<TSymbolArt> keys_;
};

// The process-wide caches of the graphics module (created on first use when the
// module has not been started).
TCacheRGText& TextRenderCache();
TCacheRGSymbol& SymbolRenderCache();
