// event_user and event_inherited through parent chains, the variable_global and variable_instance rules, alarms
// and the game speed in both units.
#include "Function/MathMiscFixture.h"
#include "tests/Object/ObjectFixture.h"

#include "Files/Base/ArrayOps.h"
#include "Files/Base/ValueArray.h"
#include "Files/Code/CodeList.h"
#include "Files/Code/Event.h"
#include "Files/Function/Function_Event.h"
#include "Files/Runner/CompiledGameInfo.h"
#include "Files/Support/FrameTimer.h"
#include "Files/Variable/BuiltinVariables.h"
#include "Files/Variable/GlobalObject.h"
#include "Files/Variable/VariableNames.h"

#include <memory>

namespace
{
// Checks the event, variable, alarm and game speed built-ins against a small tree of four objects.
// The events of those objects lead to code entries that point at Unit_Record, which appends a
// record to g_Runs, so a test learns from the list what ran, on which instance and for which
// object's event. SetUp empties the list and puts a code table of its own into the global game
// file, and TearDown puts the former table back. Instances are spawned by each test under ids from
// 100001 up.
struct SRun
{
    CInstance* self;
    // eventObject is the object whose event was found, which may be an ancestor of the object self
    // belongs to: an instance of object 2 running an event of object 0 is recorded with 0.
    int eventObject, type, subType;
};
std::vector<SRun> g_Runs;

void Unit_Record(CInstance* self, CInstance*)
{
    // The three globals describe the event only while it runs, so they are copied here rather than
    // read by the test afterwards.
    g_Runs.push_back({self, g_CurrentEventObject, g_CurrentEventType, g_CurrentEventSubType});
}

class EventBuiltins : public MathMiscTestOn<ObjectModelTest>
{
protected:
    void SetUp() override
    {
        ObjectModelTest::SetUp();
        g_Runs.clear();
        // The table of built-in variables outlasts a test, so it is filled only when no earlier
        // test has done so.
        if (Variable_BuiltIn_Count() == 0) Variable_BuiltIn_Init();
        Variable_CreateGlobalObject(4);
        // The position in m_Codes is what the last number of an object's event refers to:
        // {EVENT_OTHER, 13, 0} runs entry 0 and {EVENT_STEP, 0, 1} runs entry 1. Reordering the
        // entries means changing those numbers too.
        m_Codes[0] = {"ovl_Object_obj_grand_Other_13", reinterpret_cast<void (*)()>(&Unit_Record)};
        m_Codes[1] = {"ovl_Object_obj_child_Step_0", reinterpret_cast<void (*)()>(&Unit_Record)};
        m_Info.codes = m_Codes;
        m_Info.codeCount = 2;
        // The old pointer is kept because m_Info is a member of the fixture: left in the global
        // after the test, its address would point at a destroyed object.
        m_pSaved = g_GameFile.compiled;
        g_GameFile.compiled = &m_Info;
        // 0 grand (user event 3), 1 parent, 2 child of 1 (its own step), 3 unrelated.
        m_Objects.reset(
            new CObjectImage({MakeObject("obj_grand", -1, {{EVENT_OTHER, 13, 0}}), MakeObject("obj_parent", 0),
                              MakeObject("obj_child", 1, {{EVENT_STEP, 0, 1}}), MakeObject("obj_other")}));
        ASSERT_TRUE(m_Objects->Load());
    }
    void TearDown() override
    {
        g_GameFile.compiled = m_pSaved;
        Code_FreeList();
        // The inheritance test writes this global by hand, so it is set back to -1, the value for
        // no object.
        g_CurrentEventObject = -1;
        FrameTimer_SetFPS(&g_GameSpeedTimer, 0);
        MathMiscTestOn<ObjectModelTest>::TearDown();
    }

    SCodeEntry m_Codes[2] = {};
    SCompiledGameInfo m_Info = {};
    SCompiledGameInfo* m_pSaved = nullptr;
    std::unique_ptr<CObjectImage> m_Objects;
};
} // namespace

TEST_F(EventBuiltins, UserEventFoundThroughThreeLevels)
{
    CInstance* child = Spawn(2, 100001);
    // User event 3 is subtype 10 + 3 = 13 of EVENT_OTHER. Object 2 has no such event and neither
    // has its parent 1, so the search ends at object 0, while self remains the child.
    Call("event_user", {3}, child, child);
    ASSERT_EQ(g_Runs.size(), 1u);
    EXPECT_EQ(g_Runs[0].self, child);
    EXPECT_EQ(g_Runs[0].eventObject, 0);
    EXPECT_EQ(g_Runs[0].type, EVENT_OTHER);
    EXPECT_EQ(g_Runs[0].subType, 13);
    // The direct entry point must do the same search without going through the built-in's argument
    // list, hence one more record.
    F_EventUser_Direct(child, child, 3);
    EXPECT_EQ(g_Runs.size(), 2u);
    Call("event_perform", {EVENT_STEP, 0}, child, child);
    EXPECT_EQ(g_Runs.size(), 3u);
    CInstance* other = Spawn(3, 100002);
    Call("event_perform_object", {2, EVENT_STEP, 0}, other, other);
    ASSERT_EQ(g_Runs.size(), 4u);
    EXPECT_EQ(g_Runs[3].self, other) << "the named object's event runs on self";
}

TEST_F(EventBuiltins, InheritedWalksUpOneParentPerCall)
{
    CInstance* child = Spawn(2, 100001);
    // event_inherited starts from the event being run, not from the object of self, so the test
    // sets the three globals as if object 2 were in its user event 3.
    g_CurrentEventObject = 2;
    g_CurrentEventType = EVENT_OTHER;
    g_CurrentEventSubType = 13;
    Call("event_inherited", {}, child, child);
    ASSERT_EQ(g_Runs.size(), 1u) << "the parent lacks the event; the grandparent's runs";
    EXPECT_EQ(g_Runs[0].eventObject, 0);
    // Object 0 has parent -1, so there is nowhere left to search although self is still an
    // instance of object 2.
    g_CurrentEventObject = 0;
    Call("event_inherited", {}, child, child);
    EXPECT_EQ(g_Runs.size(), 1u) << "no parent: nothing runs";
    g_CurrentEventObject = 2;
    F_EventInherited_Direct(child, child);
    EXPECT_EQ(g_Runs.size(), 2u);
}

TEST_F(EventBuiltins, GlobalVariablesByName)
{
    EXPECT_EQ(Call("variable_global_get", {"never_set_name"}).Kind(), KIND_UNDEFINED);
    EXPECT_EQ(Real("variable_global_exists", {"never_set_name"}), 0);
    Call("variable_global_set", {"never_set_name", 42});
    EXPECT_EQ(Real("variable_global_exists", {"never_set_name"}), 1);
    EXPECT_EQ(Real("variable_global_get", {"never_set_name"}), 42);
    // Instance built-ins, async_load and delta_time among them, are not globals.
    for (const char* name : {"x", "async_load", "delta_time"})
    {
        EXPECT_EQ(Call("variable_global_get", {name}).Kind(), KIND_UNDEFINED) << name;
        EXPECT_EQ(Real("variable_global_exists", {name}), 0) << name;
        Call("variable_global_set", {name, 5});
        EXPECT_EQ(Code_Variable_FindGlobal(name), -1) << name << ": no global is made under the name";
    }
    // room_speed is a built-in that belongs to the global object, so unlike x it can be read here
    // without having been set.
    EXPECT_NE(Call("variable_global_get", {"room_speed"}).Kind(), KIND_UNDEFINED);
    // argument_relative, the first global built-in, is read on the global object like the ones after it.
    EXPECT_NE(Call("variable_global_get", {"argument_relative"}).Kind(), KIND_UNDEFINED);
    EXPECT_EQ(Real("variable_global_exists", {"argument_relative"}), 1);
    // The name was answered from the built-in table, so it must not have gained an entry in the
    // list of named globals.
    EXPECT_EQ(Code_Variable_FindGlobal("argument_relative"), -1);
}

// A game file may list a global under an instance built-in's name; by name the built-in still wins, so the value
// in that global's slot is neither read, counted as set nor overwritten.
TEST_F(EventBuiltins, GlobalListedUnderAnInstanceBuiltinsNameIsNotReachedByName)
{
    // The test rests on x being a built-in; were it not one, the listed global would rightly be
    // found.
    ASSERT_EQ(Variable_BuiltIn_Find("x"), 0);
    Code_Variable_Init(0, 0);
    constexpr int kSlot = 3;
    ASSERT_EQ(Code_Variable_Add("x", VARIABLE_KIND_GLOBAL, kSlot), VARIABLE_ID_BASE + kSlot);
    RValue stored = MakeReal(77);
    // Storing by id goes past the name lookup, so slot 3 holds 77 whatever the by-name calls make
    // of x. The id is VARIABLE_ID_BASE plus the slot.
    Variable_Global_SetValue(VARIABLE_ID_BASE + kSlot, ARRAY_NO_INDEX, &stored);

    EXPECT_EQ(Call("variable_global_get", {"x"}).Kind(), KIND_UNDEFINED);
    EXPECT_EQ(Real("variable_global_exists", {"x"}), 0);
    Call("variable_global_set", {"x", 5});
    // Starting from undefined shows whether the read filled in the value: the slot must still give
    // the real 77 and not the 5 set by name.
    RValue read = MakeKind(KIND_UNDEFINED);
    ASSERT_TRUE(Variable_Global_GetValue(VARIABLE_ID_BASE + kSlot, ARRAY_NO_INDEX, &read));
    EXPECT_EQ(read.Kind(), KIND_REAL);
    EXPECT_EQ(read.val, 77);
    RValue_Release(&read);
    // The listed name is dropped again so that later tests see the names as they were.
    Code_Variable_Init(0, 0);
}

TEST_F(EventBuiltins, InstanceVariablesByName)
{
    CInstance* a = Spawn(2, 100001, 7, 0);
    CInstance* b = Spawn(3, 100002);
    Call("variable_instance_set", {100001, "hp", 9});
    EXPECT_EQ(Real("variable_instance_get", {100001, "hp"}), 9);
    EXPECT_EQ(Real("variable_instance_get", {100001, "x"}), 7);
    // A built-in instance variable is set through its own setter.
    Call("variable_instance_set", {100001, "x", 12});
    EXPECT_EQ(Real("variable_instance_get", {100001, "x"}), 12);
    EXPECT_EQ(a->m_x, 12.0f);
    EXPECT_EQ(Call("variable_instance_get", {2, "hp"}).Kind(), KIND_UNDEFINED) << "only ids are looked up";
    EXPECT_EQ(Call("variable_instance_get", {100002, "hp"}).Kind(), KIND_UNDEFINED);
    // The same object index that the getter above refuses is accepted here: exists goes through
    // the instances of the object and its descendants. Index 1 finds the instance of its child 2,
    // and -3 stands for all instances.
    EXPECT_EQ(Real("variable_instance_exists", {2, "hp"}), 1) << "object indices are iterated";
    EXPECT_EQ(Real("variable_instance_exists", {1, "hp"}), 1) << "descendants count";
    EXPECT_EQ(Real("variable_instance_exists", {-3, "hp"}), 1);
    EXPECT_EQ(Real("variable_instance_exists", {3, "hp"}), 0);
    EXPECT_TRUE(Variable_ExistsOnObject(a, "hp"));
    EXPECT_FALSE(Variable_ExistsOnObject(b, "hp"));

    g_GameHeader.newCodeFormat = true; // names made at run time are listed by the instance name table
    const RValue& names = Call("variable_instance_get_names", {100001});
    ASSERT_EQ(names.Kind(), KIND_ARRAY);
    ASSERT_EQ(names.pArray->m_RowCount, 1);
    EXPECT_EQ(TextOf(names.pArray->m_pRows[0].m_pCells[0]), "hp");
    const RValue& none = Call("variable_instance_get_names", {100002});
    // An instance without variables of its own gives an array with no rows, so a caller must check
    // the row count before it reaches for row 0.
    EXPECT_EQ(none.pArray->m_RowCount, 0);
}

TEST_F(EventBuiltins, AlarmsAndGameSpeed)
{
    CInstance* a = Spawn(2, 100001);
    Call("alarm_set", {2, 30}, a);
    EXPECT_EQ(a->GetAlarm(2), 30);
    EXPECT_EQ(Call("alarm_get", {2}, a).val, 30);
    // Alarms run from 0 to 11, so 12 is the first index past the end: the set is ignored and the
    // get answers -1.
    Call("alarm_set", {12, 5}, a);
    EXPECT_EQ(Call("alarm_get", {12}, a).val, -1);
    // The first and the last alarm are in range.
    Call("alarm_set", {0, 7}, a);
    Call("alarm_set", {11, 9}, a);
    EXPECT_EQ(Call("alarm_get", {0}, a).val, 7);
    EXPECT_EQ(Call("alarm_get", {11}, a).val, 9);
    EXPECT_EQ(Call("alarm_get", {2}).val, -1) << "no self: no alarm";

    Call("game_set_speed", {60, 0});
    EXPECT_EQ(Real("game_get_speed", {0}), 60);
    // Type 0 counts frames per second and type 1 microseconds per frame, each being 1000000
    // divided by the other: 1000000 / 60 is 16666.67, and 16666 microseconds come back as 60.0024
    // frames.
    EXPECT_NEAR(Real("game_get_speed", {1}), 16666.666666, 1e-3);
    Call("game_set_speed", {16666, 1});
    EXPECT_NEAR(Real("game_get_speed", {0}), 60.0024, 1e-4);
    Call("game_set_speed", {50, 2});
    EXPECT_NEAR(Real("game_get_speed", {0}), 60.0024, 1e-4) << "a type other than 0 and 1 changes nothing";
    EXPECT_NEAR(Real("game_get_speed", {2}), 16666, 1e-6) << "any type but 0 answers microseconds";
    Call("game_set_speed", {0, 0});
    EXPECT_EQ(Real("game_get_speed", {0}), 0);
    EXPECT_EQ(Real("game_get_speed", {1}), 0) << "a stopped timer has no frame length either";
    // A known speed is set first so that the refused -1 can be seen to leave it at 30.
    Call("game_set_speed", {30, 0});
    ErrorCapture errors;
    Call("game_set_speed", {-1, 0});
    EXPECT_TRUE(errors.Contains("game_set_speed() - game time can't run backwards"));
    EXPECT_EQ(Real("game_get_speed", {0}), 30);
}
