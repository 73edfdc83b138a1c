#pragma once
// A list of integer-and-text pairs that can be kept sorted by text, the way
// the town search shows its matches.
#include <cstdint>
#include <string>

#include "base/OwningList.h"

struct TIntString {
    int32_t Value = 0;
    std::string Text;   // UTF-8
};

// Case-insensitive comparison in which only the letters A..Z fold to a..z and
// everything else compares by its Windows-1252 byte, so that the order is the
// one of the 8-bit text in our files. Negative, 0 or positive.
int CompareText(const std::string& a, const std::string& b);

class TIntStringList : public TOwningList<TIntString> {
public:
    void Add(int32_t value, const std::string& text);
    // Inserts before the first item whose text compares greater; items with
    // equal text keep their order and the new one follows them.
    void AddSorted(int32_t value, const std::string& text);
    TIntString& GetObject(int32_t i) { return At(i); }
    const TIntString& GetObject(int32_t i) const { return At(i); }
    void GetItem(int32_t i, int32_t& value, std::string& text) const;
    void SetItem(int32_t i, int32_t value, const std::string& text);
};
