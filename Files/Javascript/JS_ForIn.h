// The for-in iterator: an object's named members, then its elements, then (on demand) each prototype level, names
// shadowed by a nearer object of the chain left out. The debugger's member listing starts one in place.
#pragma once

#include "Files/Base/RValue.h"
#include "Files/Code/Builtins.h"

#include <cstdint>

class CInstance;
class TKObjectBase;

struct SJSForInIterator
{
    TKObjectBase* object;
    int32_t phase;    // 0 named members, 1 array elements, 2 this level exhausted
    int32_t position; // within the current phase (phase 0: the member map's next cell)
    int32_t end;      // phase 0: the member map's entries when the level started; members added later are not walked
    int32_t attributeMask;
    bool walkPrototypes;
    bool includeInternal;
    TKObjectBase* origin; // the object the loop started on; null at the top level
    SJSForInIterator* protoIterator;
};

// Starts an iterator in place (mask 1: enumerable members only; 0: every set member).
void JS_ForInStart(SJSForInIterator* iterator, TKObjectBase* object, int32_t mask, bool walkPrototypes,
                   bool includeInternal);
// Frees the prototype-level iterators an iterator made (not the iterator itself).
void JS_ForInRelease(SJSForInIterator* iterator);
// The next name (a new string value in name); false when the enumeration is over.
bool JS_ForInNext(SJSForInIterator* iterator, RValue* name);
// One step within one level: name (a string, or left as it is when the step yields nothing) and a view of the
// member's cell; false when the level is exhausted.
bool JS_ForInEnumerateLevel(SJSForInIterator* iterator, RValue* name, RValue* cell);
// The own property names of an object alone, in enumeration order (internal names skipped), calling visit(name,
// cell) for each; enumerableOnly keeps only members with the enumerable bit.
template <typename TVisit> void JS_ForEachOwnProperty(TKObjectBase* object, bool enumerableOnly, TVisit visit);

TK_BUILTIN(F_JS_ForInIterator);
TK_BUILTIN(F_JS_ForInIteratorGetNext);
TK_BUILTIN(F_JS_ForInIteratorDelete);

template <typename TVisit> void JS_ForEachOwnProperty(TKObjectBase* object, bool enumerableOnly, TVisit visit)
{
    SJSForInIterator iterator;
    JS_ForInStart(&iterator, object, enumerableOnly ? 1 : 0, false, false);
    RValue name;
    name.kind = KIND_UNDEFINED;
    while (JS_ForInNext(&iterator, &name))
    {
        visit(name);
        RValue_Release(&name);
    }
    RValue_Release(&name);
    JS_ForInRelease(&iterator);
}
