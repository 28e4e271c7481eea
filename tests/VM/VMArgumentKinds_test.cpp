// Operators on variables of the kinds a program cannot make itself but a run can be given as arguments (32-bit ints,
// undefined and null values, strings): the result's kind and value, or the message.
#include "VM/VMProgram.h"

#include <gtest/gtest.h>

#include "Code/ValueFixture.h"

#include <string>
#include <utility>
#include <vector>

namespace
{
struct SArgumentCase
{
    const char* body; // instructions that leave one variable on the stack
    std::vector<RValue> (*args)();
    uint32_t kind;
    double number;     // the real payload, or the int's for KIND_INT32
    const char* error; // a message the run reports, or null for none
};

std::vector<RValue> Int32Five()
{
    return {MakeInt32(5)};
}
std::vector<RValue> Int32Three()
{
    return {MakeInt32(3)};
}
std::vector<RValue> TwoUndefined()
{
    return {MakeKind(KIND_UNDEFINED), MakeKind(KIND_UNDEFINED)};
}
std::vector<RValue> NullAndReal()
{
    return {MakeKind(KIND_NULL), MakeReal(1)};
}
std::vector<RValue> RealAndNull()
{
    return {MakeReal(1), MakeKind(KIND_NULL)};
}
// Made in place: a list built from a value would count one reference more than it releases.
std::vector<RValue> AString()
{
    std::vector<RValue> list(1);
    RValue_CreateString(&list[0], "a");
    return list;
}
// A string value without a text (a string cell given no text yet) beside one with a text.
std::vector<RValue> NoTextAndText()
{
    std::vector<RValue> list(2);
    list[0].kind = KIND_STRING;
    list[0].pString = nullptr;
    RValue_CreateString(&list[1], "a");
    return list;
}
std::vector<RValue> TextAndNoText()
{
    std::vector<RValue> list = NoTextAndText();
    std::swap(list[0], list[1]);
    return list;
}
std::vector<RValue> TwoWithoutText()
{
    std::vector<RValue> list(2);
    for (RValue& v : list)
    {
        v.kind = KIND_STRING;
        v.pString = nullptr;
    }
    return list;
}

const SArgumentCase kCases[] = {
    {"push.v argument.0\nneg.v", Int32Five, KIND_INT32, -5, nullptr},
    {"push.v argument.0\nnot.v", Int32Five, KIND_INT32, -6, nullptr},
    {"push.v argument.0\nnot.v", AString, KIND_UNDEFINED, 0,
     "DoNot :: Execution Engine - Cannot operate on string type"},
    // An int constant and a 32-bit int variable make a 32-bit int.
    {"push.v argument.0\npush.i 4\nadd.i.v", Int32Three, KIND_INT32, 7, nullptr},
    {"push.v argument.0\npush.i 4\nsub.i.v", Int32Three, KIND_INT32, -1, nullptr},
    {"push.v argument.0\npush.i 4\nmul.i.v", Int32Three, KIND_INT32, 12, nullptr},
    // Two undefined values compare by their payloads: equal.
    {"push.v argument.0\npush.v argument.1\ncmp.v.v eq\nconv.b.v", TwoUndefined, KIND_BOOL, 1, nullptr},
    {"push.v argument.0\npush.v argument.1\ncmp.v.v ne\nconv.b.v", TwoUndefined, KIND_BOOL, 0, nullptr},
    {"push.v argument.0\npush.v argument.1\ncmp.v.v lt\nconv.b.v", TwoUndefined, KIND_BOOL, 0, nullptr},
    // A null value has no comparison: the message names its side (1 the top item).
    {"push.v argument.0\npush.v argument.1\ncmp.v.v eq\nconv.b.v", RealAndNull, KIND_UNDEFINED, 0,
     "DoSet :1: Malformed variable"},
    {"push.v argument.0\npush.v argument.1\ncmp.v.v eq\nconv.b.v", NullAndReal, KIND_UNDEFINED, 0,
     "DoSet :2: Malformed variable"},
    // A string without a text is greater than a non-empty text and equal to another without one.
    {"push.v argument.0\npush.v argument.1\ncmp.v.v gt\nconv.b.v", NoTextAndText, KIND_BOOL, 1, nullptr},
    {"push.v argument.0\npush.v argument.1\ncmp.v.v eq\nconv.b.v", NoTextAndText, KIND_BOOL, 0, nullptr},
    {"push.v argument.0\npush.v argument.1\ncmp.v.v lt\nconv.b.v", TextAndNoText, KIND_BOOL, 1, nullptr},
    {"push.v argument.0\npush.v argument.1\ncmp.v.v eq\nconv.b.v", TwoWithoutText, KIND_BOOL, 1, nullptr},
};

void PrintTo(const SArgumentCase& c, std::ostream* os)
{
    *os << c.body;
}

class VMArgumentKinds : public testing::TestWithParam<SArgumentCase>
{
};

TEST_P(VMArgumentKinds, GiveTheirResultOrTheMessage)
{
    const SArgumentCase& c = GetParam();
    CVMProgram p(std::string(".code op\n") + c.body + "\nret.v\n");
    ASSERT_TRUE(p.Ok()) << p.Error();
    std::vector<RValue> args = c.args();
    ErrorCapture errors;
    RValue r = p.Run(0, static_cast<int>(args.size()), args.data());
    if (c.error != nullptr)
    {
        EXPECT_TRUE(errors.Contains(c.error)) << errors.Text();
    }
    else
    {
        EXPECT_EQ(errors.Text(), "");
        EXPECT_EQ(r.Kind(), c.kind);
        if (c.kind == KIND_INT32)
        {
            EXPECT_EQ(r.v32, static_cast<int32_t>(c.number));
        }
        else
        {
            EXPECT_EQ(r.val, c.number);
        }
    }
    RValue_Release(&r);
    for (RValue& arg : args)
        RValue_Release(&arg);
}

INSTANTIATE_TEST_SUITE_P(Operators, VMArgumentKinds, testing::ValuesIn(kCases));
} // namespace
