// Instruction groups the dispatch loop runs as one (two locals combined into a local, a comparison and its branch, a
// local converted to an int as an element index): each gives what its instructions give apart, for every kind of
// operand. "Apart" is the same code with a branch to the next instruction inside the group, which keeps the decoder
// from joining it.
#include "VM/VMProgram.h"

#include <gtest/gtest.h>

#include "Code/ValueFixture.h"
#include "Files/Base/ValueArray.h"
#include "Files/Code/VMInline.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace
{
// The code text with the split mark removed (together) or replaced by a branch to the next instruction (apart).
std::string GroupsCode(const std::string& name, const std::string& body, bool apart)
{
    std::string text = ".code " + name + "\n" + body;
    const size_t mark = text.find("@\n");
    text.replace(mark, 2, apart ? "    b split\nsplit:\n" : "");
    return text;
}

// What a run gave, as text: the kind and number or string, an array's elements in order.
std::string GroupsDescribe(const RValue& value)
{
    switch (value.Kind())
    {
        case KIND_REAL:
            return "real " + std::to_string(value.val);
        case KIND_INT64:
            return "int64 " + std::to_string(value.v64);
        case KIND_BOOL:
            return "bool " + std::to_string(value.val);
        case KIND_STRING:
            return "string " + TextOf(value);
        case KIND_ARRAY:
        {
            std::string text = "array";
            for (int row = 0; value.pArray != nullptr && row < value.pArray->m_RowCount; ++row)
                for (int i = 0; i < value.pArray->m_pRows[row].m_Length; ++i)
                    text += " [" + GroupsDescribe(value.pArray->m_pRows[row].m_pCells[i]) + "]";
            return text;
        }
        default:
            return "kind " + std::to_string(value.Kind());
    }
}

// Runs the group's code together and apart on each list of arguments and expects the same result and the same
// error or none.
void GroupsExpectSame(const std::string& body, const std::vector<std::vector<RValue>>& cases)
{
    CVMProgram p(GroupsCode("together", body, false) + GroupsCode("apart", body, true));
    ASSERT_TRUE(p.Ok()) << p.Error();
    for (const std::vector<RValue>& arguments : cases)
    {
        std::string results[2];
        bool errors[2];
        for (int code = 0; code < 2; ++code)
        {
            ErrorCapture capture;
            // Counted copies: the run keeps what it is given.
            std::vector<RValue> copies;
            copies.reserve(arguments.size());
            for (const RValue& argument : arguments)
                copies.emplace_back(argument);
            RValue result = p.Run(code, static_cast<int>(copies.size()), copies.data());
            results[code] = GroupsDescribe(result);
            errors[code] = !capture.Text().empty();
            RValue_Release(&result);
            for (RValue& copy : copies)
                RValue_Release(&copy);
        }
        std::string given;
        for (const RValue& argument : arguments)
            given += GroupsDescribe(argument) + "; ";
        EXPECT_EQ(results[0], results[1]) << given << body;
        EXPECT_EQ(errors[0], errors[1]) << given << body;
    }
}

// A list of fresh values, moved in bitwise (a counted copy would hold one reference more than is released).
template <typename... TValues> std::vector<RValue> GroupsArgs(const TValues&... values)
{
    std::vector<RValue> list;
    list.reserve(sizeof...(values));
    (std::memcpy(static_cast<void*>(&list.emplace_back()), &values, sizeof(RValue)), ...);
    return list;
}

void GroupsRelease(std::vector<std::vector<RValue>>& cases)
{
    for (std::vector<RValue>& arguments : cases)
        for (RValue& argument : arguments)
            RValue_Release(&argument);
}
} // namespace

// push.v local, push.v local, add/sub/mul.v.v, pop.v.v local: reals, other numbers, strings, and a store over a
// counted value or over one of its own operands.
TEST(VMInstructionGroups, TwoLocalsCombinedIntoALocal)
{
    std::vector<std::vector<RValue>> cases;
    cases.push_back(GroupsArgs(MakeReal(1.5), MakeReal(2.25), MakeReal(0)));
    cases.push_back(GroupsArgs(MakeReal(-3), MakeReal(0.5), MakeString("old")));
    cases.push_back(GroupsArgs(MakeInt64(7), MakeReal(2.5), MakeReal(0)));
    cases.push_back(GroupsArgs(MakeReal(2.5), MakeBool(true), MakeReal(0)));
    cases.push_back(GroupsArgs(MakeString("x"), MakeString("y"), MakeReal(0)));
    cases.push_back(GroupsArgs(MakeReal(1e308), MakeReal(1e308), MakeReal(0)));
    for (const char* op : {"add", "sub", "mul"})
        for (const char* target : {"c", "a"})
        {
            const std::string body = std::string(R"(
    push.v argument.0
    pop.v.v local.a
    push.v argument.1
    pop.v.v local.b
    push.v argument.2
    pop.v.v local.c
    push.v local.a
    push.v local.b
@
    )") + op + R"(.v.v
    pop.v.v local.)" + target + R"(
    push.v local.)" + target + R"(
    ret.v
)";
            // Strings only add; the other operators on them are errors either way.
            GroupsExpectSame(body, cases);
        }
    GroupsRelease(cases);
}

// A comparison of two variables and the branch if false after it, each comparison, on numbers of every kind, NaN and
// strings.
TEST(VMInstructionGroups, ComparisonAndItsBranch)
{
    std::vector<std::vector<RValue>> cases;
    cases.push_back(GroupsArgs(MakeReal(1), MakeReal(2)));
    cases.push_back(GroupsArgs(MakeReal(2), MakeReal(2)));
    cases.push_back(GroupsArgs(MakeReal(3), MakeReal(2)));
    cases.push_back(GroupsArgs(MakeReal(2), MakeReal(2 + 1e-14)));
    cases.push_back(GroupsArgs(MakeInt64(2), MakeReal(2)));
    cases.push_back(GroupsArgs(MakeReal(std::nan("")), MakeReal(1)));
    cases.push_back(GroupsArgs(MakeString("a"), MakeString("b")));
    cases.push_back(GroupsArgs(MakeBool(true), MakeReal(1)));
    for (const char* comparison : {"lt", "le", "eq", "ne", "ge", "gt"})
    {
        const std::string body = std::string(R"(
    push.v argument.0
    push.v argument.1
    cmp.v.v )") + comparison + R"(
@
    bf no
    push.d 1
    conv.d.v
    ret.v
no:
    push.d 2
    conv.d.v
    ret.v
)";
        GroupsExpectSame(body, cases);
    }
    GroupsRelease(cases);
}

// A variable (not a local's or an argument's own push) compared with an int constant and the branch if false after
// it, each comparison, on reals at, near and either side of the constant, and on values of other kinds.
TEST(VMInstructionGroups, ConstantComparisonOfAVariableAndItsBranch)
{
    std::vector<std::vector<RValue>> cases;
    for (const double number : {1.0, 2.0, 3.0, 2 + 1e-14, -2.0, std::nan("")})
        cases.push_back(GroupsArgs(MakeReal(number)));
    cases.push_back(GroupsArgs(MakeInt64(2)));
    cases.push_back(GroupsArgs(MakeBool(true)));
    cases.push_back(GroupsArgs(MakeString("2")));
    for (const char* comparison : {"lt", "le", "eq", "ne", "ge", "gt"})
    {
        // The branch after the argument's push keeps the push out of the group.
        const std::string body = std::string(R"(
    push.v argument.0
    b value
value:
    push.i 2
    cmp.i.v )") + comparison + R"(
@
    bf no
    push.d 1
    conv.d.v
    ret.v
no:
    push.d 2
    conv.d.v
    ret.v
)";
        GroupsExpectSame(body, cases);
    }
    GroupsRelease(cases);
}

// A local converted to an int as the index of an element read from or stored into a local's array of three (10,
// 20 and a string): indices inside, truncated, at and past the end, negative, of other kinds; stored values of every
// kind.
TEST(VMInstructionGroups, LocalConvertedToAnElementIndex)
{
    const std::string fill = R"(
    push.v argument.0
    pop.v.v local.j
    push.d 10
    conv.d.v
    push.i 0
    pop.v.v local.a[]
    push.d 20
    conv.d.v
    push.i 1
    pop.v.v local.a[]
    push.s "s"
    conv.s.v
    push.i 2
    pop.v.v local.a[]
)";
    // Index values; each read and each store gets fresh ones.
    auto index = [](int i)
    {
        const RValue values[] = {MakeReal(0),  MakeReal(1.7),  MakeReal(2),   MakeReal(3),    MakeReal(-1),
                                 MakeInt64(1), MakeReal(-0.5), MakeReal(4e9), MakeBool(true), MakeReal(std::nan(""))};
        return i < static_cast<int>(sizeof values / sizeof values[0]) ? values[i] : MakeString("1");
    };
    constexpr int kIndices = 11;
    std::vector<std::vector<RValue>> reads;
    for (int i = 0; i < kIndices; ++i)
        reads.push_back(GroupsArgs(index(i)));
    GroupsExpectSame(fill + R"(
    push.v local.j
@
    conv.v.i
    push.v local.a[]
    ret.v
)",
                     reads);
    std::vector<std::vector<RValue>> stores;
    for (int i = 0; i < kIndices; ++i)
    {
        stores.push_back(GroupsArgs(index(i), MakeReal(5.5)));
        stores.push_back(GroupsArgs(index(i), MakeInt64(-4)));
        stores.push_back(GroupsArgs(index(i), MakeString("new")));
    }
    GroupsExpectSame(fill + R"(
    push.v argument.1
    push.v local.j
@
    conv.v.i
    pop.v.v local.a[]
    push.v local.a
    ret.v
)",
                     stores);
    GroupsRelease(reads);
    GroupsRelease(stores);
}

// push.v local or argument, push.i, add/sub.i.v, conv.v.i, pop.v.v local.a[]: the sum or difference as the index of
// a store of the value below into a local's array, apart from the conversion and from the store, for indices inside,
// at the end and past the end of the array, negative ones, a counted element overwritten, values of every kind, and
// an array another local shares.
TEST(VMInstructionGroups, SumConvertedToAnElementStoreIndex)
{
    const std::string fill = R"(
    push.v argument.0
    pop.v.v local.j
    push.d 10
    conv.d.v
    push.i 0
    pop.v.v local.a[]
    push.d 20
    conv.d.v
    push.i 1
    pop.v.v local.a[]
    push.s "s"
    conv.s.v
    push.i 2
    pop.v.v local.a[]
)";
    const std::string share = "    push.v local.a\n    pop.v.v local.b\n";
    auto index = [](int i)
    {
        const RValue values[] = {MakeReal(-1),  MakeReal(0),     MakeReal(1),           MakeReal(2),  MakeReal(3),
                                 MakeReal(5),   MakeReal(-2),    MakeReal(0.6),         MakeInt64(1), MakeBool(true),
                                 MakeReal(4e9), MakeReal(31999), MakeReal(std::nan(""))};
        return i < static_cast<int>(sizeof values / sizeof values[0]) ? values[i] : MakeString("1");
    };
    constexpr int kIndices = 14;
    std::vector<std::vector<RValue>> stores;
    for (int i = 0; i < kIndices; ++i)
    {
        stores.push_back(GroupsArgs(index(i), MakeReal(5.5)));
        stores.push_back(GroupsArgs(index(i), MakeInt64(-4)));
        stores.push_back(GroupsArgs(index(i), MakeBool(false)));
        stores.push_back(GroupsArgs(index(i), MakeString("new")));
    }
    for (const char* const source : {"local.j", "argument.0"})
        for (const char* const op : {"add.i.v", "sub.i.v"})
            for (const bool shared : {false, true})
            {
                const std::string group =
                    "    push.v argument.1\n    push.v " + std::string(source) + "\n    push.i 1\n    " + op + "\n";
                const std::string tail = "    pop.v.v local.a[]\n    push.v local.a\n    ret.v\n";
                const std::string start = fill + (shared ? share : "");
                // Apart from the conversion (and the store), and from the store alone.
                GroupsExpectSame(start + group + "@\n    conv.v.i\n" + tail, stores);
                GroupsExpectSame(start + group + "    conv.v.i\n@\n" + tail, stores);
            }
    GroupsRelease(stores);
}

// The int item a conversion in place makes of a real is the low 32 bits of the general conversion's 64-bit answer,
// inside the 64-bit range, at its ends, past them and for infinities and NaN.
TEST(VMInstructionGroups, InPlaceIntConversionKeepsTheGeneralAnswer)
{
    const double values[] = {0.0,
                             -0.0,
                             1.9,
                             -1.9,
                             2147483648.0,
                             -2147483649.0,
                             4e9,
                             9007199254740993.0,
                             9223372036854774784.0,
                             -9223372036854774784.0,
                             9223372036854775808.0,
                             -9223372036854775808.0,
                             -9223372036854777856.0,
                             1e300,
                             -1e300,
                             std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity(),
                             std::nan("")};
    for (const double value : values)
    {
        const auto general = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(Real_ToInt64(value))));
        EXPECT_EQ(VM_RealToIntItem(value), general) << value;
    }
}

// A local or an argument with an int constant added, subtracted or compared (and its branch) runs as one group: it
// gives what the instructions give apart for a real and for every other kind the variable may hold.
TEST(VMInstructionGroups, AVariableAndAnIntConstantGiveWhatTheyGiveApart)
{
    std::vector<std::vector<RValue>> cases;
    cases.push_back(GroupsArgs(MakeReal(5)));
    cases.push_back(GroupsArgs(MakeReal(-0.5)));
    cases.push_back(GroupsArgs(MakeInt64(5)));
    cases.push_back(GroupsArgs(MakeBool(true)));
    cases.push_back(GroupsArgs(MakeString("5")));
    const char* const kLoad[] = {"    push.v argument.0\n    pop.v.v local.x\n    push.v local.x\n",
                                 "    push.v argument.0\n"};
    for (const char* load : kLoad)
    {
        for (const char* op : {"add.i.v", "sub.i.v"})
            GroupsExpectSame(std::string(load) + "@\n    push.i 3\n    " + op + "\n    ret.v\n", cases);
        for (const char* comparison : {"lt", "eq", "gt"})
            GroupsExpectSame(std::string(load) + "@\n    push.i 2\n    cmp.i.v " + comparison +
                                 "\n    bf no\n    push.d 1\n    conv.d.v\n    ret.v\nno:\n    push.d 2\n"
                                 "    conv.d.v\n    ret.v\n",
                             cases);
    }
    GroupsRelease(cases);
}
