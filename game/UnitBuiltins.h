// Thin wrappers of the built-ins the game calls: Call_<name>(self, other, arguments...) calls the built-in through
// its name record and answers its result. Arguments may be numbers, texts or values. A wrapper links only when its
// name is listed in game/FunctionNames.inc (the records the runner resolves). Where a unit relies on a typed entry
// point's own behaviour it calls the runner's F_..._Direct function itself (cosine: Unit_Cos); keyboard_check goes
// through its name record, which answers as the typed entry would.
#pragma once

#include "game/Unit.h"

#define TK_GAME_BUILTIN(name)                                                                                          \
    extern SNameId g_Fn_##name;                                                                                        \
    template <class... A> CUnitValue Call_##name(CInstance* self, CInstance* other, const A&... arguments)             \
    {                                                                                                                  \
        return Unit_CallWith(g_Fn_##name, self, other, arguments...);                                                  \
    }

template <class... A>
CUnitValue Unit_CallWith(const SNameId& function, CInstance* self, CInstance* other, const A&... arguments)
{
    CUnitArguments<sizeof...(A)> values(arguments...);
    return Unit_CallBuiltin(function, self, other, static_cast<int>(sizeof...(A)), values.Pointers());
}

#include "game/GameBuiltins.inc"
#undef TK_GAME_BUILTIN
