/*
 * Walks the property names of an object and its prototypes for for-in loops. An iterator passes
 * through phases: 0 reads the member map, 1 reads the array elements, and 2 means this level is
 * done and the walk moves to the prototype through a nested iterator. JS_ForInEnumerateLevel takes
 * single steps without judging them, and JS_ForInNext repeats them until a name passes its
 * filters. The built-ins keep the iterator as a raw pointer in a script value, so each one started
 * must be given to the delete built-in to be freed.
 */
#include "Files/Javascript/JS_ForIn.h"

#include "Files/Base/StringValue.h"
#include "Files/Code/Builtins.h"
#include "Files/Code/ErrorRaise.h"
#include "Files/Javascript/JS_Conversions.h"
#include "Files/Javascript/JS_Object.h"
#include "Files/Javascript/JS_TextObject.h"
#include "Files/Support/MemoryManager.h"
#include "Files/Variable/VariableNames.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace
{
// A level without slots or without a member map starts directly in phase 2.
bool LevelIsEmpty(const TKObjectBase* object)
{
    return object->m_slotCount == 0 || object->m_pVars == nullptr;
}

// At least one character must follow the brackets: "[[PrimitiveValue]]" is internal, a member
// named just "[[" is not.
bool IsInternalName(const char* name)
{
    return std::strlen(name) >= 3 && name[0] == '[' && name[1] == '[';
}

// True when an object of the chain from origin up to (not including) level has an own property named name.
bool Shadowed(TKObjectBase* origin, TKObjectBase* level, const char* name)
{
    for (TKObjectBase* nearer = origin; nearer != nullptr && nearer != level; nearer = nearer->m_pPrototype)
    {
        RValue own;
        JS_GetOwnProperty(nearer, &own, name);
        // Presence alone hides the farther property: the nearer one's flags are not looked at, so
        // a member that the loop itself skips still shadows.
        if (own.Kind() != KIND_UNSET) return true;
    }
    return false;
}

// Frees the given iterator and the nested ones below it. The next pointer is read before the free
// because it lies inside the freed block.
void FreeChain(SJSForInIterator* iterator)
{
    while (iterator != nullptr)
    {
        SJSForInIterator* next = iterator->protoIterator;
        MemoryManager::Free(iterator);
        iterator = next;
    }
}

// Returns null when argument 0 is an iterator, otherwise the message to report.
const char* StayOnIterator(RValue* args, int argc)
{
    return argc > 0 && args[0].Kind() == KIND_ITERATOR ? nullptr
                                                       : "For-in loop stack inbalance - expecting the iterator to be "
                                                         "on top of the stack at this point";
}
} // namespace

void JS_ForInStart(SJSForInIterator* iterator, TKObjectBase* object, int32_t mask, bool walkPrototypes,
                   bool includeInternal)
{
    // A String object walked for the first time gets its index members.
    JS_StringMakeIndexMembers(object);
    iterator->object = object;
    iterator->phase = LevelIsEmpty(object) ? 2 : 0;
    iterator->position = 0;
    // The map's capacity at the start bounds the walk. It is read after the index members are
    // made, since making them can change the map.
    iterator->end = object->m_pVars != nullptr ? object->m_pVars->GetCapacity() : 0;
    iterator->attributeMask = mask;
    iterator->walkPrototypes = walkPrototypes;
    iterator->includeInternal = includeInternal;
    iterator->origin = nullptr;
    iterator->protoIterator = nullptr;
}

void JS_ForInRelease(SJSForInIterator* iterator)
{
    // Only the nested levels are freed; the iterator passed in stays with the caller, unlike in
    // the delete built-in.
    FreeChain(iterator->protoIterator);
    iterator->protoIterator = nullptr;
}

// Takes one step. True means the level may have more, not that a name was found: name can stay
// untouched, or cell can stay unset, and the caller must test both. False comes only in phase 2.
bool JS_ForInEnumerateLevel(SJSForInIterator* it, RValue* name, RValue* cell)
{
    cell->kind = KIND_UNSET;
    cell->flags = 0;
    TKObjectBase* object = it->object;
    if (it->phase == 0)
    {
        CVariableMap* vars = object->m_pVars;
        // The loop's body can change the map between steps, so the smaller of the present and the
        // starting capacity is the limit.
        const int capacity = vars != nullptr ? std::min(vars->GetCapacity(), it->end) : 0;
        while (it->position < capacity && !vars->IsUsed(it->position))
            it->position++;
        if (it->position < capacity)
        {
            const auto& element = vars->GetElement(it->position++);
            // A bitwise copy that takes no reference: cell is only a view for reading kind and
            // flags and must not be released.
            std::memcpy(static_cast<void*>(cell), element.v, sizeof(RValue));
            const char* member = Code_Variable_GetInstanceName(element.k);
            RValue_SetString(name, member != nullptr ? member : "");
        }
        // Skipping the trailing gaps now lets the step that returns the last member also change
        // the phase.
        while (it->position < capacity && !vars->IsUsed(it->position))
            it->position++;
        if (it->position >= capacity)
        {
            // Slot 1 holds the element store, so with fewer than two slots there are no elements
            // to visit.
            it->phase = object->m_slotCount < 2 ? 2 : 1;
            it->position = 0;
        }
        return true;
    }
    if (it->phase == 1)
    {
        TKObjectBase* store = object->m_slotCount >= 2 ? JS_InternalSlotObject(object, 1) : nullptr;
        // The elements end at the store's count now: the loop's body may have shortened the array since the last step.
        if (store != nullptr && static_cast<uint32_t>(it->position) < store->m_slotCount)
        {
            char text[64];
            std::snprintf(text, sizeof text, "%d", it->position);
            RValue_SetString(name, text);
            std::memcpy(static_cast<void*>(cell), store->FindOrCreateVar(it->position), sizeof(RValue));
            ++it->position;
        }
        else
        {
            // The empty name goes with a cell that is still unset, so the filter in JS_ForInNext
            // drops it. With three elements, positions 0 to 2 give names and the step at position
            // 3 lands here.
            RValue_SetString(name, "");
            it->phase = 2;
        }
        return true;
    }
    return false;
}

bool JS_ForInNext(SJSForInIterator* it, RValue* name)
{
    for (;;)
    {
        if (it->phase == 2)
        {
            if (!it->walkPrototypes) return false;
            if (it->protoIterator == nullptr)
            {
                TKObjectBase* prototype = it->object->m_pPrototype;
                if (prototype == nullptr) return false;
                auto* level = static_cast<SJSForInIterator*>(TK_ALLOC(sizeof(SJSForInIterator)));
                // The nested iterator also walks prototypes, so each level of the chain adds one
                // iterator and one level of recursion.
                JS_ForInStart(level, prototype, it->attributeMask, true, false);
                // The origin stays the object the loop began with, so the shadow test covers all
                // nearer levels, not just the one before.
                level->origin = it->origin != nullptr ? it->origin : it->object;
                it->protoIterator = level;
            }
            if (JS_ForInNext(it->protoIterator, name)) return true;
            FreeChain(it->protoIterator);
            it->protoIterator = nullptr;
            return false;
        }
        RValue cell;
        RValue_Release(name);
        name->kind = KIND_UNDEFINED;
        JS_ForInEnumerateLevel(it, name, &cell);
        // A step that found no member leaves name undefined; the next pass then sees the new
        // phase.
        if (name->Kind() != KIND_STRING) continue;
        const char* text = JS_StringText(name);
        const uint32_t mask = static_cast<uint32_t>(it->attributeMask);
        // All bits of the mask must be set. With mask 1, flags 3 pass and flags 2 do not.
        const bool passes = cell.Kind() != KIND_UNSET && (cell.flags & mask) == mask;
        if ((it->includeInternal || !IsInternalName(text)) && passes &&
            (it->origin == nullptr || !Shadowed(it->origin, it->object, text)))
            return true;
        RValue_Release(name);
        name->kind = KIND_UNDEFINED;
    }
}

TK_BUILTIN(F_JS_ForInIterator)
{
    const uint32_t kind = argc > 0 ? args[0].Kind() : KIND_UNSET;
    // Nothing to walk: no iterator is made, no error is raised and result is left as it came.
    if (kind == KIND_UNDEFINED || kind == KIND_NULL || kind == KIND_UNSET) return;
    RValue object;
    object.kind = KIND_UNSET;
    if (F_JS_ToObject(&object, &args[0]) != JS_OK || object.Kind() != KIND_OBJECT)
    {
        JS_ThrowTypeError("Cannot convert argument of for-in loop to an object");
        return;
    }
    auto* iterator = static_cast<SJSForInIterator*>(TK_ALLOC(sizeof(SJSForInIterator)));
    // Asks for members with flag bit 1, including those of the prototypes, without internal names.
    JS_ForInStart(iterator, object.pObj, 1, true, false);
    RValue_Release(&result);
    result.ptr = iterator;
    result.kind = KIND_ITERATOR;
}

TK_BUILTIN(F_JS_ForInIteratorGetNext)
{
    RValue_Release(&result);
    result.kind = KIND_UNDEFINED;
    // Another kind's payload is no iterator: reading it as one would follow a stray pointer.
    if (const char* error = StayOnIterator(args, argc))
    {
        VM_Error("%s", error);
        return;
    }
    auto* iterator = static_cast<SJSForInIterator*>(args[0].ptr);
    // The end of the walk is reported as undefined, which no property name can be, since names are
    // strings.
    if (iterator == nullptr || !JS_ForInNext(iterator, &result))
    {
        RValue_Release(&result);
        result.kind = KIND_UNDEFINED;
    }
}

TK_BUILTIN(F_JS_ForInIteratorDelete)
{
    // Undefined is accepted quietly, as there is no iterator to free.
    if (argc < 1 || args[0].Kind() == KIND_UNDEFINED) return;
    if (const char* error = StayOnIterator(args, argc))
    {
        VM_Error("%s", error);
        return;
    }
    FreeChain(static_cast<SJSForInIterator*>(args[0].ptr));
    // Clearing the pointer makes a second delete of this value do nothing and a further step
    // report the end.
    args[0].ptr = nullptr;
}
