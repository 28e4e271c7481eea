#include "Files/Code/CodeList.h"

#include "Files/Code/Code.h"
#include "Files/Runner/CodeLink.h"
#include "Files/Runner/GameFile.h"
#include "Files/Support/MemoryManager.h"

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

int Code_CreateFromIndex(int index, int kind)
{
    if (g_pCodeList == nullptr)
    {
        g_CodeListCapacity = g_CodeChunk.count > 0 ? g_CodeChunk.count : 1;
        g_pCodeList = static_cast<CCode**>(TK_ALLOC_CLEAR(sizeof(CCode*) * g_CodeListCapacity));
        if (g_pCodeList == nullptr) return 0;
    }
    if (g_CodeListCount >= g_CodeListCapacity)
    {
        const int capacity = (3 * g_CodeListCapacity + 1) / 2;
        CCode** grown = static_cast<CCode**>(TK_REALLOC(g_pCodeList, sizeof(CCode*) * capacity));
        if (grown == nullptr) return 0;
        g_pCodeList = grown;
        g_CodeListCapacity = capacity;
    }
    CCode* code = (index == -1 || !GameHasCode()) ? nullptr : new CCode(index, kind);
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
    g_pCodeList = nullptr;
    g_CodeListCount = g_CodeListCapacity = 0;
}
