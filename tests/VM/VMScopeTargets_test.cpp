// Interpreter targets that reach beyond self: the environment chain (-11) and a member of an object on the stack (-9).
#include "VM/VMProgram.h"

#include "Code/ValueFixture.h"
#include "Files/Base/ObjectBase.h"
#include "Files/Javascript/JS_Runtime.h"
#include "Files/Javascript/JS_Realm.h"
#include "Files/Variable/VariableCell.h"

#include <gtest/gtest.h>

// v is the program's first instance variable: id 100000.
TEST(VMScopeTargets, EnvironmentChainStoreAndRead)
{
    CVMProgram p(R"(
.code main
    push.v -11.v
    push.d 10
    mul.d.v
    pop.v.v -11.v
    push.v -11.v
    ret.v
)");
    ASSERT_TRUE(p.Ok()) << p.Error();
    TKObjectBase* inner = TKObjectBase::Allocate(2, KIND_UNSET, false);
    TKObjectBase* outer = TKObjectBase::Allocate(2, KIND_UNSET, false);
    inner->m_pEnclosingScope = outer;
    JS_GlobalEnvironment = inner;
    *Variable_CellOf(outer, 100000) = MakeReal(4);

    RValue r = p.Run();
    EXPECT_EQ(r.val, 40);
    // The variable was held by the outer object, so the store went there.
    EXPECT_EQ(Variable_CellOf(outer, 100000)->val, 40);
    EXPECT_EQ(Variable_CellOf(inner, 100000)->Kind(), KIND_UNSET);

    JS_GlobalEnvironment = nullptr;
    inner->m_pEnclosingScope = nullptr;
    TKObjectBase::Free(inner);
    TKObjectBase::Free(outer);
}

// The container is popped and its place takes the member, found on the object or along its prototype chain;
// a missing member reads as undefined.
TEST(VMScopeTargets, MemberOfAnObjectOnTheStack)
{
    CVMProgram p(R"(
.code main
    push.v argument.0
    push.v -9.v
    push.v argument.0
    push.v -9.w
    add.v.v
    ret.v
.code missing
    push.v argument.0
    push.v -9.w
    ret.v
)");
    ASSERT_TRUE(p.Ok()) << p.Error();
    TKObjectBase* proto = TKObjectBase::Allocate(2, KIND_UNSET, false);
    TKObjectBase* object = TKObjectBase::Allocate(2, KIND_UNSET, false);
    object->m_pPrototype = proto;
    *object->FindOrCreateVar(0) = MakeReal(3);
    *proto->FindOrCreateVar(1) = MakeReal(4);
    RValue argument;
    argument.kind = KIND_OBJECT;
    argument.pObj = object;
    EXPECT_EQ(p.Run(0, 1, &argument).val, 7);

    object->m_pPrototype = nullptr;
    RValue r = p.Run(1, 1, &argument);
    EXPECT_EQ(r.Kind(), KIND_UNDEFINED);
    TKObjectBase::Free(object);
    TKObjectBase::Free(proto);
}

// Target -12 reaches the running function's locals (here the first local and the first instance name share id
// 100000); a store into a local nobody holds fails.
TEST(VMScopeTargets, LocalsOfTheRunningFunction)
{
    CVMProgram p(R"(
.code main
    push.d 6
    pop.v.d local.x
    push.v -12.v
    push.d 3
    add.d.v
    pop.v.v -12.v
    push.v local.x
    ret.v
)");
    ASSERT_TRUE(p.Ok()) << p.Error();
    EXPECT_EQ(p.Run().val, 9);
}
