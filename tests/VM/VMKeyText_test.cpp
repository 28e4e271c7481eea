// A store or delete by key (target -10) on an object takes the key's text: a key whose conversion to text throws
// raises that exception, which the code's catch block receives, and the object is left as it was.
#include "Javascript/JSFixture.h"
#include "VM/VMProgram.h"

#include "Files/Code/Builtins.h"
#include "Files/Javascript/JS_Exceptions.h"
#include "Files/Javascript/JS_Function.h"
#include "Files/Javascript/JS_Object.h"
#include "Files/Runner/HeaderChunk.h"

#include <string>

namespace
{
TK_BUILTIN(ThrowingToString)
{
    JS_ThrowTypeError("no text for this key");
}

void EnsureBuiltin(const char* name, BuiltinFunc function)
{
    int id = -1;
    if (!Builtin_FindByName(name, &id)) Builtin_Register(name, function, -1, true);
}

class VMKeyText : public JSRuntimeTest
{
protected:
    bool DeferRealm() const override { return true; }
    void SetUp() override
    {
        JSRuntimeTest::SetUp();
        EnsureBuiltin("@@try_hook@@", F_JS_TryHook);
        EnsureBuiltin("@@try_unhook@@", F_JS_TryUnhook);
        EnsureBuiltin("@@finish_catch@@", F_JS_FinishCatch);
        EnsureBuiltin("@@finish_finally@@", F_JS_FinishFinally);
    }
};

// Inside a try whose catch block returns what was thrown: the store (code 0) or the delete (code 1) of
// argument 0's property named by argument 1; a run that throws nothing returns 1.
std::string KeyProgram()
{
    std::string text;
    for (const char* body : {"    push.d 8\n    conv.d.v\n    push.v argument.1\n    push.v argument.0\n"
                             "    pop.v.v -10.key\n",
                             "    push.v argument.1\n    push.v argument.0\n    pop.v.del -10.key\n    popz.v\n"})
    {
        text += std::string(text.empty() ? ".code store\n" : ".code remove\n") +
                "    push.i -1\n    conv.i.v\n    push.i @catch\n    conv.i.v\n    call @@try_hook@@ 2\n"
                "    popz.v\n" +
                body +
                "    push.d 1\n    conv.d.v\n    ret.v\ncatch:\n    call @@try_unhook@@ 0\n    popz.v\n"
                "    call @@finish_catch@@ 0\n    popz.v\n    call @@finish_finally@@ 0\n    popz.v\n    ret.v\n";
    }
    return text;
}
} // namespace

TEST_F(VMKeyText, AKeyWhoseTextThrowsRaisesAndTouchesNothing)
{
    CVMProgram p(KeyProgram());
    ASSERT_TRUE(p.Ok()) << p.Error();
    MakeRealm();
    const bool savedScript = g_GameHeader.ecmaScript;
    g_GameHeader.ecmaScript = true;
    TKObjectBase* object = JS_NewPlainObject();
    JS_SetMemberReal(object, "kept", 3, JS_ATTR_ALL);
    TKObjectBase* key = JS_NewPlainObject();
    JS_SetMemberObject(key, "toString", JS_NewBuiltinFunction(ThrowingToString, 0), JS_ATTR_METHOD);
    for (int code : {0, 1})
    {
        SCOPED_TRACE(code == 0 ? "store" : "delete");
        RValue args[2] = {JSObj(object), JSObj(key)};
        RValue r = p.Run(code, 2, args);
        EXPECT_EQ(r.Kind(), KIND_OBJECT) << "the catch block got the thrown error";
        EXPECT_FALSE(JS_ExceptionPending);
        EXPECT_EQ(m_Errors.Text(), "");
        RValue_Release(&r);
        RValue own;
        own.kind = KIND_UNDEFINED;
        JS_GetOwnProperty(object, &own, "kept");
        EXPECT_EQ(own.Kind(), KIND_REAL);
        EXPECT_EQ(own.val, 3);
        own.kind = KIND_UNDEFINED;
        JS_GetOwnProperty(object, &own, "");
        EXPECT_EQ(own.Kind(), KIND_UNSET);
    }
    // A key with a text stores and deletes under it.
    RValue args[2] = {JSObj(object), JSStr("kept")};
    RValue r = p.Run(0, 2, args);
    EXPECT_EQ(r.Kind(), KIND_REAL);
    EXPECT_EQ(r.val, 1);
    RValue own;
    own.kind = KIND_UNDEFINED;
    JS_GetOwnProperty(object, &own, "kept");
    EXPECT_EQ(own.val, 8);
    r = p.Run(1, 2, args);
    EXPECT_EQ(r.val, 1);
    own.kind = KIND_UNDEFINED;
    JS_GetOwnProperty(object, &own, "kept");
    EXPECT_EQ(own.Kind(), KIND_UNSET);
    EXPECT_EQ(m_Errors.Text(), "");
    RValue_Release(&args[1]);
    g_GameHeader.ecmaScript = savedScript;
}
