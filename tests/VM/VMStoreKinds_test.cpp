// Stores of each stack item type into a variable, and stores and deletes of the targets beyond self: what a later
// read gives (value and kind), and the errors of the types and targets a store does not take.
#include "VM/VMProgram.h"

#include "Code/ValueFixture.h"
#include "Files/Debug/Debug_State.h"
#include "Files/Base/ArrayOps.h"
#include "Files/Base/ObjectBase.h"
#include "Files/Base/ValueArray.h"
#include "Files/Base/ValueString.h"
#include "Files/Support/MemoryManager.h"
#include "Files/Variable/DeclaredGlobals.h"
#include "Files/Variable/GlobalObject.h"
#include "Files/Variable/VariableCell.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// A value as "kind value" text.
std::string Shown(const RValue& r)
{
    switch (r.Kind())
    {
        case KIND_REAL:
            return "real " + std::to_string(r.val);
        case KIND_INT64:
            return "int64 " + std::to_string(r.v64);
        case KIND_BOOL:
            return "bool " + std::to_string(r.val);
        case KIND_STRING:
            return "string " + TextOf(r);
        case KIND_UNDEFINED:
            return "undefined";
        case KIND_UNSET:
            return "unset";
        default:
            return "kind " + std::to_string(r.Kind());
    }
}

// x is the first local (id 100000) and the first instance variable name; argument 0 is the run's one argument.
struct SStoreCase
{
    const char* code;
    std::string result; // the run's result ("unset" when an error stopped it)
    const char* error;  // a part of the error report, or "" for none
};

const SStoreCase kStores[] = {
    // Each type of value, stored through the variable form (value after the reference) and the int form (value
    // first): a long stays a 64-bit int in the variable form and becomes a real in the int form.
    {"push.l 123456789012\n pop.v.l local.x\n push.v local.x\n ret.v", "int64 123456789012", ""},
    {"push.l 7\n pop.i.l local.x\n push.v local.x\n ret.v", "real 7.000000", ""},
    {"push.i -3\n pop.v.i local.x\n push.v local.x\n ret.v", "real -3.000000", ""},
    {"push.i 3\n pop.i.i local.x\n push.v local.x\n ret.v", "real 3.000000", ""},
    {"push.d 2.5\n pop.i.d local.x\n push.v local.x\n ret.v", "real 2.500000", ""},
    {"push.b 1\n pop.v.b local.x\n push.v local.x\n ret.v", "bool 1.000000", ""},
    {"push.b 0\n pop.i.b local.x\n push.v local.x\n ret.v", "bool 0.000000", ""},
    {"push.s \"t\"\n pop.v.s local.x\n push.v local.x\n ret.v", "string t", ""},
    {"push.s \"u\"\n pop.i.s local.x\n push.v local.x\n ret.v", "string u", ""},
    // A float has no store of either form; a first type other than int, variable and the swap form is malformed.
    {"push.f 1.5\n pop.v.f local.x\n push.d 1\n ret.d", "unset", "Pop :: Execution Engine"},
    {"push.f 1.5\n pop.i.f local.x\n push.d 1\n ret.d", "unset", "Pop :: Execution Engine"},
    {"push.d 1.5\n pop.d.d local.x\n push.d 1\n ret.d", "unset", "Pop :: Execution Error - Instruction malformed"},
    // Arguments: one the run has takes the value, one past the count nothing; an enclosing function's argument needs
    // locals that lead to it; a delete answers false.
    {"push.d 9\n pop.v.d argument.0\n push.v argument.0\n ret.v", "real 9.000000", ""},
    {"push.s \"a\"\n pop.i.s argument.0\n push.v argument.0\n ret.v", "string a", ""},
    {"push.d 9\n pop.v.d argument.1\n push.v argument.0\n ret.v", "real 1.000000", ""},
    {"push.d 9\n pop.v.d argument.256\n push.d 3\n ret.d", "real 3.000000",
     "Unable to find any instance for argument scope '0 / 1'"},
    {"pop.v.del argument.0\n ret.v", "bool 0.000000", ""},
    // The running function's locals (-12): a value stored without flags cannot be deleted and stays; one stored with
    // them is deleted and reads undefined after.
    {"push.d 1\n pop.v.d local.x\n pop.v.del -12.x\n ret.v", "bool 0.000000", ""},
    {"push.d 1\n pop.v.d local.x\n pop.v.del -12.x\n popz.v\n push.v local.x\n ret.v", "real 1.000000", ""},
    {"push.v argument.0\n pop.v.v local.x\n pop.v.del -12.x\n ret.v", "bool 1.000000", ""},
    {"push.v argument.0\n pop.v.v local.x\n pop.v.del -12.x\n popz.v\n push.v local.x\n ret.v", "undefined", ""},
    {"push.d 0\n pop.v.d local.x\n push.d 4\n pop.v.d -12.x\n push.v local.x\n ret.v", "real 4.000000", ""},
    // Other, and the built-in scope of a name that is no declared global: self.
    {"push.d 4\n pop.v.d other.x\n push.v other.x\n ret.v", "real 4.000000", ""},
    {"push.d 5\n pop.v.d builtin.x\n push.v self.x\n ret.v", "real 5.000000", ""},
    {"push.d 5\n pop.v.d builtin.x\n pop.v.del builtin.x\n push.v self.x\n ret.v", "real 5.000000", ""},
    // Globals, read by the global push.
    {"pushglb global.x\n push.d 1\n ret.d", "real 1.000000", "global variable name 'x' index (100000) not set"},
    {"push.d 6\n pop.v.d global.x\n pushglb global.x\n ret.v", "real 6.000000", ""},
    {"push.d 6\n pop.v.d global.x\n pop.v.del global.x\n push.v global.x\n ret.v", "real 6.000000", ""},
    // No object to store into.
    {"push.d 6\n pop.v.d all.x\n push.d 1\n ret.d", "real 1.000000",
     "Pop :: Execution Error - Variable references invalid object (-3)"},
};
} // namespace

// Each case runs as it is and, when it runs clean (a debugger stops the game at an error), again with a debugger
// attached, where every instruction goes through its plain handler.
TEST(VMStoreKinds, EachTypeAndTargetStoresWhatALaterReadGives)
{
    for (bool debugger : {false, true})
        for (const SStoreCase& c : kStores)
        {
            if (debugger && *c.error != '\0') continue;
            SCOPED_TRACE(testing::Message() << c.code << (debugger ? " (debugger attached)" : ""));
            CVMProgram p(std::string(".code main\n ") + c.code + "\n");
            ASSERT_TRUE(p.Ok()) << p.Error();
            TKObjectBase* global = Variable_CreateGlobalObject(4);
            ErrorCapture errors;
            TKObjectBase* self = TKObjectBase::Allocate(4, KIND_UNSET, false);
            TKObjectBase* other = TKObjectBase::Allocate(4, KIND_UNSET, false);
            RValue argument = MakeReal(1);
            argument.flags = RVALUE_FLAGS_ALL;
            g_DebugRun.connected = debugger;
            RValue r = p.Run(0, 1, &argument, self, other);
            g_DebugRun.connected = false;
            EXPECT_EQ(Shown(r), c.result);
            // The caller's argument stays as it was: the run stores into its own copy.
            EXPECT_EQ(Shown(argument), "real 1.000000");
            if (*c.error == '\0')
            {
                EXPECT_EQ(errors.Text(), "");
            }
            else
            {
                EXPECT_TRUE(errors.Contains(c.error)) << errors.Text();
            }
            // A store reaches only the object its target names.
            const bool toOther = std::string(c.code).find("other.x") != std::string::npos;
            const bool toSelf = std::string(c.code).find("builtin.x") != std::string::npos;
            const bool toGlobal = std::string(c.code).find("pop.v.d global.x") != std::string::npos;
            EXPECT_EQ(Variable_CellOf(other, 100000)->Kind() != KIND_UNSET, toOther);
            EXPECT_EQ(Variable_CellOf(self, 100000)->Kind() != KIND_UNSET, toSelf);
            EXPECT_EQ(Variable_CellOf(global, 100000)->Kind() != KIND_UNSET, toGlobal);
            RValue_Release(&r);
            RValue_Release(&argument);
            TKObjectBase::Free(self);
            TKObjectBase::Free(other);
        }
    Variable_CreateGlobalObject(0);
}

// A code without locals has no locals object: a store into the running function's locals does nothing and a delete
// answers false; with locals, a store into one that holds nothing fails. An array on the stack takes a store by key
// into its own copy (the caller's array stays as it was), and a delete through it answers false.
TEST(VMStoreKinds, LocalsOfTheRunningFunctionAndAnArrayByKey)
{
    CVMProgram p(R"(
.code store_without_locals
    push.d 1
    pop.v.d -12.x
    push.d 2
    ret.d
.code delete_without_locals
    pop.v.del -12.x
    ret.v
.code store_by_key
    push.v argument.2
    push.v argument.1
    push.v argument.0
    pop.v.v -10.m
    push.d 1
    ret.d
.code delete_by_key
    push.v argument.1
    push.v argument.0
    pop.v.del -10.m
    ret.v
)");
    ASSERT_TRUE(p.Ok()) << p.Error();
    ErrorCapture errors;
    EXPECT_EQ(Shown(p.Run(0)), "real 2.000000");
    EXPECT_EQ(Shown(p.Run(1)), "bool 0.000000");
    EXPECT_EQ(errors.Text(), "");

    RValue args[3] = {RValue(), MakeReal(2), MakeString("third")};
    RValue first = MakeReal(7);
    Array_SetValue(&args[0], &first, 0);
    ASSERT_EQ(args[0].Kind(), KIND_ARRAY);
    EXPECT_EQ(Shown(p.Run(2, 3, args)), "real 1.000000");
    EXPECT_EQ(Shown(p.Run(3, 3, args)), "bool 0.000000");
    RValue element;
    EXPECT_FALSE(Array_GetValue(&element, &args[0], 2));
    RValue_Release(&element);
    ASSERT_TRUE(Array_GetValue(&element, &args[0], 0));
    EXPECT_EQ(Shown(element), "real 7.000000");
    EXPECT_EQ(errors.Text(), "");
    for (RValue& a : args)
        RValue_Release(&a);

    // Every code of a program gets the locals its codes declare.
    CVMProgram withLocal(R"(
.code declares
    push.v local.y
    ret.v
.code main
    push.d 4
    pop.v.d -12.y
    push.d 1
    ret.d
)");
    ASSERT_TRUE(withLocal.Ok()) << withLocal.Error();
    EXPECT_EQ(Shown(withLocal.Run(1)), "real 1.000000");
    EXPECT_TRUE(
        errors.Contains("Pop :: Execution Error - Variable set failed <unknown variable> - read only variable?"))
        << errors.Text();
}

// A run stores into its own copies of the arguments it was given: the caller's values keep their text and their
// references, and what the run stored is released when it ends.
TEST(VMStoreKinds, AStoreIntoAnArgumentLeavesTheCallersValue)
{
    // Texts too long for the small-block pools, so the heap's block count sees them.
    const std::string past(300, 'p');
    CVMProgram p(std::string(R"(
.code store_text
    push.s "stored by the run"
    pop.i.s argument.0
    push.v argument.0
    ret.v
.code store_real
    push.d 3
    pop.v.d argument.0
    push.v argument.0
    ret.v
.code read
    push.v argument.0
    ret.v
.code store_past_the_arguments
    push.s ")") + past +
                 R"("
    pop.i.s argument.1
    push.v argument.0
    ret.v
)");
    ASSERT_TRUE(p.Ok()) << p.Error();
    // A first run of each code decodes it (blocks that stay).
    for (int code : {0, 1, 2, 3})
    {
        RValue none = MakeReal(0);
        RValue r = p.Run(code, 1, &none);
        RValue_Release(&r);
    }
    for (int kind : {0, 1, 2})
    {
        RValue argument = kind == 0 ? MakeString(std::string(300, 'c').c_str()) : MakeReal(8);
        if (kind == 1)
        {
            RValue element = MakeString("an element");
            argument = RValue();
            Array_SetValue(&argument, &element, 0);
            RValue_Release(&element);
        }
        SCOPED_TRACE(Shown(argument));
        const auto refsOf = [](const RValue& v) {
            return v.Kind() == KIND_STRING ? v.pString->m_Refs : v.Kind() == KIND_ARRAY ? v.pArray->m_Refs : 0;
        };
        const int refs = refsOf(argument);
        const std::string shownByCode[] = {"string stored by the run", "real 3.000000", Shown(argument),
                                           Shown(argument)};
        for (int code : {0, 1, 2, 3})
        {
            const int blocks = MemoryManager::HeapBlockCount();
            RValue r = p.Run(code, 1, &argument);
            EXPECT_EQ(Shown(r), shownByCode[code]);
            RValue_Release(&r);
            EXPECT_EQ(Shown(argument), shownByCode[2]) << code;
            EXPECT_EQ(refsOf(argument), refs) << code;
            EXPECT_EQ(MemoryManager::HeapBlockCount(), blocks) << code;
        }
        RValue_Release(&argument);
    }
}

// Reads by target: other's and self's variables (the built-in scope of a name that is no declared global reads
// self), the local-else-self scope, the scope that holds nothing, no instance, an argument past the count, and an
// element of an array on the stack by the key below it.
TEST(VMStoreKinds, EachTargetReadsItsVariable)
{
    const struct
    {
        const char* code;
        std::string result;
        const char* error;
    } reads[] = {
        {"push.v other.x\n ret.v", "real 2.000000", ""},
        {"push.v self.x\n ret.v", "real 1.000000", ""},
        {"push.v builtin.x\n ret.v", "real 1.000000", ""},
        {"push.v -8.x\n ret.v", "real 1.000000", ""},
        {"push.d 5\n pop.v.d local.x\n push.v -8.x\n ret.v", "real 5.000000", ""},
        {"push.s \"held\"\n pop.v.s local.x\n push.v -8.x\n ret.v", "string held", ""},
        {"push.v -14.x\n push.d 1\n ret.d", "real 1.000000",
         "Variable <unknown_object>.<unknown variable>(100000, -2147483648) not set before reading it."},
        {"push.v noone.x\n push.d 1\n ret.d", "real 1.000000",
         "Unable to find any instance for object index '-4' name '<undefined>'"},
        {"push.v argument.3\n push.d 1\n ret.d", "real 1.000000", "Push :: Execution Error - Variable Get -13."},
        {"push.v self.x\n popz.v\n push.v self.y\n push.d 1\n ret.d", "real 1.000000",
         "Variable <unknown_object>.y(100001, -2147483648) not set before reading it."},
        {"push.d 1\n conv.d.v\n push.v argument.0\n push.v -10.x\n ret.v", "string second", ""},
        {"push.d 5\n conv.d.v\n push.v argument.0\n push.v -10.x\n ret.v", "undefined", ""},
        {"push.d 0\n conv.d.v\n push.d 3\n conv.d.v\n push.v -10.x\n ret.v", "undefined", ""},
    };
    RValue first = MakeString("first");
    RValue second = MakeString("second");
    for (const auto& c : reads)
    {
        SCOPED_TRACE(c.code);
        CVMProgram p(std::string(".code main\n ") + c.code + "\n");
        ASSERT_TRUE(p.Ok()) << p.Error();
        ErrorCapture errors;
        TKObjectBase* self = TKObjectBase::Allocate(4, KIND_UNSET, false);
        TKObjectBase* other = TKObjectBase::Allocate(4, KIND_UNSET, false);
        *Variable_CellOf(self, 100000) = MakeReal(1);
        *Variable_CellOf(other, 100000) = MakeReal(2);
        RValue array;
        Array_SetValue(&array, &first, 0);
        Array_SetValue(&array, &second, 1);
        RValue r = p.Run(0, 1, &array, self, other);
        EXPECT_EQ(Shown(r), c.result);
        if (*c.error == '\0')
        {
            EXPECT_EQ(errors.Text(), "");
        }
        else
        {
            EXPECT_TRUE(errors.Contains(c.error)) << errors.Text();
        }
        RValue_Release(&r);
        RValue_Release(&array);
        TKObjectBase::Free(self);
        TKObjectBase::Free(other);
    }
    RValue_Release(&first);
    RValue_Release(&second);
}

// A store into one argument of a run with several leaves the others as they were, and a later read of that argument
// gives the stored value.
TEST(VMStoreKinds, StoreIntoEachArgumentOfSeveral)
{
    for (int stored = 0; stored < 3; ++stored)
        for (int read = 0; read < 3; ++read)
        {
            SCOPED_TRACE(testing::Message() << "store argument." << stored << ", read argument." << read);
            CVMProgram p(".code main\n push.d 9\n pop.v.d argument." + std::to_string(stored) + "\n push.v argument." +
                         std::to_string(read) + "\n ret.v\n");
            ASSERT_TRUE(p.Ok()) << p.Error();
            ErrorCapture errors;
            RValue args[3] = {MakeReal(1), MakeReal(2), MakeReal(3)};
            RValue r = p.Run(0, 3, args);
            EXPECT_EQ(Shown(r), stored == read ? "real 9.000000" : "real " + std::to_string(double(read + 1)));
            EXPECT_EQ(errors.Text(), "");
            RValue_Release(&r);
        }
}

// A self that has no slots takes no variable: a number stored into one is dropped without an error.
TEST(VMStoreKinds, StoreIntoASelfWithoutSlotsIsDropped)
{
    CVMProgram p(".code main\n push.d 5\n conv.d.v\n pop.v.v self.x\n push.d 1\n ret.d\n");
    ASSERT_TRUE(p.Ok()) << p.Error();
    ErrorCapture errors;
    TKObjectBase* self = TKObjectBase::Allocate(0, KIND_UNSET, false);
    RValue r = p.Run(0, 0, nullptr, self);
    EXPECT_EQ(Shown(r), "real 1.000000");
    EXPECT_EQ(Variable_CellOf(self, 100000), nullptr);
    EXPECT_EQ(errors.Text(), "");
    RValue_Release(&r);
    TKObjectBase::Free(self);
}

// The built-in scope of a name declared global stores into the global, not into self.
TEST(VMStoreKinds, TheBuiltinScopeOfADeclaredGlobalStoresIntoTheGlobal)
{
    CVMProgram p(".code main\n push.d 5\n pop.v.d builtin.x\n pushglb global.x\n ret.v\n");
    ASSERT_TRUE(p.Ok()) << p.Error();
    TKObjectBase* global = Variable_CreateGlobalObject(4);
    Variable_DeclareGlobal(100000);
    ErrorCapture errors;
    TKObjectBase* self = TKObjectBase::Allocate(4, KIND_UNSET, false);
    RValue r = p.Run(0, 0, nullptr, self, self);
    EXPECT_EQ(Shown(r), "real 5.000000");
    EXPECT_EQ(errors.Text(), "");
    EXPECT_EQ(Variable_CellOf(self, 100000)->Kind(), KIND_UNSET);
    EXPECT_EQ(Variable_CellOf(global, 100000)->Kind(), KIND_REAL);
    RValue_Release(&r);
    TKObjectBase::Free(self);
    Variable_FreeDeclaredGlobals();
    Variable_CreateGlobalObject(0);
}
