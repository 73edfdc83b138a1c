/*
 * Appends integers and finds them by a linear search from the front, which AddUnique runs before
 * it appends.
 */
#include "core/settings/IntegerList.h"

#include <memory>

void TIntegerList::Add(int32_t value) { Append(std::make_unique<TInteger>(TInteger{value})); }

int32_t TIntegerList::IndexOf(int32_t value) const
{
    for (int32_t i = 0; i < Count(); ++i)
        if (m_items[i]->Value == value)
            return i;
    return -1;
}

void TIntegerList::AddUnique(int32_t value)
{
    if (IndexOf(value) < 0)
        Add(value);
}
