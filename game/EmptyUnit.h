// Units that do nothing, with the calling conventions of the code table's kinds (the unused object's units).
#pragma once

#include "game/Units.h"

// An empty script answers real 0, as a script that returns nothing does.
#define TK_EMPTY_SCRIPT(name)                                                                                          \
    RValue& name(CInstance*, CInstance*, RValue& result, int, RValue**)                                                \
    {                                                                                                                  \
        return Unit_ScriptResult(result);                                                                              \
    }

// An empty event, room, instance creation or moment unit does nothing.
#define TK_EMPTY_UNIT(name)                                                                                            \
    void name(CInstance*, CInstance*) {}
