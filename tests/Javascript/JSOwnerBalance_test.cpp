// Storing members gives back exactly the owner entries it pushed for the collector's write barrier: an entry the
// caller pushed before is still on top afterwards.
#include "Javascript/JSFixture.h"

#include "Files/Base/OwnerStack.h"
#include "Files/Javascript/JS_Object.h"
#include "Files/Runner/HeaderChunk.h"

namespace
{
using JSOwnerBalance = JSRuntimeTest;
} // namespace

TEST_F(JSOwnerBalance, MemberStoresKeepTheCallersOwnerOnTop)
{
    const bool saved = g_GameHeader.ecmaScript;
    g_GameHeader.ecmaScript = true;
    TKObjectBase* caller = JS_NewPlainObject();
    TKObjectBase* object = JS_NewPlainObject();
    VM_PushOwner(caller);
    const int depth = VM_OwnerStackDepth();
    JS_SetMemberReal(object, "a", 1, JS_ATTR_ALL);
    JS_SetMemberString(object, "b", "text", JS_ATTR_ALL);
    JS_SetMemberObject(object, "c", caller, JS_ATTR_ALL);
    RValue value;
    value.kind = KIND_REAL;
    value.val = 2;
    value.flags = JS_ATTR_ALL;
    JS_DefineOwnProperty(object, "d", &value, false);
    EXPECT_EQ(VM_OwnerStackDepth(), depth);
    EXPECT_EQ(VM_CurrentOwner(), caller);
    VM_PopOwner();
    g_GameHeader.ecmaScript = saved;
}
