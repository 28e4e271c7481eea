#include "Files/Variable/VariableCell.h"

#include "Files/Base/ObjectBase.h"
#include "Files/Base/RValue.h"
#include "Files/Variable/GlobalObject.h"
#include "Files/Variable/VariableNames.h"

bool Variable_HasVariables(TKObjectBase* object)
{
    return object != nullptr && object->m_slotCount != 0;
}

RValue* Variable_CellOf(TKObjectBase* object, int id)
{
    if (object == nullptr || id < VARIABLE_ID_BASE) return nullptr;
    const int slot = id - VARIABLE_ID_BASE;
    // The global object keeps the globals named at run time (beyond the ones the game declares) in its map.
    if (object == g_pGlobalObject) return object->FindOrCreateVar(slot);
    if (object->m_slotCount == 0) return nullptr;
    // An instance keeps the slots beyond its array (names made at run time) in its map.
    if (object->m_slots == nullptr || object->m_objectKind == OBJECT_KIND_INSTANCE)
        return object->FindOrCreateVar(slot);
    return static_cast<uint32_t>(slot) < object->m_slotCapacity ? &object->m_slots[slot] : nullptr;
}
