/*
 * Keeps a doubly linked list whose links sit in the instances themselves, so linking allocates
 * nothing. Insertions all go through InsertAfter, and Remove walks the list before it unlinks,
 * because the links alone cannot tell which list they belong to.
 */
#include "Files/Instance/InstanceList.h"

#include "Files/Instance/Instance.h"

void SInstanceList::Append(CInstance* instance)
{
    InsertAfter(m_pLast, instance);
}

void SInstanceList::InsertAfter(CInstance* after, CInstance* instance)
{
    instance->m_pPrev = after;
    // The successor is read before after->m_pNext is overwritten below. With A, B and X inserted
    // after A, X points at B, B points back at X, and A then points at X.
    instance->m_pNext = after != nullptr ? after->m_pNext : m_pFirst;
    if (instance->m_pNext != nullptr)
        instance->m_pNext->m_pPrev = instance;
    else
        m_pLast = instance;
    if (after != nullptr)
        after->m_pNext = instance;
    else
        m_pFirst = instance;
    ++m_count;
}

bool SInstanceList::Remove(CInstance* instance)
{
    // An unlinked instance is in no list; a linked one may be in another list that shares the links.
    if (instance->m_pPrev == nullptr && instance->m_pNext == nullptr && m_pFirst != instance) return false;
    if (!Contains(instance)) return false;
    if (instance->m_pPrev != nullptr)
        instance->m_pPrev->m_pNext = instance->m_pNext;
    else
        m_pFirst = instance->m_pNext;
    if (instance->m_pNext != nullptr)
        instance->m_pNext->m_pPrev = instance->m_pPrev;
    else
        m_pLast = instance->m_pPrev;
    // Null links let a second Remove of the same instance return false without a walk.
    instance->m_pNext = instance->m_pPrev = nullptr;
    --m_count;
    return true;
}

bool SInstanceList::Contains(const CInstance* instance) const
{
    for (const CInstance* i = m_pFirst; i != nullptr; i = i->m_pNext)
        if (i == instance) return true;
    return false;
}
