#pragma once
// A list of integers (view item indexes, town numbers).
#include <cstdint>

#include "base/OwningList.h"

struct TInteger {
    int32_t Value = 0;
};

class TIntegerList : public TOwningList<TInteger> {
public:
    void Add(int32_t value);
    // Appends only when no item holds the value yet.
    void AddUnique(int32_t value);
    int32_t GetValue(int32_t i) const { return At(i).Value; }
    int32_t IndexOf(int32_t value) const;
};
