/*
 * Holds the current owners in an array that doubles when full and keeps its size when entries are
 * popped. Pushes and pops must pair up, with the object model switch unchanged between them: a
 * push is ignored while it is off, but a pop still removes an entry.
 */
#include "Files/Base/OwnerStack.h"

#include "Files/Base/GarbageCollector.h"
#include "Files/Support/MemoryManager.h"

namespace
{
TKObjectBase** g_pOwners = nullptr;
int g_OwnerCount = 0;
int g_OwnerCapacity = 0;
} // namespace

void VM_PushOwner(TKObjectBase* object)
{
    if (!GC_IsObjectModelOn()) return;
    if (g_OwnerCount == g_OwnerCapacity)
    {
        int grown = g_OwnerCapacity == 0 ? 1 : g_OwnerCapacity * 2;
        void* owners = TK_REALLOC(g_pOwners, sizeof(TKObjectBase*) * grown);
        if (owners == nullptr) return;
        g_pOwners = static_cast<TKObjectBase**>(owners);
        g_OwnerCapacity = grown;
    }
    g_pOwners[g_OwnerCount++] = object;
}

void VM_PopOwner()
{
    if (g_OwnerCount > 0) g_OwnerCount--;
}

TKObjectBase* VM_CurrentOwner()
{
    return g_OwnerCount > 0 ? g_pOwners[g_OwnerCount - 1] : nullptr;
}

int VM_OwnerStackDepth()
{
    return g_OwnerCount;
}
