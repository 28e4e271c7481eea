// The unit toolkit without a running game: the stack-trace frame, the value rules of compiled code, built texts, the
// script result convention and the double-precision cosine.
#include "Files/Base/RValue.h"
#include "Files/Base/StringValue.h"
#include "Files/Base/ValueString.h"
#include "Files/Code/StackTrace.h"
#include "game/EmptyUnit.h"
#include "game/Unit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <stdexcept>

namespace
{
CUnitValue Bool(bool b)
{
    CUnitValue v(b ? 1.0 : 0.0);
    v.kind = KIND_BOOL;
    return v;
}
// A stand-in script made by the pending-unit macro, independent of which game units are written.
TK_EMPTY_SCRIPT(EmptyScript)

CUnitValue Int32(int n)
{
    CUnitValue v;
    v.v64 = 0;
    v.v32 = n;
    v.kind = KIND_INT32;
    return v;
}
} // namespace

TEST(UnitFrame, PushesSetsLinesAndPopsOnEveryWayOut)
{
    SStackTraceFrame* const before = StackTraceHead;
    {
        CUnitFrame outer("ovl_Script_scr_os");
        outer.Line(3);
        ASSERT_NE(StackTraceHead, before);
        EXPECT_STREQ(StackTraceHead->pName, "ovl_Script_scr_os");
        EXPECT_EQ(StackTraceHead->line, 3);
        EXPECT_EQ(StackTraceHead->pPrev, before);
        try
        {
            CUnitFrame inner("ovl_Object_obj_player_Alarm_0");
            inner.Line(2);
            EXPECT_EQ(StackTraceHead->pPrev->line, 3);
            throw std::runtime_error("unwinding");
        }
        catch (const std::runtime_error&)
        {
        }
        // The unwinding took the inner frame off; the outer one is the head again.
        EXPECT_STREQ(StackTraceHead->pName, "ovl_Script_scr_os");
    }
    EXPECT_EQ(StackTraceHead, before);
}

TEST(UnitValues, TruthIsARealAboveOneHalf)
{
    struct SCase
    {
        CUnitValue value;
        bool truth;
    };
    const SCase cases[] = {{0.5, false},          {0.5000001, true},       {0.0, false},
                           {1.0, true},           {-3.0, false},           {Bool(true), true},
                           {CUnitValue(), false}, {CUnitValue("1"), true}, {CUnitValue("0.4"), false}};
    for (const SCase& c : cases)
        EXPECT_EQ(Unit_True(c.value), c.truth) << Unit_Real(c.value);
}

TEST(UnitValues, NumbersCompareWithTheEpsilon)
{
    EXPECT_TRUE(Unit_Equals(CUnitValue(1.0 + 1e-11), 1));
    EXPECT_FALSE(Unit_Equals(CUnitValue(1.0 + 1e-9), 1));
    EXPECT_TRUE(Unit_Equals(Bool(true), 1));
    EXPECT_TRUE(Unit_Equals(Int32(-1), -1));
    // Texts and undefined values never equal a number.
    EXPECT_FALSE(Unit_Equals(CUnitValue("1"), 1));
    EXPECT_FALSE(Unit_Equals(CUnitValue(), 0));

    // Within the epsilon of a bound a value is neither above nor below it.
    EXPECT_FALSE(Unit_Above(CUnitValue(1.0 + 1e-11), 1));
    EXPECT_FALSE(Unit_Below(CUnitValue(1.0 - 1e-11), 1));
    EXPECT_TRUE(Unit_Above(CUnitValue(1.0 + 1e-9), 1));
    EXPECT_TRUE(Unit_Below(CUnitValue(1.0 - 1e-9), 1));
    EXPECT_TRUE(Unit_Below(CUnitValue(0.999), 1));
}

TEST(UnitValues, ValueAgainstValue)
{
    EXPECT_EQ(Unit_Compare(CUnitValue(320.0), CUnitValue(320.0 + 1e-11)), 0);
    EXPECT_EQ(Unit_Compare(CUnitValue(320.0), CUnitValue(321.0)), -1);
    EXPECT_EQ(Unit_Compare(CUnitValue(100002.0), CUnitValue(100001.0)), 1);
    EXPECT_EQ(Unit_Compare(CUnitValue("abc"), CUnitValue("abc")), 0);
    EXPECT_EQ(Unit_Compare(CUnitValue("abc"), CUnitValue("abd")), -1);
    EXPECT_EQ(Unit_Compare(CUnitValue(), CUnitValue()), 0);
    // Kinds that cannot be compared are unequal: -1 when the first is a real, else 1.
    EXPECT_EQ(Unit_Compare(CUnitValue(5.0), CUnitValue()), -1);
    EXPECT_EQ(Unit_Compare(CUnitValue(), CUnitValue(5.0)), 1);
    EXPECT_EQ(Unit_Compare(CUnitValue("5"), CUnitValue(5.0)), 1);
}

TEST(UnitValues, TextsMatchLiteralsExactly)
{
    EXPECT_TRUE(Unit_TextEquals(CUnitValue("Very High"), "Very High"));
    EXPECT_FALSE(Unit_TextEquals(CUnitValue("very high"), "Very High"));
    EXPECT_FALSE(Unit_TextEquals(CUnitValue("Very High "), "Very High"));
    EXPECT_TRUE(Unit_TextEquals(CUnitValue(""), ""));
    EXPECT_FALSE(Unit_TextEquals(CUnitValue(0.0), ""));
    EXPECT_FALSE(Unit_TextEquals(CUnitValue(), ""));
}

TEST(UnitValues, BuiltNames)
{
    const CUnitValue user("2");
    const CUnitValue name = Unit_Text({"Kestrova_Save", Unit_TextOf(user)});
    ASSERT_EQ(name.Kind(), KIND_STRING);
    EXPECT_STREQ(Unit_TextOf(name), "Kestrova_Save2");
    // The first slot's user text is empty: the name is the bare prefix.
    EXPECT_STREQ(Unit_TextOf(Unit_Text({"Kestrova_Save", Unit_TextOf(CUnitValue(""))})), "Kestrova_Save");
}

// A script releases the caller's result and answers real 0 unless it returns something else.
TEST(UnitScripts, EmptyScriptAnswersRealZero)
{
    RValue result;
    RValue_CreateString(&result, "held");
    result.flags = RVALUE_FLAGS_ALL; // a property's attributes do not pass on to the answer
    CUnitValue keep(result);         // a second reference: the script's release must drop exactly one
    ASSERT_EQ(result.pString->m_Refs, 2);
    CValueString* const record = result.pString;
    RValue& answer = EmptyScript(nullptr, nullptr, result, 0, nullptr);
    EXPECT_EQ(&answer, &result);
    EXPECT_EQ(result.Kind(), KIND_REAL);
    EXPECT_EQ(result.kind, static_cast<uint32_t>(KIND_REAL));
    EXPECT_EQ(result.val, 0.0);
    EXPECT_EQ(result.flags, 0u);
    EXPECT_EQ(record->m_Refs, 1);
}

TEST(UnitMath, CosineInDoublePrecision)
{
    EXPECT_EQ(Unit_Cos(1.0), std::cos(1.0));
    EXPECT_NE(Unit_Cos(1.0), static_cast<double>(std::cos(1.0f)));
    EXPECT_EQ(Unit_Cos(M_PI / 2), 0.0);
    EXPECT_EQ(Unit_Cos(M_PI), -1.0);
}

namespace
{
// A script in the script convention: answers argument 0 joined to argument 1 as texts.
RValue& JoinScript(CInstance*, CInstance*, RValue& result, int argc, RValue** args)
{
    Unit_ScriptResult(result);
    if (argc == 2) result = Unit_Text({Unit_TextOf(Unit_Arg(args, 0)), Unit_TextOf(Unit_Arg(args, 1))});
    return result;
}
} // namespace

TEST(UnitScripts, ScriptsCallEachOtherWithTheirArguments)
{
    const CUnitValue user("3");
    const CUnitValue joined = Unit_CallScript(&JoinScript, nullptr, nullptr, "Kestrova_Save", user);
    EXPECT_TRUE(Unit_TextEquals(joined, "Kestrova_Save3"));
    // The argument values belong to the caller: its own text keeps one reference.
    EXPECT_EQ(user.pString->m_Refs, 1);
    EXPECT_TRUE(Unit_Equals(Unit_CallScript(&EmptyScript, nullptr, nullptr), 0));
}

// A slot of no instance (or of the globals before the game has any) is a scratch cell: what is written there is
// dropped, and every read answers undefined.
TEST(UnitCells, ASlotOfNoInstanceDropsWhatIsWritten)
{
    Unit_Slot(nullptr, 3) = CUnitValue(5.0);
    EXPECT_EQ(Unit_Slot(nullptr, 3).Kind(), KIND_UNDEFINED);
    Unit_Slot(nullptr, 3) = CUnitValue("text");
    EXPECT_EQ(Unit_Slot(nullptr, 4).Kind(), KIND_UNDEFINED);
}

// Writing a slot on every instance copies the value for the write and lets the copy go again: a text written where
// there is no instance keeps only its owner's reference.
TEST(UnitCells, AWriteToEveryInstanceKeepsNoReferenceOfItsOwn)
{
    const CUnitValue text("written");
    ASSERT_EQ(text.pString->m_Refs, 1);
    Unit_SetSlotByTarget(-3, 3, text);
    EXPECT_EQ(text.pString->m_Refs, 1);
}
