// Value calls (callv) of a built-in function value and of a compiled function: a built-in gets its arguments through
// an aligned copy when the call's items sit off an 8-byte boundary and what it writes into them comes back; a
// compiled function whose code uses its arguments gets them as an object; a function value with neither code, a
// routine nor a bound target raises.
#include "Javascript/JSFixture.h"
#include "VM/VMProgram.h"

#include "Files/Code/Builtins.h"
#include "Files/Code/Code.h"
#include "Files/Javascript/JS_Function.h"
#include "Files/Javascript/JS_Object.h"
#include "Files/Script/Script.h"

#include <string>
#include <vector>

namespace
{
// What the recording built-in saw: this, and each argument's number (-1 for another kind).
TKObjectBase* g_SeenThis = nullptr;
std::vector<double> g_SeenArgs;
TK_BUILTIN(RecordAndReplace)
{
    g_SeenThis = reinterpret_cast<TKObjectBase*>(self);
    g_SeenArgs.clear();
    for (int i = 0; i < argc; i++)
        g_SeenArgs.push_back(args[i].Kind() == KIND_REAL ? args[i].val : -1);
    // The first argument is replaced by a new text: the call's items must take the replacement.
    if (argc > 0)
    {
        RValue_Release(&args[0]);
        RValue_SetString(&args[0], "replaced");
    }
    result = JSNum(argc);
}

// The arguments object the called function's level holds in its arguments slot: its length and element 0.
struct SArgumentsSeen
{
    bool object = false;
    double length = -1;
    double first = -1;
};
SArgumentsSeen g_ArgumentsSeen;
TK_BUILTIN(ProbeArguments)
{
    g_ArgumentsSeen = {};
    const TKObjectBase* locals = CurrentFrame->locals;
    if (locals != nullptr && locals->m_slots != nullptr && locals->m_slotCount > 0 &&
        locals->m_slots[0].Kind() == KIND_OBJECT && locals->m_slots[0].pObj != nullptr)
    {
        g_ArgumentsSeen.object = true;
        RValue v;
        v.kind = KIND_UNDEFINED;
        JS_GetProperty(locals->m_slots[0].pObj, &v, "length");
        if (v.Kind() == KIND_REAL) g_ArgumentsSeen.length = v.val;
        RValue_Release(&v);
        v.kind = KIND_UNDEFINED;
        JS_GetProperty(locals->m_slots[0].pObj, &v, "0");
        if (v.Kind() == KIND_REAL) g_ArgumentsSeen.first = v.val;
        RValue_Release(&v);
    }
    result = JSNum(0);
}

class VMCallValueForms : public JSRuntimeTest
{
protected:
    bool DeferRealm() const override { return true; }
};
} // namespace

// main: a 4-byte int below the call's items (so that they sit off an 8-byte boundary, or on it without the int),
// then argument 0 called as a function value with argument 1 as this and arguments 2 and 3.
TEST_F(VMCallValueForms, ABuiltinGetsItsArgumentsAlignedAndGivesBackWhatItWrote)
{
    CVMProgram p(R"(
.code off_boundary
    push.i 77
    push.v argument.3
    push.v argument.2
    push.v argument.1
    push.v argument.0
    callv 2
    ret.v
.code on_boundary
    push.v argument.3
    push.v argument.2
    push.v argument.1
    push.v argument.0
    callv 2
    ret.v
)");
    ASSERT_TRUE(p.Ok()) << p.Error();
    MakeRealm();
    TKObjectBase* receiver = JS_NewPlainObject();
    for (int code : {0, 1})
    {
        SCOPED_TRACE(code == 0 ? "off an 8-byte boundary" : "on one");
        RValue args[4] = {JSObj(JS_NewBuiltinFunction(RecordAndReplace, 2)), JSObj(receiver), JSNum(2), JSNum(3)};
        g_SeenThis = nullptr;
        g_SeenArgs.clear();
        RValue r = p.Run(code, 4, args);
        EXPECT_EQ(r.Kind(), KIND_REAL);
        EXPECT_EQ(r.val, 2);
        EXPECT_EQ(g_SeenThis, receiver);
        EXPECT_EQ(g_SeenArgs, (std::vector<double>{2, 3}));
        RValue_Release(&r);
    }
    EXPECT_EQ(m_Errors.Text(), "");
}

// A compiled function whose code uses its arguments (code flag 1) finds them as an object in its arguments slot,
// with the function's length when it was given fewer; one whose code does not finds no object there.
TEST_F(VMCallValueForms, AFunctionThatUsesItsArgumentsGetsThemAsAnObject)
{
    int id = -1;
    if (!Builtin_FindByName("vm_test_probe_arguments", &id))
        Builtin_Register("vm_test_probe_arguments", ProbeArguments, -1, false);
    CVMProgram p(R"(
.code call
    push.d 4
    conv.d.v
    pop.v.v local.t
    push.v local.t
    push.v argument.0
    push.v argument.1
    callv 1
    ret.v
.code probe args=2
    call vm_test_probe_arguments 0
    popz.v
    push.v argument.0
    ret.v
)",
                 0x8000);
    ASSERT_TRUE(p.Ok()) << p.Error();
    MakeRealm();
    TKObjectBase* receiver = JS_NewPlainObject();
    CScript script;
    script.m_pCode = new CCode(1, 1);
    script.m_pName = String_Dup("probe");
    for (const uint32_t flags : {1u, 0u})
    {
        SCOPED_TRACE(testing::Message() << "code flags " << flags);
        script.m_pCode->m_vmCode.codeFlags = flags;
        RValue args[2] = {JSObj(receiver), JSObj(JS_NewScriptFunction(&script))};
        RValue r = p.Run(0, 2, args);
        ASSERT_EQ(r.Kind(), KIND_REAL);
        EXPECT_EQ(r.val, 4);
        EXPECT_EQ(g_ArgumentsSeen.object, flags == 1);
        if (flags == 1)
        {
            EXPECT_EQ(g_ArgumentsSeen.length, 2);
            EXPECT_EQ(g_ArgumentsSeen.first, 4);
        }
        RValue_Release(&r);
    }
    EXPECT_EQ(m_Errors.Text(), "");
}

// A function value of a script without a code object, without a routine and bound to nothing calls nothing: a
// TypeError is raised.
TEST_F(VMCallValueForms, AFunctionValueOfNothingToRunRaises)
{
    CVMProgram p(R"(
.code main
    push.v argument.1
    push.v argument.0
    callv 0
    ret.v
)");
    ASSERT_TRUE(p.Ok()) << p.Error();
    MakeRealm();
    CScript empty;
    empty.m_pName = String_Dup("empty");
    RValue args[2] = {JSObj(JS_NewScriptFunction(&empty)), JSObj(JS_NewPlainObject())};
    RValue r = p.Run(0, 2, args);
    EXPECT_TRUE(m_Errors.Contains("Invalid callv target #1")) << m_Errors.Text();
    RValue_Release(&r);
}
