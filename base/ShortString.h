#pragma once
// A short string as stored in records: one length byte, then N character bytes
// (Windows-1252). Trivially copyable so that records stay byte images.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "base/Win1252.h"

template <size_t N>
struct ShortString {
    static_assert(N <= 255);
    uint8_t length;
    char chars[N];

    // The stored bytes; a length byte beyond N (damaged input) is clamped.
    std::string_view bytes() const { return {chars, std::min<size_t>(length, N)}; }
    std::string str() const { return win1252::ToUtf8(bytes()); }

    // Stores a UTF-8 text, converted and cut to N characters; unused bytes are zeroed.
    void set(std::string_view utf8) { setBytes(win1252::FromUtf8(utf8)); }
    void setBytes(std::string_view raw)
    {
        const size_t n = std::min(raw.size(), N);
        std::memset(chars, 0, N);
        std::memcpy(chars, raw.data(), n);
        length = static_cast<uint8_t>(n);
    }
    bool operator==(const ShortString& o) const { return bytes() == o.bytes(); }
};
