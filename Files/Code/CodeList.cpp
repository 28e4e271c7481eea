/*
 * Keeps an array of code object pointers that callers address by position. Positions are handed
 * out in order of creation and stay valid while the array grows, since growing moves the pointers
 * and not the objects. The list owns its objects until Code_FreeList deletes them.
 */
#include "Files/Code/CodeList.h"

#include "Files/Code/Code.h"
#include "Files/Runner/CodeLink.h"
#include "Files/Runner/GameFile.h"
#include "Files/Support/MemoryManager.h"

#include <algorithm>

namespace
{
CCode** g_pCodeList = nullptr;
int g_CodeListCount = 0;
int g_CodeListCapacity = 0;

bool GameHasCode()
{
    return g_GameFile.compiled != nullptr || g_CodeChunk.present;
}
} // namespace

namespace
{
// Makes room for at least count positions; false when the memory cannot be had.
bool Reserve(int count)
{
    if (g_pCodeList == nullptr)
    {
        // The first block is sized for the whole code chunk, and for at least one entry.
        g_CodeListCapacity = std::max({count, g_CodeChunk.count, 1});
        g_pCodeList = static_cast<CCode**>(TK_ALLOC_CLEAR(sizeof(CCode*) * g_CodeListCapacity));
        return g_pCodeList != nullptr;
    }
    if (count <= g_CodeListCapacity) return true;
    // Grows by half, rounded up: 100 becomes 150, and 1 becomes 2, so a full list gains room even
    // at the smallest size.
    const int capacity = std::max(count, (3 * g_CodeListCapacity + 1) / 2);
    CCode** grown = static_cast<CCode**>(TK_REALLOC(g_pCodeList, sizeof(CCode*) * capacity));
    if (grown == nullptr) return false;
    g_pCodeList = grown;
    g_CodeListCapacity = capacity;
    return true;
}
} // namespace

void Code_ReserveList(int more)
{
    if (more > 0) Reserve(g_CodeListCount + more);
}

int Code_CreateFromIndex(int index, int kind)
{
    if (!Reserve(g_CodeListCount + 1)) return 0;
    CCode* code = (index == -1 || !GameHasCode()) ? nullptr : new CCode(index, kind);
    // A null entry takes a position too.
    g_pCodeList[g_CodeListCount] = code;
    return g_CodeListCount++;
}

CCode* Code_GetByIndex(int position)
{
    if (position < 0 || position >= g_CodeListCount) return nullptr;
    return g_pCodeList[position];
}

void Code_FreeList()
{
    for (int i = 0; i < g_CodeListCount; ++i)
        delete g_pCodeList[i];
    TK_FREE(g_pCodeList);
    // With the pointer null again, a later append starts a fresh list.
    g_pCodeList = nullptr;
    g_CodeListCount = g_CodeListCapacity = 0;
}
