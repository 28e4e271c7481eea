/*
 * Fills the registry with the container built-ins and gives the helpers their families share.
 * InitDSFunctions enters the two general entries, runs each family's registrar, then hands the
 * collector the walks that reach values held inside containers.
 */
#include "Files/Function/Function_Data_Structures.h"

#include "Files/Base/GarbageCollector.h"
#include "Files/Base/StringValue.h"
#include "Files/Code/Builtins.h"
#include "Files/Function/Function_Data_Structures_Builtins.h"
#include "Files/Support/MemoryManager.h"
#include "Files/Support/Support_DSValues.h"

#include <cmath>

namespace
{

TK_BUILTIN(F_DsExists)
{
    // Held until the function returns, so the pool lookup below runs under the container lock.
    CDsMutexLock lock;
    int32_t id = TKGI32(args, 0);
    bool live = false;
    switch (TKGI32(args, 1))
    {
        case DS_TYPE_MAP:
            live = DS_MapPool().Get(id) != nullptr;
            break;
        case DS_TYPE_LIST:
            live = DS_ListPool().Get(id) != nullptr;
            break;
        case DS_TYPE_STACK:
            live = DS_StackPool().Get(id) != nullptr;
            break;
        case DS_TYPE_QUEUE:
            live = DS_QueuePool().Get(id) != nullptr;
            break;
        case DS_TYPE_GRID:
            live = DS_GridPool().Get(id) != nullptr;
            break;
        case DS_TYPE_PRIORITY:
            live = DS_PriorityPool().Get(id) != nullptr;
            break;
        // An unknown type number answers false, without a report.
        default:
            break;
    }
    DS_SetReal(result, live ? 1.0 : 0.0);
}

TK_BUILTIN(F_DsSetPrecision)
{
    // The sign is dropped, so -0.01 sets a tolerance of 0.01.
    g_DsEpsilon = std::fabs(TKGR(args, 0));
}

} // namespace

void DS_SetTextResult(RValue& result, char* text)
{
    RValue_Release(&result);
    RValue_CreateString(&result, text);
    // Freed only after the string has been built from it; the caller must not use the text again.
    TK_FREE(text);
}

bool DS_LegacyArg(int argc, RValue* args)
{
    // The count is tested first, so args[2] is read only when it was passed.
    return argc == 3 && TKGI32(args, 2) > 0;
}

namespace
{
// Lives at namespace scope because the collector is given its address.
constexpr SGCContainerWalks kContainerWalks{DS_MarkContainers, DS_MarkContainersShallow, DS_CollectContainerObjects};
} // namespace

const SBuiltinEntry kDSBuiltins[] = {
    {"ds_set_precision", F_DsSetPrecision, 1, true},
    {"ds_exists", F_DsExists, 2, true},
};

void InitDSFunctions()
{
    Builtin_RegisterTable(kDSBuiltins);
    DS_RegisterStackQueueFunctions();
    DS_RegisterListFunctions();
    DS_RegisterMapFunctions();
    DS_RegisterPriorityFunctions();
    DS_RegisterGridFunctions();
    DS_RegisterSecureMapFunctions();
    GCRoots_SetDsContainerWalks(&kContainerWalks);
}
