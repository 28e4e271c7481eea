#pragma once
// A room's list of instances, threaded through the instances' own next/prev links.
class CInstance;

struct SInstanceList
{
    CInstance* m_pFirst = nullptr;
    CInstance* m_pLast = nullptr;
    int m_count = 0;

    void Append(CInstance* instance);
    // Inserts after the given instance; at the head when after is null.
    void InsertAfter(CInstance* after, CInstance* instance);
    // Unlinks the instance when it is in this list; false otherwise.
    bool Remove(CInstance* instance);
    bool Contains(const CInstance* instance) const;
};
