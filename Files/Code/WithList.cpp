/*
 * Keeps an ordered set of instances without allocating: the links live inside each instance, and
 * the node's list pointer tells Append whether it is already a member. Drain hands the instances
 * out in order and leaves the list ready for reuse.
 */
#include "Files/Code/WithList.h"

#include "Files/Instance/Instance.h"
#include "Files/Support/Console.h"

#include <cstddef>
#include <cstdlib>

// CInstance has a virtual table, which makes offsetof conditionally supported; with single non-virtual inheritance
// the compilers we build with give the member's real position, which is what the list needs.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
extern const int g_WithLinkNodeOffset = static_cast<int>(offsetof(CInstance, m_withLink));
#pragma GCC diagnostic pop
// An empty list is a sentinel linked to itself, so Append and Drain need no null checks at the
// ends.
CWithList g_WithList = {{&g_WithList.sentinel, &g_WithList.sentinel, nullptr}};

SWithLinkNode* WithList_NodeOf(CInstance* instance)
{
    return &instance->m_withLink;
}

CInstance* WithList_InstanceOf(SWithLinkNode* node)
{
    // Steps back from the member to its enclosing instance; the sentinel lies in no instance and
    // must not be passed.
    return reinterpret_cast<CInstance*>(reinterpret_cast<char*>(node) - g_WithLinkNodeOffset);
}

void CWithList::Append(CInstance* instance)
{
    SWithLinkNode* node = WithList_NodeOf(instance);
    // Without this unlinking, relinking would leave the old neighbours pointing at a node whose
    // links now lead elsewhere.
    if (node->list == this)
    {
        node->prev->next = node->next;
        node->next->prev = node->prev;
    }
    node->prev = sentinel.prev;
    node->next = &sentinel;
    sentinel.prev->next = node;
    sentinel.prev = node;
    node->list = this;
}

int CWithList::Count() const
{
    int count = 0;
    for (const SWithLinkNode* node = sentinel.next; node != &sentinel; node = node->next)
        count++;
    return count;
}

void CWithList::CheckInstances(int n) const
{
    if (Count() == n)
    {
        DebugConsole->Output("CheckInstances %d is okay\n", n);
        return;
    }
    DebugConsole->Output("CheckInstances %d is bad!!\n", n);
    abort();
}

int CWithList::Drain(CInstance** out)
{
    int count = 0;
    SWithLinkNode* node = sentinel.next;
    while (node != &sentinel)
    {
        // Read before the node is linked to itself below, or the loop would stay on this node.
        SWithLinkNode* next = node->next;
        out[count++] = WithList_InstanceOf(node);
        node->next = node;
        node->prev = node;
        node->list = nullptr;
        node = next;
    }
    sentinel.next = &sentinel;
    sentinel.prev = &sentinel;
    return count;
}
