#include "Files/Run/CollisionEvents.h"

#include "Files/Debug/Profiler.h"
#include "Files/Code/Event.h"
#include "Files/Instance/Instance.h"
#include "Files/Object/Object.h"
#include "Files/Object/ObjectEventLists.h"
#include "Files/Option/Options.h"
#include "Files/Run/RunState.h"
#include "Files/Run/PendingLists.h"
#include "Files/Run/SpatialIndex.h"
#include "Files/Sprite/Sprite.h"
#include "Files/Support/MemoryManager.h"

#include <algorithm>
#include <vector>

namespace
{
struct SPair
{
    CInstance* candidate;
    CInstance* mover;
};

// Pairs recorded by the movers' searches of the current stage; the array is kept between stages.
SPair* s_pairs = nullptr;
int s_pairCount = 0;
int s_pairCapacity = 0;
// Number of the current collision pass, compared with the instances' collisionPassStamp.
int32_t s_collisionPass = 0;

void RecordPair(CInstance* candidate, CInstance* mover)
{
    if (s_pairCount >= s_pairCapacity)
    {
        s_pairCapacity = std::max(s_pairCapacity, 32) * 2;
        TK_RESIZE(s_pairs, sizeof(SPair) * s_pairCapacity);
    }
    s_pairs[s_pairCount++] = {candidate, mover};
}

bool HandlesCollisionWith(const CInstance* instance, const CInstance* other)
{
    return instance->m_pObject != nullptr && instance->m_pObject->FindEvent(EV_COLLISION, other->m_objectIndex);
}

// Visitor of a mover's search: records each candidate whose pair has a collision event, once per unordered pair.
bool CollectPair(CInstance* candidate, void* context)
{
    CInstance* mover = static_cast<CInstance*>(context);
    if (candidate == mover) return true;
    if (!HandlesCollisionWith(mover, candidate) && !HandlesCollisionWith(candidate, mover)) return true;
    // A candidate stamped in this pass was a mover earlier in it, so the pair came from its side.
    if (candidate->m_collisionPassStamp == s_collisionPass) return true;
    RecordPair(candidate, mover);
    return true;
}

void StepBack(CInstance* instance)
{
    instance->SetPosition(instance->m_xprevious, instance->m_yprevious);
    instance->SetPathPosition(instance->m_pathPositionPrevious);
}

void MoveOn(CInstance* instance)
{
    instance->SetPosition(instance->m_x + instance->m_hspeed, instance->m_y + instance->m_vspeed);
}

// With the spatial index: only the movers' surroundings are searched.
void HandleIndexedCollisions()
{
    s_pairCount = 0;
    std::vector<CInstance*> keep;
    if (SpatialIndex != nullptr)
    {
        SpatialIndex_Update();
        for (CInstance* m = SpatialIndex_FirstMoved(); m != nullptr;)
        {
            CInstance* next = SpatialIndex_NextMoved(m);
            if (m->m_marked || m->m_deactivated)
            {
                SpatialIndex_RemoveFromMoved(m);
                m = next;
                continue;
            }
            SpatialIndex->Search(SpatialIndex_BoxRect(m), nullptr, CollectPair, m);
            SpatialIndex_RemoveFromMoved(m);
            // An animated precise mask can change while the instance stands still.
            const CSprite* mask = m->GetMaskSprite();
            if (m->m_precise && mask != nullptr && mask->m_numFrames >= 2) keep.push_back(m);
            m->m_collisionPassStamp = s_collisionPass;
            m = next;
        }
    }
    ++s_collisionPass;
    while (CInstance* m = SpatialIndex_FirstMoved())
        SpatialIndex_RemoveFromMoved(m);
    for (CInstance* m : keep)
        SpatialIndex_AddToMoved(m);

    for (int k = 0; k < s_pairCount; ++k)
    {
        CInstance* p = s_pairs[k].candidate;
        CInstance* q = s_pairs[k].mover;
        if (!p->CollisionInstance(q, true) || p->m_deactivated || q->m_deactivated) continue;
        // A lasting contact raises its events again next step.
        SpatialIndex_AddToMoved(q);
        Collision_RespondToContact(p, q);
    }
}

// Without the index: every pair of objects with a collision event, instance by instance.
void HandleClassicCollisions()
{
    for (int k = 0; k < g_CollisionPairs.m_count; ++k)
    {
        const SCollisionPair& pair = g_CollisionPairs.m_pPairs[k];
        CObject* a = pair.m_pObjectA;
        CObject* b = pair.m_pObjectB;
        if (!pair.m_bEnabled || a == nullptr || a->m_instances.m_pFirst == nullptr) continue;
        const int64_t stamp = Event_TakePass();
        auto skip = [stamp](const CInstance* i)
        { return i->m_marked || i->m_deactivated || i->m_stampAtCreate > stamp; };
        for (SInstanceNode* n = a->m_instances.m_pFirst; n != nullptr;)
        {
            SInstanceNode* next = n->m_pNext;
            CInstance* i = n->m_pInstance;
            if (!skip(i) && b != nullptr)
                for (SInstanceNode* m = b->m_instances.m_pFirst; m != nullptr;)
                {
                    SInstanceNode* nextM = m->m_pNext;
                    CInstance* j = m->m_pInstance;
                    if (!skip(j) && i->CollisionInstance(j, true)) Collision_RespondToContact(i, j);
                    m = nextM;
                }
            n = next;
        }
    }
}
} // namespace

void Collision_RespondToContact(CInstance* p, CInstance* q)
{
    if (p->m_solid || q->m_solid)
    {
        StepBack(p);
        StepBack(q);
    }
    PerformEventOn(p, q, EV_COLLISION, q->m_objectIndex);
    PerformEventOn(q, p, EV_COLLISION, p->m_objectIndex);
    if (p->m_solid || q->m_solid)
    {
        p->AdvancePath();
        q->AdvancePath();
        MoveOn(p);
        MoveOn(q);
        if (p->CollisionInstance(q, true))
        {
            StepBack(p);
            StepBack(q);
        }
    }
}

void HandleCollision()
{
    CProfileSection profile(PROFILE_HANDLE_COLLISION);
    if (SpatialIndexEnabled)
        HandleIndexedCollisions();
    else
        HandleClassicCollisions();
}
