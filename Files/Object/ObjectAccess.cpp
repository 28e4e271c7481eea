/*
 * Answers small queries about objects and instances for other code, turning a null object or
 * instance into -1, null or false so that callers need no check of their own.
 */
#include "Files/Object/ObjectAccess.h"

#include "Files/Instance/Instance.h"
#include "Files/Object/Object.h"

int Object_GetParentIndex(CObject* object)
{
    return object != nullptr ? object->m_parentIndex : -1;
}

CEvent* Object_GetOwnEvent(CObject* object, int type, int subType)
{
    return object != nullptr ? object->GetEvent(type, subType) : nullptr;
}

void Object_ForEachInstance(CObject* object, TInstanceVisitor visit, void* context)
{
    if (object == nullptr) return;
    // This list also holds the instances of descendants; m_instances would give the object's own
    // ones only.
    for (SInstanceNode* node = object->m_allInstances.m_pFirst; node != nullptr;)
    {
        SInstanceNode* next = node->m_pNext; // the visitor may take the instance out of the list
        if (!visit(node->m_pInstance, context)) return;
        node = next;
    }
}

CInstance* Instance_FindById(int id)
{
    return Instance_Find(id);
}

TKObjectBase* Instance_AsObject(CInstance* instance)
{
    return instance;
}

// The kind is tested before the downcast because static_cast checks nothing at run time: an object
// of another kind gives null instead of a pointer to the wrong type.
CInstance* Instance_FromObject(TKObjectBase* object)
{
    // Only instances carry the instance kind.
    return object != nullptr && object->m_objectKind == OBJECT_KIND_INSTANCE ? static_cast<CInstance*>(object)
                                                                             : nullptr;
}

int Instance_GetObjectIndex(CInstance* instance)
{
    return instance != nullptr ? instance->m_objectIndex : -1;
}

bool Instance_IsPersistent(CInstance* instance)
{
    return instance != nullptr && instance->m_persistent;
}
