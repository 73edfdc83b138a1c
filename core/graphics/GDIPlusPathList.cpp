/*
 * Finds, adds and removes curve outlines by item ID, searching the entries one by one. GetPath and
 * GetSmoothing read the last entry with an ID, while SetSmoothing and DeleteId work on the first,
 * so both sides agree as long as an ID occurs once; AddId keeps to that by adding nothing for a
 * known ID.
 */
#include "core/graphics/GDIPlusPathList.h"

#include <memory>

const TGDIPlusPath* TGDIPlusPathList::Last(int32_t id) const
{
    for (auto it = m_items.rbegin(); it != m_items.rend(); ++it)
        if ((*it)->ID == id)
            return it->get();
    return nullptr;
}

bool TGDIPlusPathList::HasId(int32_t id) const { return Last(id) != nullptr; }

void TGDIPlusPathList::AddId(int32_t id)
{
    if (HasId(id))
        return;
    auto p = std::make_unique<TGDIPlusPath>();
    p->ID = id;
    Append(std::move(p));
}

void TGDIPlusPathList::SetSmoothing(int32_t id, double value)
{
    // Guarantees that the loop below finds an entry.
    AddId(id);
    for (auto& p : m_items)
        if (p->ID == id) {
            p->Smoothing = value;
            return;
        }
}

QPainterPath* TGDIPlusPathList::GetPath(int32_t id)
{
    const TGDIPlusPath* p = Last(id);
    return p ? &const_cast<TGDIPlusPath*>(p)->Path : nullptr;
}

const QPainterPath* TGDIPlusPathList::GetPath(int32_t id) const
{
    const TGDIPlusPath* p = Last(id);
    return p ? &p->Path : nullptr;
}

double TGDIPlusPathList::GetSmoothing(int32_t id) const
{
    const TGDIPlusPath* p = Last(id);
    // An entry that AddId has just made reports its own default, 0.0.
    return p ? p->Smoothing : 1.0;
}

void TGDIPlusPathList::DeleteId(int32_t id)
{
    for (int32_t i = 0; i < Count(); ++i)
        if (m_items[i]->ID == id) {
            DeleteAt(i);
            return;
        }
}
