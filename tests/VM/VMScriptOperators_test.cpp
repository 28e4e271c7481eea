// The ECMAScript forms of +, the conversion, the bitwise and shift operators and the unary operators: results,
// the runtime's conversions of primitives, and the errors thrown for unset operands.
#include "VM/VMProgram.h"

#include <gtest/gtest.h>

#include "Code/ValueFixture.h"
#include "Files/Support/MemoryManager.h"
#include "support/JSTestRealm.h"
#include "Files/Javascript/JS_Runtime.h"
#include "Files/Javascript/JS_Realm.h"

#include <cmath>
#include <limits>

namespace
{
struct SScriptCase
{
    const char* body;  // instructions that leave one value on the stack (argument.0 holds undefined; an item of the
                       // debugger-expression type reads as an unset operand)
    double number;     // the expected real payload (ignored when text or error is set)
    const char* text;  // the expected string, or null
    const char* error; // the expected thrown text, or null
    uint32_t kind = KIND_REAL;
};

void PrintTo(const SScriptCase& c, std::ostream* os)
{
    *os << c.body;
}

class VMScriptOperatorTable : public testing::TestWithParam<SScriptCase>
{
};

TEST_P(VMScriptOperatorTable, GivesTheResultOrThrows)
{
    const SScriptCase& c = GetParam();
    // A thrown error leaves no result: the value below the operands is returned then.
    CVMProgram p(std::string(".code op\n") + (c.error != nullptr ? "push.d 0\nconv.d.v\n" : "") + c.body + "\nret.v\n");
    ASSERT_TRUE(p.Ok()) << p.Error();
    // Only the run's errors: loading the program starts subsystems that report to the error console.
    ErrorCapture errors;
    CJSTestRealm realm; // the error kinds give thrown errors their text
    RValue undefined;
    undefined.kind = KIND_UNDEFINED;
    if (c.error != nullptr)
    {
        p.Run(0, 1, &undefined);
        EXPECT_TRUE(errors.Contains(c.error)) << errors.Text();
        return;
    }
    // A clean run gives back every block it took but its result's: the second run, after the first has made what
    // is made once, leaves the heap as it found it.
    RValue first = p.Run(0, 1, &undefined);
    RValue_Release(&first);
    const int blocks = MemoryManager::HeapBlockCount();
    RValue r = p.Run(0, 1, &undefined);
    EXPECT_EQ(errors.Text(), "");
    if (c.text != nullptr)
    {
        EXPECT_EQ(r.Kind(), KIND_STRING);
        if (r.Kind() == KIND_STRING)
        {
            EXPECT_EQ(TextOf(r), c.text);
        }
    }
    else
    {
        EXPECT_EQ(r.Kind(), c.kind);
        if (std::isnan(c.number))
            EXPECT_TRUE(std::isnan(r.val)) << r.val;
        else
            EXPECT_EQ(r.val, c.number);
    }
    RValue_Release(&r);
    EXPECT_EQ(MemoryManager::HeapBlockCount(), blocks);
}

const double kNaN = std::numeric_limits<double>::quiet_NaN();

const SScriptCase kAdd[] = {
    {"push.d 1\npush.s \"2\"\nadd.s.d bits=0x100", 0, "12", nullptr},
    {"push.s \"a\"\npush.b 1\nadd.b.s bits=0x100", 0, "atrue", nullptr},
    {"push.v argument.0\npush.s \"x\"\nadd.s.v bits=0x100", 0, "undefinedx", nullptr},
    {"push.d 0.1\npush.s \"\"\nadd.s.d bits=0x100", 0, "0.1", nullptr},
    {"push.d 1e21\npush.s \"\"\nadd.s.d bits=0x100", 0, "1e+21", nullptr},
    {"push.d 123456789012\npush.s \"\"\nadd.s.d bits=0x100", 0, "123456789012", nullptr},
    {"push.d 1.5e-7\npush.s \"\"\nadd.s.d bits=0x100", 0, "1.5e-7", nullptr},
    {"push.d -0.000001\npush.s \"\"\nadd.s.d bits=0x100", 0, "-0.000001", nullptr},
    {"push.d 1\npush.d 0\ndiv.d.d bits=0x100\npush.s \"\"\nadd.s.v bits=0x100", 0, "Infinity", nullptr},
    {"push.v argument.0\npush.d 1\nadd.d.v bits=0x100", kNaN, nullptr, nullptr},
    {"push.b 1\npush.i 2\nadd.i.b bits=0x100", 3, nullptr, nullptr},
    // A long item is read as its number, beside a real and beside a text.
    {"push.l 5\npush.d 2\nadd.d.l bits=0x100", 7, nullptr, nullptr},
    {"push.d 2\npush.l 5\nadd.l.d bits=0x100", 7, nullptr, nullptr},
    {"push.l 5\npush.s \"\"\nadd.s.l bits=0x100", 0, "5", nullptr},
    {"push.d 1\nadd.e.d bits=0x100", 0, nullptr, "could not find variable after '+' operator"},
};
INSTANTIATE_TEST_SUITE_P(Add, VMScriptOperatorTable, testing::ValuesIn(kAdd));

// +, - and * on variables and on an int over a variable, which run in place while both hold reals, and on a local
// with an int constant (the local, the constant and the operator run as one group).
const SScriptCase kArithOnVariables[] = {
    {"push.d 3\nconv.d.v\npush.d 4\nconv.d.v\nadd.v.v bits=0x100", 7, nullptr, nullptr},
    {"push.d 3\nconv.d.v\npush.d 4\nconv.d.v\nadd.v.v bits=0x200", 7, nullptr, nullptr},
    {"push.d 3\nconv.d.v\npush.d 4\nconv.d.v\nsub.v.v bits=0x100", -1, nullptr, nullptr},
    {"push.d 3\nconv.d.v\npush.d 4\nconv.d.v\nmul.v.v bits=0x100", 12, nullptr, nullptr},
    {"push.d 3\nconv.d.v\npush.i 4\nsub.i.v bits=0x100", -1, nullptr, nullptr},
    {"push.d 2\nconv.d.v\npush.i 1\nadd.i.v bits=0x100", 3, nullptr, nullptr},
    {"push.s \"a\"\nconv.s.v\npush.d 1\nconv.d.v\nadd.v.v bits=0x100", 0, "a1", nullptr},
    {"push.s \"a\"\nconv.s.v\npush.i 1\nadd.i.v bits=0x100", 0, "a1", nullptr},
    {"push.s \"7\"\nconv.s.v\npush.d 2\nconv.d.v\nsub.v.v bits=0x100", 5, nullptr, nullptr},
    {"push.b 1\nconv.b.v\npush.d 2\nconv.d.v\nadd.v.v bits=0x100", 3, nullptr, nullptr},
    // Two plain reals give a whole variable, which the next + takes as one.
    {"push.s \"y\"\nconv.s.v\npush.d 1.5\npush.d 2\nadd.d.d bits=0x100\npush.s \"x\"\nconv.s.v\nadd.v.v bits=0x100", 0,
     "3.5x", nullptr},
    {"push.d 2\nconv.d.v\npop.v.v local.a\npush.v local.a\npush.i 1\nadd.i.v bits=0x100", 3, nullptr, nullptr},
    {"push.s \"a\"\nconv.s.v\npop.v.v local.a\npush.v local.a\npush.i 1\nadd.i.v bits=0x100", 0, "a1", nullptr},
};
INSTANTIATE_TEST_SUITE_P(ArithOnVariables, VMScriptOperatorTable, testing::ValuesIn(kArithOnVariables));

const SScriptCase kConversion[] = {
    {"push.s \"\"\nconv.s.b bits=0x100\nconv.b.v", 0, nullptr, nullptr, KIND_BOOL},
    {"push.s \"0\"\nconv.s.b bits=0x100\nconv.b.v", 1, nullptr, nullptr, KIND_BOOL},
    {"push.v argument.0\nconv.v.b bits=0x100\nconv.b.v", 0, nullptr, nullptr, KIND_BOOL},
    {"push.s \" 0x1F \"\nconv.s.d bits=0x200", 31, nullptr, nullptr},
    {"push.s \"12ab\"\nconv.s.d bits=0x200", kNaN, nullptr, nullptr},
    {"push.l 7\nconv.l.d bits=0x200", 7, nullptr, nullptr},
    {"conv.e.d bits=0x200", 0, nullptr, "could not find lhs variable on conv"},
};
INSTANTIATE_TEST_SUITE_P(Conversion, VMScriptOperatorTable, testing::ValuesIn(kConversion));

const SScriptCase kBitwise[] = {
    {"push.d -1\npush.d 0\nshr.d.d bits=0x8100", 4294967295.0, nullptr, nullptr},
    {"push.d -1\npush.d 0\nshr.d.d bits=0x100", -1, nullptr, nullptr},
    {"push.d -8\npush.d 33\nshr.d.d bits=0x100", -4, nullptr, nullptr},
    {"push.d 1\npush.d 31\nshl.d.d bits=0x100", -2147483648.0, nullptr, nullptr},
    {"push.d 4294967297\npush.s \"3\"\nand.s.d bits=0x100", 1, nullptr, nullptr},
    {"push.d 6.9\npush.d -1\nor.d.d bits=0x100", -1, nullptr, nullptr},
    {"push.v argument.0\npush.d 5\nxor.d.v bits=0x100", 5, nullptr, nullptr},
    {"push.d 1\nand.e.d bits=0x100", 0, nullptr, "could not find variable after '&'"},
    {"push.d 1\nshr.e.d bits=0x100", 0, nullptr, "could not find variable after '>>'"},
};
INSTANTIATE_TEST_SUITE_P(Bitwise, VMScriptOperatorTable, testing::ValuesIn(kBitwise));

const SScriptCase kUnary[] = {
    {"push.s \"3\"\nneg.s bits=0x100", -3, nullptr, nullptr},
    {"push.s \"3\"\nneg.s bits=0x200", 3, nullptr, nullptr},
    {"push.v argument.0\nneg.v bits=0x100", kNaN, nullptr, nullptr},
    {"push.s \"\"\nnot.s bits=0x100\nconv.b.v", 1, nullptr, nullptr, KIND_BOOL},
    {"push.s \"a\"\nnot.s bits=0x100\nconv.b.v", 0, nullptr, nullptr, KIND_BOOL},
    {"push.d 5\nnot.d bits=0x200", -6, nullptr, nullptr},
    {"neg.e bits=0x100", 0, nullptr, "could not find lhs variable in unary-"},
    {"neg.e bits=0x200", 0, nullptr, "could not find lhs variable in unary - #2"},
    {"not.e bits=0x100", 0, nullptr, "could not find lhs variable in logical not"},
    {"not.e bits=0x200", 0, nullptr, "could not find lhs variable in binary not"},
};
INSTANTIATE_TEST_SUITE_P(Unary, VMScriptOperatorTable, testing::ValuesIn(kUnary));

// Comparison variants are ORed onto the assembler's comparison bits: lt|0x600 is 7 (<), le|0x800 10 (>=), lt|0x800
// 9 (<=), ne|0x800 12 (==), ge|0x800 13 (!=), gt|0x800 14 (===), lt|0xE00 15 (!==), lt|0xA00 11 (in).
const SScriptCase kComparison[] = {
    {"push.d 1\npush.s \"2\"\ncmp.s.d lt bits=0x600\nconv.b.v", 1, nullptr, nullptr, KIND_BOOL},
    {"push.s \"b\"\npush.s \"a\"\ncmp.s.s lt bits=0x600\nconv.b.v", 0, nullptr, nullptr, KIND_BOOL},
    {"push.d 2\npush.d 2\ncmp.d.d lt bits=0x800\nconv.b.v", 1, nullptr, nullptr, KIND_BOOL},
    {"push.v argument.0\npush.d 1\ncmp.d.v le bits=0x800\nconv.b.v", 0, nullptr, nullptr, KIND_BOOL},
    {"push.v argument.0\npush.d 1\ncmp.d.v lt bits=0x800\nconv.b.v", 0, nullptr, nullptr, KIND_BOOL},
    {"push.d 1\npush.s \"1\"\ncmp.s.d ne bits=0x800\nconv.b.v", 1, nullptr, nullptr, KIND_BOOL},
    {"push.v argument.0\npush.v argument.0\ncmp.v.v ge bits=0x800\nconv.b.v", 0, nullptr, nullptr, KIND_BOOL},
    {"push.d 1\npush.s \"1\"\ncmp.s.d gt bits=0x800\nconv.b.v", 0, nullptr, nullptr, KIND_BOOL},
    {"push.d 1\npush.s \"1\"\ncmp.s.d lt bits=0xE00\nconv.b.v", 1, nullptr, nullptr, KIND_BOOL},
    // 1 === true holds in this runtime: bool counts with the numbers for strict equality (ES5 says false).
    {"push.d 1\npush.b 1\ncmp.b.d gt bits=0x800\nconv.b.v", 1, nullptr, nullptr, KIND_BOOL},
    {"push.d 1\ncmp.e.d ne bits=0x800", 0, nullptr, "could not find variable after comparison"},
    {"push.s \"x\"\npush.d 1\ncmp.d.s lt bits=0xA00", 0, nullptr, "right-hand side of in operator must be an object"},
};
INSTANTIATE_TEST_SUITE_P(Comparison, VMScriptOperatorTable, testing::ValuesIn(kComparison));

// The runtime's conversions and operators through the instructions, each answer as ES5 gives it (1 === true and the
// integer equalities are this runtime's own).
const SScriptCase kES5[] = {
    {"push.d 0.2\npush.d 0.1\nadd.d.d bits=0x100\npush.s \"\"\nadd.s.v bits=0x100", 0, "0.30000000000000004", nullptr},
    {"push.d 5e-324\npush.s \"\"\nadd.s.d bits=0x100", 0, "5e-324", nullptr},
    {"push.d 9007199254740992\npush.s \"\"\nadd.s.d bits=0x100", 0, "9007199254740992", nullptr},
    {"push.d 123e-20\npush.s \"\"\nadd.s.d bits=0x100", 0, "1.23e-18", nullptr},
    {"push.d 0\npush.d 2147483648\nor.d.d bits=0x100", -2147483648.0, nullptr, nullptr},
    {"push.d 0\npush.d 4294967301\nor.d.d bits=0x100", 5, nullptr, nullptr},
    {"push.d 0\npush.d -2147483649\nor.d.d bits=0x100", 2147483647, nullptr, nullptr},
    {"push.s \"0xFFFFFFFF\"\nconv.s.d bits=0x200", 4294967295.0, nullptr, nullptr},
    {"push.s \"infinity\"\nconv.s.d bits=0x200", kNaN, nullptr, nullptr},
    {"push.s \"-Infinity\"\nconv.s.d bits=0x200", -std::numeric_limits<double>::infinity(), nullptr, nullptr},
    {"push.s \".5\"\nconv.s.d bits=0x200", 0.5, nullptr, nullptr},
    {"push.s \"1e3\"\nconv.s.d bits=0x200", 1000, nullptr, nullptr},
    {"push.s \"\"\nconv.s.d bits=0x200", 0, nullptr, nullptr},
    {"push.s \"B\"\npush.s \"a\"\ncmp.s.s lt bits=0x600\nconv.b.v", 1, nullptr, nullptr, KIND_BOOL},
    {"push.s \"ab\"\npush.s \"a\"\ncmp.s.s lt bits=0x600\nconv.b.v", 0, nullptr, nullptr, KIND_BOOL},
    {"push.s \"a\"\npush.s \"ab\"\ncmp.s.s lt bits=0x600\nconv.b.v", 1, nullptr, nullptr, KIND_BOOL},
    {"push.i 5\npush.i 5\ncmp.i.i gt bits=0x800\nconv.b.v", 1, nullptr, nullptr, KIND_BOOL},
    {"push.i 5\npush.i 5\ncmp.i.i ne bits=0x800\nconv.b.v", 1, nullptr, nullptr, KIND_BOOL},
    {"push.d 1\npush.s \"1\"\ncmp.s.d ne bits=0x800\nconv.b.v", 1, nullptr, nullptr, KIND_BOOL},
};
INSTANTIATE_TEST_SUITE_P(ES5, VMScriptOperatorTable, testing::ValuesIn(kES5));

// The runtime's conversions of primitive values.
TEST(ScriptConversions, PrimitivesToTextNumbersAndTruth)
{
    struct
    {
        RValue value;
        const char* text;
        double int32;
        double uint32;
        bool truth;
    } cases[] = {
        {MakeReal(kNaN), "NaN", 0, 0, false},
        {MakeReal(-std::numeric_limits<double>::infinity()), "-Infinity", 0, 0, true},
        {MakeReal(-0.0), "0", 0, 0, false},
        {MakeReal(-1.5), "-1.5", -1, 4294967295.0, true},
        {MakeReal(4294967296.0 + 7), "4294967303", 7, 7, true},
        {MakeReal(2147483648.0), "2147483648", -2147483648.0, 2147483648.0, true},
    };
    for (auto& c : cases)
    {
        RValue text, i32, u32;
        ASSERT_EQ(F_JS_ToString(&text, &c.value), 0);
        EXPECT_EQ(TextOf(text), c.text);
        ASSERT_EQ(F_JS_ToInt32(&i32, &c.value), 0);
        EXPECT_EQ(i32.val, c.int32) << c.text;
        ASSERT_EQ(F_JS_ToUint32(&u32, &c.value), 0);
        EXPECT_EQ(u32.val, c.uint32) << c.text;
        EXPECT_EQ(JS_ToBoolean(&c.value), c.truth) << c.text;
        RValue_Release(&text);
    }
    RValue null;
    null.kind = KIND_NULL;
    RValue text;
    ASSERT_EQ(F_JS_ToString(&text, &null), 0);
    EXPECT_EQ(TextOf(text), "null");
    RValue_Release(&text);
    RValue object;
    object.kind = KIND_OBJECT;
    object.pObj = nullptr;
    RValue primitive;
    EXPECT_EQ(F_JS_ToPrimitive(&primitive, &object, 0), 1);
}
} // namespace

// The in operator on an object: true for its own members and those of its prototype, false for others; a number on
// the left names the member of its text.
TEST(ScriptInOperator, TellsWhetherTheObjectHasTheMember)
{
    CJSTestRealm realm;
    TKObjectBase* prototype = JS_NewPlainObject();
    JS_SetMemberReal(prototype, "p", 7, JS_ATTR_ALL);
    TKObjectBase* object = JS_NewPlainObject();
    object->m_pPrototype = prototype;
    JS_SetMemberReal(object, "m", 1, JS_ATTR_ALL);
    JS_SetMemberReal(object, "2", 0, JS_ATTR_ALL);
    const struct
    {
        const char* left;
        bool found;
    } cases[] = {
        {"push.s \"m\"", true}, {"push.s \"p\"", true}, {"push.s \"q\"", false},
        {"push.d 2", true},     {"push.d 3", false},
    };
    for (const auto& c : cases)
    {
        const std::string type = c.left[5] == 's' ? "s" : "d";
        CVMProgram p(std::string(".code in\n") + c.left + "\npush.v argument.0\ncmp.v." + type +
                     " lt bits=0xA00\nconv.b.v\nret.v\n");
        ASSERT_TRUE(p.Ok()) << p.Error();
        ErrorCapture errors;
        RValue argument = MakeKind(KIND_OBJECT);
        argument.pObj = object;
        RValue r = p.Run(0, 1, &argument);
        EXPECT_EQ(errors.Text(), "") << c.left;
        EXPECT_EQ(r.Kind(), KIND_BOOL) << c.left;
        EXPECT_EQ(r.val, c.found ? 1.0 : 0.0) << c.left;
        RValue_Release(&r);
    }
}
