#pragma once
// The slots of a glyph cache: up to 1000 cached fonts, numbered from 1, always
// occupying the unbroken run 1..n. A font leaves only by eviction, which takes
// the slots in round-robin order (however often a font was used) and refills the
// victim's slot at once, so the run stays unbroken.
#include <array>
#include <cstdint>
#include <memory>

template <class Entry>
class TFontSlots {
public:
    static constexpr int32_t kSlotCount = 1000;

    // Occupied slots (1..Count()).
    int32_t Count() const { return count_; }
    bool Full() const { return count_ == kSlotCount; }
    // The entry of an occupied slot (1-based), else nullptr.
    Entry* At(int32_t slot) const { return slot >= 1 && slot <= count_ ? entries_[slot - 1].get() : nullptr; }

    // The first occupied slot whose entry satisfies match, 0 when none.
    template <class Match>
    int32_t Find(Match&& match) const
    {
        for (int32_t i = 0; i < count_; ++i)
            if (match(*entries_[i]))
                return i + 1;
        return 0;
    }

    // The slot the next eviction takes: the cursor advanced by one (1000 wraps to
    // 1) and on past free slots. Nothing changes until Commit.
    int32_t NextVictim() const
    {
        int32_t slot = cursor_;
        do
            slot = slot >= kSlotCount ? 1 : slot + 1;
        while (slot > count_);
        return slot;
    }

    // Puts an entry into the first free slot, or in place of the victim named by
    // NextVictim (the cursor then stands on it); returns the slot.
    int32_t Append(std::unique_ptr<Entry> entry)
    {
        entries_[count_] = std::move(entry);
        return ++count_;
    }
    int32_t ReplaceVictim(int32_t victim, std::unique_ptr<Entry> entry)
    {
        cursor_ = victim;
        entries_[victim - 1] = std::move(entry);
        return victim;
    }

    // The slot of the most recent eviction, 0 before the first.
    int32_t Cursor() const { return cursor_; }

    template <class F>
    void ForEach(F&& f) const
    {
        for (int32_t i = 0; i < count_; ++i)
            f(*entries_[i]);
    }

private:
    std::array<std::unique_ptr<Entry>, kSlotCount> entries_;
    int32_t count_ = 0;
    int32_t cursor_ = 0;
};
