#include "Files/Pending/Pending_ECMAScript.h"

#include "Files/Base/OwnerStack.h"
#include "Files/Base/RValue.h"
#include "Files/Javascript/JS_Object.h"
#include "Files/Javascript/JS_Prototypes.h"

void JS_Init() {}
void Resource_PublishNames() {}

TKObjectBase* JS_GlobalEnvironment = nullptr;

JsonValue* JS_ObjectToJson(TKObjectBase*)
{
    return nullptr;
}

TKObjectBase* JS_NewArrayFromValues(int count, const RValue* values)
{
    TKObjectBase* array = JS_NewObjectWithPrototype(g_JSPrototypes.array, "Array");
    TKObjectBase* store = TKObjectBase::Allocate(count, KIND_UNDEFINED, true);
    VM_PushOwner(store);
    for (int i = 0; i < count; i++)
    {
        store->m_slots[i].kind = KIND_UNDEFINED;
        store->m_slots[i] = values[i];
        store->m_slots[i].flags = JS_ATTR_ALL;
    }
    VM_PopOwner();
    JS_SetMemberObject(array, JS_InternalSlotName(1), store, 0);
    JS_SetMemberReal(array, "length", count, 0);
    return array;
}
