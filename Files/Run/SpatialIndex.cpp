/*
 * Keeps the tree of collision boxes in step with the instances by means of two circular lists
 * whose links sit inside the instances, so listing one allocates nothing. A changed instance is
 * put on the dirty list, and SpatialIndex_Update later drains that list by recomputing the boxes.
 * Computing a box is also what enters it in the tree, which is why several functions here call
 * ComputeBoundingBox and do no insertion themselves. The moved list is not drained by the update;
 * its members stay until they are taken off singly or the index is reset. An instance must go
 * through SpatialIndex_RemoveInstance before its memory is released, or its neighbours would point
 * into freed memory.
 */
#include "Files/Run/SpatialIndex.h"

#include "Files/Instance/Instance.h"
#include "Files/Instance/InstanceList.h"
#include "Files/Object/Object.h"
#include "Files/Option/Options.h"
#include "Files/Room/RoomTable.h"

#include <algorithm>
#include <cstddef>

TSpatialTree* SpatialIndex = nullptr;

namespace
{
// List heads: self-linked when empty; a member's link names the head it is in as its owner.
SInstanceLink s_dirtyList = {&s_dirtyList, &s_dirtyList, nullptr};
SInstanceLink s_movedList = {&s_movedList, &s_movedList, nullptr};

// Where the links sit inside an instance, recorded from the instance of every insertion (so known whenever a list
// has members).
ptrdiff_t s_movedOffset = 0;
ptrdiff_t s_dirtyOffset = 0;

ptrdiff_t OffsetOf(const CInstance* instance, const SInstanceLink* link)
{
    return reinterpret_cast<const char*>(link) - reinterpret_cast<const char*>(instance);
}

// The reverse of OffsetOf: with a link 200 bytes into an instance at address 1000, the link is at
// 1200, and 1200 - 200 gives the instance back.
CInstance* FromLink(SInstanceLink* link, ptrdiff_t offset)
{
    return reinterpret_cast<CInstance*>(reinterpret_cast<char*>(link) - offset);
}

// A null owner means the link is in no list, so a repeated call does nothing. The neighbours may
// be the head itself, so taking out the last member leaves the head self-linked, which is the
// empty state.
void Unlink(SInstanceLink& link)
{
    if (link.m_pOwner == nullptr) return;
    link.m_pPrev->m_pNext = link.m_pNext;
    link.m_pNext->m_pPrev = link.m_pPrev;
    link.Reset();
}

// Unlinking first makes a listed instance move to the front instead of being linked twice. The old
// first member must get its new m_pPrev before head.m_pNext is overwritten; in an empty list that
// member is the head itself.
void PushFront(SInstanceLink& head, SInstanceLink& link)
{
    Unlink(link);
    link.m_pNext = head.m_pNext;
    link.m_pPrev = &head;
    head.m_pNext->m_pPrev = &link;
    head.m_pNext = &link;
    link.m_pOwner = &head;
}

void PushDirty(CInstance* instance)
{
    s_dirtyOffset = OffsetOf(instance, &instance->m_dirtyLink);
    PushFront(s_dirtyList, instance->m_dirtyLink);
}

void PushMoved(CInstance* instance)
{
    s_movedOffset = OffsetOf(instance, &instance->m_movedLink);
    PushFront(s_movedList, instance->m_movedLink);
}

void EmptyList(SInstanceLink& head)
{
    while (head.m_pNext != &head)
        Unlink(*head.m_pNext);
}

// Orders the corners, since the tree's overlap test relies on min <= max: a box with left 40 and
// right 10 becomes minX 10 and maxX 40.
TSpatialTree::Rect Normalised(const SInstanceBBox& b)
{
    return {std::min(b.left, b.right), std::min(b.top, b.bottom), std::max(b.left, b.right), std::max(b.top, b.bottom)};
}

void EnsureTree()
{
    if (SpatialIndex == nullptr) SpatialIndex = new TSpatialTree();
}
} // namespace

TSpatialTree::Rect SpatialIndex_BoxRect(const CInstance* instance)
{
    return Normalised(instance->m_bbox);
}

bool SpatialIndex_Accepts(const CInstance* instance)
{
    return !instance->m_marked && !instance->m_deactivated && instance->m_pObject != nullptr &&
           (instance->m_pObject->m_flags & OBJECT_FLAG_SPATIAL_INDEX) != 0;
}

void SpatialIndex_MarkDirty(CInstance* instance)
{
    if (!SpatialIndexEnabled) return;
    PushDirty(instance);
    PushMoved(instance);
}

void SpatialIndex_AddToMoved(CInstance* instance)
{
    if (!SpatialIndexEnabled) return;
    PushMoved(instance);
}

void SpatialIndex_AddInstance(CInstance* instance)
{
    if (!SpatialIndexEnabled) return;
    EnsureTree();
    instance->ComputeBoundingBox(true);
    PushMoved(instance);
}

void SpatialIndex_UpdateEntry(CInstance* instance, const SInstanceBBox& oldBox)
{
    if (!SpatialIndexEnabled || !SpatialIndex_Accepts(instance)) return;
    EnsureTree();
    // The entry is looked up under the old box because m_bbox already holds the new one, and the
    // search descends just into branches that overlap the given rectangle. If nothing is found,
    // the insertion still goes ahead.
    SpatialIndex->Remove(Normalised(oldBox), instance);
    SpatialIndex->Insert(Normalised(instance->m_bbox), instance);
}

// Goes by whether a tree exists and not by SpatialIndexEnabled, so after SpatialIndex_Drop the
// tree search is skipped while the links are still undone.
void SpatialIndex_RemoveInstance(CInstance* instance)
{
    // The lists are always left, so that a deleted instance can never stay linked.
    if (SpatialIndex != nullptr) SpatialIndex->Remove(Normalised(instance->m_bbox), instance);
    Unlink(instance->m_dirtyLink);
    Unlink(instance->m_movedLink);
}

void SpatialIndex_Update()
{
    if (!SpatialIndexEnabled) return;
    for (SInstanceLink* link = s_dirtyList.m_pNext; link != &s_dirtyList;)
    {
        // Read before Unlink, which resets the link and would lose the way on.
        SInstanceLink* next = link->m_pNext;
        CInstance* instance = FromLink(link, s_dirtyOffset);
        // A marked or deactivated instance gets no new box but still leaves the list below.
        if (!instance->m_marked && !instance->m_deactivated) instance->ComputeBoundingBox(true);
        Unlink(*link);
        link = next;
    }
}

void SpatialIndex_Rebuild()
{
    if (!SpatialIndexEnabled) return;
    delete SpatialIndex;
    SpatialIndex = new TSpatialTree();
    SInstanceList* active = Room_CurrentActiveList();
    if (active == nullptr) return;
    for (CInstance* i = active->m_pFirst; i != nullptr; i = i->m_pNext)
    {
        if (!SpatialIndex_Accepts(i)) continue;
        // A stale box is recomputed, which also enters it; a current one can be inserted as it
        // stands. The dirty list is left alone, so a listed instance is handled again by the next
        // update.
        if (i->m_bboxDirty)
            i->ComputeBoundingBox(true);
        else
            SpatialIndex->Insert(Normalised(i->m_bbox), i);
    }
}

void SpatialIndex_Reset()
{
    delete SpatialIndex;
    SpatialIndex = SpatialIndexEnabled ? new TSpatialTree() : nullptr;
    EmptyList(s_dirtyList);
    EmptyList(s_movedList);
}

bool SpatialIndex_InUse()
{
    return SpatialIndex != nullptr;
}

// Leaves both lists as they are. SpatialIndex_Rebuild has to follow before the tree is relied on
// again, because EnsureTree would start an empty one without the instances already in the room.
void SpatialIndex_Drop()
{
    delete SpatialIndex;
    SpatialIndex = nullptr;
}

CInstance* SpatialIndex_FirstMoved()
{
    return s_movedList.m_pNext == &s_movedList ? nullptr : FromLink(s_movedList.m_pNext, s_movedOffset);
}

// Gives null for an instance that has left the list, so a loop that removes the current member
// must fetch the next one first.
CInstance* SpatialIndex_NextMoved(CInstance* instance)
{
    SInstanceLink* next = instance->m_movedLink.m_pNext;
    return next == &s_movedList || instance->m_movedLink.m_pOwner == nullptr ? nullptr : FromLink(next, s_movedOffset);
}

void SpatialIndex_RemoveFromMoved(CInstance* instance)
{
    Unlink(instance->m_movedLink);
}

bool SpatialIndex_IsMoved(const CInstance* instance)
{
    return instance->m_movedLink.m_pOwner == &s_movedList;
}

bool SpatialIndex_IsDirty(const CInstance* instance)
{
    return instance->m_dirtyLink.m_pOwner == &s_dirtyList;
}
