/*
 * Keeps number and text pairs in an owning list and orders them by their Windows-1252 bytes.
 * AddSorted searches with CompareText and so needs a list already in that order; Add and SetItem
 * do not check it.
 */
#include "core/settings/IntStringList.h"

#include "base/Win1252.h"

#include <cmath>
#include <memory>

// Bytes compare unsigned, so letters above 127 follow "z". When one text begins the other, the
// shorter comes first: "Ulm" before "Ulmen".
int CompareText(const std::string& a, const std::string& b)
{
    const std::string x = win1252::FromUtf8(a);
    const std::string y = win1252::FromUtf8(b);
    const size_t n = std::min(x.size(), y.size());
    auto fold = [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return (u >= 'A' && u <= 'Z') ? u + ('a' - 'A') : static_cast<unsigned>(u);
    };
    for (size_t i = 0; i < n; ++i) {
        const unsigned cx = fold(x[i]);
        const unsigned cy = fold(y[i]);
        if (cx != cy)
            return cx < cy ? -1 : 1;
    }
    if (x.size() == y.size())
        return 0;
    return x.size() < y.size() ? -1 : 1;
}

void TIntStringList::Add(int32_t value, const std::string& text)
{
    Append(std::make_unique<TIntString>(TIntString{value, text}));
}

void TIntStringList::AddSorted(int32_t value, const std::string& text)
{
    // Bisection narrows the range; the linear step then places the new item
    // after every item of equal text.
    int32_t lo = 0;
    // An empty list gives -1, so both loops are skipped and the item goes in at 0.
    int32_t hi = Count() - 1;
    while (hi - lo > 1) {
        // With hi at least lo + 2, mid lies strictly between them, so the range shrinks on every
        // pass: 0 and 3 give 1.5, rounded to 2.
        const auto mid = static_cast<int32_t>(std::nearbyint((lo + hi) / 2.0));
        if (CompareText(text, m_items[mid]->Text) < 0)
            hi = mid;
        else
            lo = mid;
    }
    // At most two candidates remain, and index can end at hi + 1, behind the last item.
    int32_t index = lo;
    while (index <= hi && CompareText(m_items[index]->Text, text) <= 0)
        ++index;
    InsertItem(index, std::make_unique<TIntString>(TIntString{value, text}));
}

void TIntStringList::GetItem(int32_t i, int32_t& value, std::string& text) const
{
    const TIntString& item = At(i);
    value = item.Value;
    text = item.Text;
}

void TIntStringList::SetItem(int32_t i, int32_t value, const std::string& text)
{
    TIntString& item = At(i);
    item.Value = value;
    item.Text = text;
}
