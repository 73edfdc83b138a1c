#pragma once
// The base of the small lists of the map core: an ordered sequence, indexed
// from 0, that owns its items. Deleting an item, clearing or destroying the
// list frees the items; an index outside the list raises ListIndexError.
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

class ListIndexError : public std::out_of_range {
public:
    ListIndexError(int64_t index, int64_t count)
        : std::out_of_range("list index out of bounds (" + std::to_string(index) + "), count " +
                            std::to_string(count))
    {
    }
};

template <typename T>
class TOwningList {
public:
    TOwningList() = default;
    TOwningList(const TOwningList&) = delete;
    TOwningList& operator=(const TOwningList&) = delete;
    TOwningList(TOwningList&&) noexcept = default;
    TOwningList& operator=(TOwningList&&) noexcept = default;

    int32_t Count() const { return static_cast<int32_t>(m_items.size()); }
    bool Empty() const { return m_items.empty(); }
    void Clear() { m_items.clear(); }

    T& At(int32_t i) { return *m_items[Checked(i)]; }
    const T& At(int32_t i) const { return *m_items[Checked(i)]; }

    T& Append(std::unique_ptr<T> item)
    {
        m_items.push_back(std::move(item));
        return *m_items.back();
    }
    // An index from 0 to Count() inclusive (Count() appends).
    T& InsertItem(int32_t index, std::unique_ptr<T> item)
    {
        if (index < 0 || index > Count())
            throw ListIndexError(index, Count());
        return **m_items.insert(m_items.begin() + index, std::move(item));
    }
    void DeleteAt(int32_t i) { m_items.erase(m_items.begin() + Checked(i)); }

    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

protected:
    size_t Checked(int32_t i) const
    {
        if (i < 0 || i >= Count())
            throw ListIndexError(i, Count());
        return static_cast<size_t>(i);
    }

    std::vector<std::unique_ptr<T>> m_items;
};

// Frees the item at the index of any owning list and deletes its entry.
template <typename List>
void DeleteListItem(List& list, int32_t index)
{
    list.DeleteAt(index);
}
