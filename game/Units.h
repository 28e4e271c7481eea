// Declarations of every unit of the code table, with the calling convention of its kind: scripts take (self, other,
// result, argument count, arguments) and answer the result; every other kind takes (self, other).
#pragma once

#include "Files/Base/RValue.h"

class CInstance;

#define TK_UNIT_DECLARE_SCRIPT(name)                                                                                   \
    RValue& name(CInstance* self, CInstance* other, RValue& result, int argc, RValue** args);
#define TK_UNIT_DECLARE_EVENT(name) void name(CInstance* self, CInstance* other);
#define TK_UNIT_DECLARE_ROOM(name) TK_UNIT_DECLARE_EVENT(name)
#define TK_UNIT_DECLARE_INSTANCE(name) TK_UNIT_DECLARE_EVENT(name)
#define TK_UNIT_DECLARE_MOMENT(name) TK_UNIT_DECLARE_EVENT(name)
#define TK_CODE_ENTRY(index, name, kind) TK_UNIT_DECLARE_##kind(name)
#include "game/CodeTable.inc"
#undef TK_CODE_ENTRY

// Script entry: releases the caller's result and makes it real 0, the answer of a script that returns nothing.
RValue& Unit_ScriptResult(RValue& result);
