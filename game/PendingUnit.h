// Stand-ins for units that are not written yet, with the calling conventions of the code table's kinds.
#pragma once

#include "game/Units.h"

// A pending script answers real 0, as a script that returns nothing does.
#define TK_PENDING_SCRIPT(name)                                                                                        \
    RValue& name(CInstance*, CInstance*, RValue& result, int, RValue**)                                                \
    {                                                                                                                  \
        return Unit_ScriptResult(result);                                                                              \
    }

// A pending event, room, instance creation or moment unit does nothing.
#define TK_PENDING_UNIT(name)                                                                                          \
    void name(CInstance*, CInstance*) {}
