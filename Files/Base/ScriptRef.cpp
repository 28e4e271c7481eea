/*
 * Constructs script references with both held values unset and registers them in the object table,
 * releases those values on destruction, and places new references in cells without releasing what
 * the cell held.
 */
#include "Files/Base/ScriptRef.h"

#include "Files/Base/CoreHooks.h"
#include "Files/Base/ObjectTable.h"

CScriptRef::CScriptRef(int slotCount, int defaultKind) : TKObjectBase(slotCount, defaultKind)
{
    m_objectKind = OBJECT_KIND_SCRIPTREF;
    m_scope.kind = KIND_UNSET;
    m_scope.flags = 0;
    m_boundThis.kind = KIND_UNSET;
    m_boundThis.flags = 0;
    ObjectTable_Register(this);
}

CScriptRef::~CScriptRef()
{
    RValue_Release(&m_scope);
    RValue_Release(&m_boundThis);
}

void RValue_NewScriptRef(RValue* cell)
{
    cell->pObj = new CScriptRef(CoreHooks().Code_GetInstanceVariableCount(), KIND_UNSET);
    cell->kind = KIND_OBJECT;
}
