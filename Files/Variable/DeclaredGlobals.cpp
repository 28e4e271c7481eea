/*
 * Keeps one flag byte for each variable id from VARIABLE_ID_BASE up, in an array that grows on
 * declaration, while ids outside it read as undeclared.
 */
#include "Files/Variable/DeclaredGlobals.h"

#include "Files/Support/MemoryManager.h"
#include "Files/Variable/VariableNames.h"

#include <cstring>

SDeclaredGlobals DeclaredGlobals = {0, nullptr};

namespace
{
constexpr int kInitialFlags = 10000;
constexpr int kFlagStep = 1000;
} // namespace

void Variable_InitDeclaredGlobals()
{
    TK_FREE(DeclaredGlobals.flags);
    DeclaredGlobals.flags = static_cast<uint8_t*>(TK_ALLOC_CLEAR(kInitialFlags));
    DeclaredGlobals.count = kInitialFlags;
}

void Variable_DeclareGlobal(int id)
{
    if (id < VARIABLE_ID_BASE) return;
    const int slot = id - VARIABLE_ID_BASE;
    // Grows in steps until the slot fits (a slot far past the end takes several steps at once).
    if (slot >= DeclaredGlobals.count)
    {
        // With 10000 flags, slot 12500 tries 11000 and 12000 and settles on 13000.
        int count = DeclaredGlobals.count + kFlagStep;
        while (slot >= count)
            count += kFlagStep;
        TK_RESIZE(DeclaredGlobals.flags, count);
        // Clears only the added part, so earlier declarations survive; count must still hold the
        // old size here.
        std::memset(DeclaredGlobals.flags + DeclaredGlobals.count, 0, count - DeclaredGlobals.count);
        DeclaredGlobals.count = count;
    }
    DeclaredGlobals.flags[slot] = 1;
}

bool Variable_IsDeclaredGlobal(int id)
{
    if (id < VARIABLE_ID_BASE || id - VARIABLE_ID_BASE >= DeclaredGlobals.count) return false;
    return DeclaredGlobals.flags[id - VARIABLE_ID_BASE] != 0;
}

void Variable_FreeDeclaredGlobals()
{
    TK_FREE(DeclaredGlobals.flags);
    // With no flags and a count of 0, Variable_IsDeclaredGlobal answers false without touching the
    // freed array.
    DeclaredGlobals.flags = nullptr;
    DeclaredGlobals.count = 0;
}
