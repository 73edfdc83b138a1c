/*
 * Each cache is a set of parallel arrays: slot i of the base class's flags and rasters belongs to
 * entry i of the derived class's keys. Lookup searches the used keys in slot order and copies the
 * raster out. Add searches first, then takes a slot and writes key and raster into it. The base
 * class knows nothing of keys, so a derived class must itself store the key for the slot it took.
 */
#include "core/graphics/RenderCaches.h"

#include <stdexcept>

#include "core/graphics/GraphicsModule.h"
#include "core/graphics/RasterImage.h"

TCacheRG::TCacheRG(int32_t slotCount) : lastIndex_(slotCount - 1)
{
    if (slotCount < 1)
        throw std::invalid_argument("a render cache needs at least one slot");
    used_.assign(static_cast<size_t>(slotCount), 0);
    rasters_.reserve(static_cast<size_t>(slotCount));
    // The rasters are created once here and afterwards only assigned to, so a slot's pointer is
    // never null.
    for (int32_t i = 0; i < slotCount; ++i)
        rasters_.push_back(std::make_unique<TRG>());
}

TCacheRG::~TCacheRG() = default;

int32_t TCacheRG::TakeNextSlot()
{
    // The position starts at -1, so with three slots the calls give 0, 1, 2, 0 and so on.
    ++position_;
    if (position_ > lastIndex_)
        position_ = 0;
    used_[static_cast<size_t>(position_)] = 1;
    return position_;
}

void TCacheRG::CopySlotTo(int32_t slot, TRG& raster) const
{
    AssignRG(raster, *rasters_[static_cast<size_t>(slot)]);
}

void TCacheRG::StoreInSlot(int32_t slot, const TRG& raster)
{
    AssignRG(*rasters_[static_cast<size_t>(slot)], raster);
}

// --- texts ---------------------------------------------------------------------

bool SameTextCacheKey(const TTextArtRec& a, const TTextArtRec& b)
{
    // Only outlined and framed texts are cached; the text comes first, then the
    // look of the style.
    if (!(a.Text == b.Text))
        return false;
    if (a.Kind != TextKindOutlined && a.Kind != TextKindFramed)
        return false;
    return SameTextArt(a, b);
}

// The base constructor runs first, so a count below 1 throws before it is converted to size_t for
// the keys.
TCacheRGText::TCacheRGText(int32_t slotCount) : TCacheRG(slotCount), keys_(static_cast<size_t>(slotCount)) {}

int32_t TCacheRGText::Find(const TTextArtRec& key) const
{
    for (int32_t i = 0; i < SlotCount(); ++i)
        if (IsUsed(i) && SameTextCacheKey(keys_[static_cast<size_t>(i)], key))
            return i;
    return -1;
}

bool TCacheRGText::Lookup(const TTextArtRec& key, TRG& raster) const
{
    const int32_t slot = Find(key);
    if (slot < 0)
        return false;
    CopySlotTo(slot, raster);
    return true;
}

void TCacheRGText::Add(const TTextArtRec& key, const TRG& raster)
{
    // Searching before taking a slot keeps a cached key from using a second one and pushing out an
    // older entry.
    if (Find(key) != -1)
        return;
    const int32_t slot = TakeNextSlot();
    keys_[static_cast<size_t>(slot)] = key;
    StoreInSlot(slot, raster);
}

// --- symbols -------------------------------------------------------------------

TCacheRGSymbol::TCacheRGSymbol(int32_t slotCount) : TCacheRG(slotCount), keys_(static_cast<size_t>(slotCount))
{
    // Puts each key's record into its reset state before AssignSymbolArt first writes over it.
    for (TSymbolArt& key : keys_)
        ResetSymbolArt(key.Rec);
}

int32_t TCacheRGSymbol::Find(TConstSymbolArtRef key) const
{
    for (int32_t i = 0; i < SlotCount(); ++i)
        if (IsUsed(i) && SameSymbolArt(keys_[static_cast<size_t>(i)], key))
            return i;
    return -1;
}

bool TCacheRGSymbol::Lookup(TConstSymbolArtRef key, TRG& raster) const
{
    const int32_t slot = Find(key);
    if (slot < 0)
        return false;
    CopySlotTo(slot, raster);
    return true;
}

void TCacheRGSymbol::Add(TConstSymbolArtRef key, const TRG& raster)
{
    if (Find(key) != -1)
        return;
    const int32_t slot = TakeNextSlot();
    AssignSymbolArt(keys_[static_cast<size_t>(slot)], key);
    StoreInSlot(slot, raster);
}

TCacheRGText& TextRenderCache() { return GraphicsModule().TextCache(); }
TCacheRGSymbol& SymbolRenderCache() { return GraphicsModule().SymbolCache(); }
