#include "Files/Pending/Pending_ECMAScript.h"

#include "Files/Base/OwnerStack.h"
#include "Files/Base/RValue.h"
#include "Files/Javascript/JS_Error.h"
#include "Files/Javascript/JS_Object.h"
#include "Files/Javascript/JS_Prototypes.h"

void JS_Init()
{
    // Until the realm exists: the prototypes thrown errors need to carry their kind and message.
    if (g_JSPrototypes.object != nullptr) return;
    g_JSPrototypes.object = JS_NewObjectWithPrototype(nullptr, "[[Object]]");
    g_JSPrototypes.function = JS_NewObjectWithPrototype(g_JSPrototypes.object, "[[Function]]");
    JS_SetUpErrorKinds();
}
void Resource_PublishNames() {}

TKObjectBase* JS_GlobalEnvironment = nullptr;

JsonValue* JS_ObjectToJson(TKObjectBase*)
{
    return nullptr;
}
