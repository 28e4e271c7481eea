// The recycling of script objects through the free list, inline: TKObjectBase::Allocate and TKObjectBase::Free build
// on these steps, and the interpreter, which takes and gives back a locals object on every script call, uses the fast
// forms, which fall back to those functions for anything but a plain reuse.
#pragma once

#include "Files/Base/GarbageCollector.h"
#include "Files/Base/ObjectBase.h"
#include "Files/Base/ObjectTable.h"

// Readies an object for use with slotCount slots of defaultKind (a slot array when allocateSlots and the object has
// none that fits) and registers it.
inline void ObjectBase_Ready(TKObjectBase* object, int slotCount, int defaultKind, bool allocateSlots)
{
    object->m_slotCount = static_cast<uint32_t>(slotCount);
    object->m_defaultKind = defaultKind;
    object->m_objectKind = OBJECT_KIND_PLAIN;
    object->m_flags = OBJECT_FLAG_EXTENSIBLE;
    object->m_getOwnProperty = nullptr;
    if (allocateSlots && object->m_slots == nullptr && slotCount > 0) object->MakeSlotArray(slotCount);
    if (object->m_slots != nullptr)
    {
        // A cleared cell reads as a real 0 when the default kind is undefined.
        const uint32_t kind = defaultKind != KIND_UNDEFINED ? static_cast<uint32_t>(defaultKind) : 0u;
        for (int i = 0; i < slotCount; i++)
        {
            object->m_slots[i].v64 = 0;
            object->m_slots[i].flags = 0;
            object->m_slots[i].kind = kind;
        }
    }
    const int index = ObjectTable_TakeHint(object);
    if (index >= 0)
        object->m_objectTableIndex = index;
    else
        ObjectTable_Register(object);
    object->m_generation = 0;
    object->m_creationStamp = g_GCMarkStamp;
}

// Releases the slots of an object being freed; the slot array stays with it for its next use.
inline void ObjectBase_ReleaseSlots(TKObjectBase* object)
{
    RValue* slots = object->m_slots;
    if (slots == nullptr) return;
    for (uint32_t i = 0; i < object->m_slotCount && i < object->m_slotCapacity; i++)
    {
        if (RValue_IsCountedKind(slots[i].kind))
        {
            RValue_Release(&slots[i]);
            continue;
        }
        slots[i].v64 = 0;
        slots[i].flags = 0;
        slots[i].kind = KIND_UNDEFINED;
    }
}

// The last step of a free: the object, unregistered and emptied, goes to the head of the free list.
inline void ObjectBase_PushFree(TKObjectBase* object)
{
    object->m_slotCount = 0;
    object->m_pEnclosingScope = nullptr;
    object->m_pNextFree = TKObjectBase::s_pFreeList;
    TKObjectBase::s_pFreeList = object;
}

// TKObjectBase::Allocate with a slot array, inline when the head of the free list serves as it is.
inline TKObjectBase* ObjectBase_AllocateFast(int slotCount, int defaultKind)
{
    TKObjectBase* object = TKObjectBase::s_pFreeList;
    if (object == nullptr ||
        (slotCount > 0 && (object->m_slots == nullptr || object->m_slotCapacity < static_cast<uint32_t>(slotCount))))
        return TKObjectBase::Allocate(slotCount, defaultKind, true);
    TKObjectBase::s_pFreeList = object->m_pNextFree;
    object->m_pNextFree = nullptr;
    ObjectBase_Ready(object, slotCount, defaultKind, true);
    return object;
}

// TKObjectBase::Free, inline for a registered plain object with nothing but slots to release and no "dispose" to look
// for (no property hook, no prototype).
inline void ObjectBase_FreeFast(TKObjectBase* object)
{
    const int index = object->m_objectTableIndex;
    if (object->m_objectKind != OBJECT_KIND_PLAIN || object->m_generation != 0 || index < 0 ||
        index >= g_ObjectTable.m_capacity || g_ObjectTable.m_pObjects[index] != object || object->m_pVars != nullptr ||
        object->m_pPattern != nullptr || object->m_pPatternStudy != nullptr || object->m_getOwnProperty != nullptr ||
        object->m_pPrototype != nullptr)
    {
        TKObjectBase::Free(object);
        return;
    }
    ObjectTable_ReleasePosition(index);
    object->m_objectTableIndex = -1;
    object->m_generation = 0;
    object->m_pClassName = nullptr;
    ObjectBase_ReleaseSlots(object);
    ObjectBase_PushFree(object);
}
