/*
 * Calls the camera and view built-ins by name, with plain reals or, where arrays go in or out,
 * with prepared values, and checks the result, the reported error text and the camera or room
 * behind them. The state they work on is global: the camera manager, the default camera id, the
 * current room and the loaded game data. The fixture clears the cameras around each test, while a
 * test that puts in its own room or game data restores the old one at its end. A setter that
 * worked and a call that was refused both give -1, so the tests look at the error text or the
 * stored state to tell them apart.
 */
#include "Code/ValueFixture.h"
#include "support/BuiltinCall.h"

#include "Files/Base/ValueArray.h"
#include "Files/Code/Builtins.h"
#include "Files/Code/Event.h"
#include "Files/Function/Function_Camera.h"
#include "Files/Function/Function_Graphics.h"
#include "Files/Graphics/Camera.h"
#include "Files/Room/Room_Class.h"
#include "Files/Run/RunState.h"
#include "Files/Runner/CompiledGameInfo.h"
#include "Files/Runner/GameFile.h"
#include "Files/Script/Script.h"
#include "Files/Variable/BuiltinVariables.h"
#include "gamedata/ScriptWriter.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Cameras and the default id outlive a test, so both are reset before and after it. Several tests
// count on this when they use id 0 for the first camera they create.
class CameraBuiltins : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A result of -999 is taken as "no such built-in". The check keeps a later test in the
        // same process from registering the set a second time.
        if (Test_CallBuiltin("camera_get_active") == -999) Camera_AddBuiltins();
        g_CameraManager.Clear();
        g_DefaultCameraId = -1;
    }
    void TearDown() override
    {
        g_CameraManager.Clear();
        g_DefaultCameraId = -1;
    }
};

// Calls a built-in with prepared argument values, which it releases; the result value (released by the caller).
RValue CallWith(const char* name, std::vector<RValue>& args)
{
    int id = -1;
    EXPECT_TRUE(Builtin_FindByName(name, &id));
    // A value that none of the tests expects, so a built-in that leaves its result unset cannot
    // pass for one that gave -1.
    RValue result = MakeReal(-999);
    BuiltinFunc f = nullptr;
    Builtin_GetByIndex(id, nullptr, &f, nullptr, nullptr);
    f(result, nullptr, nullptr, static_cast<int>(args.size()), args.data());
    // The slots stay in the caller's vector after their values are released, so a caller that
    // reuses the vector must fill each slot it passes again before the next call.
    for (RValue& a : args)
        RValue_Release(&a);
    return result;
}

// Fills v with the first n entries of a 4 x 4 identity matrix, with 7 put at index 12 so that a
// stored matrix can be told from a plain identity. That write needs n to be at least 13; the
// callers pass 15 and 16.
void MatrixArray(RValue& v, int n)
{
    std::vector<double> values(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        values[static_cast<size_t>(i)] = i == 0 || i == 5 || i == 10 || i == 15 ? 1.0 : 0.0;
    values[12] = 7.0;
    RValue_MakeRealArray(v, n, values.data());
}
} // namespace

// The ids must follow each other without a gap: 47 entries put the last one 46 after the first.
// The names at offsets 18 and 33 pin the middle, so an entry moved across either of them shows up
// even when the total stays the same.
TEST_F(CameraBuiltins, RegistryHoldsAllFortySevenInOrder)
{
    int first = -1, last = -1;
    ASSERT_TRUE(Builtin_FindByName("camera_create", &first));
    ASSERT_TRUE(Builtin_FindByName("view_set_surface_id", &last));
    // Both slots were filled anew after the refused calls, and sixteen entries pass the check, so
    // this matrix is the one stored.
    EXPECT_EQ(last - first, 46);
    const char* name = nullptr;
    Builtin_GetByIndex(first + 18, &name, nullptr, nullptr, nullptr);
    EXPECT_STREQ(name, "camera_get_view_mat");
    Builtin_GetByIndex(first + 33, &name, nullptr, nullptr, nullptr);
    EXPECT_STREQ(name, "view_get_camera");
}

TEST_F(CameraBuiltins, WrongCountsReportAndChangeNothing)
{
    struct Case
    {
        const char* name;
        std::initializer_list<double> args;
        const char* text;
    };
    const Case cases[] = {
        {"camera_create", {1}, "camera_create() - doesn't take any arguments"},
        {"camera_create_view", {0, 0, 10}, "camera_create_view() - must have at least 4 arguments"},
        {"camera_destroy", {}, "camera_destroy() - wrong number of arguments"},
        {"camera_set_view_pos", {0, 1}, "camera_set_view_pos() - wrong number of arguments"},
        {"camera_set_view_target", {0, 1, 2}, "camera_set_view_target() - wrong number of arguments"},
        {"camera_get_view_x", {}, "camera_get_view_x() - wrong number of arguments"},
        {"camera_get_proj_mat", {0, 0}, "camera_get_proj_mat() - wrong number of arguments"},
    };
    // The cases name camera 0, which exists, so it is the argument count and not a missing camera
    // that stops them.
    g_CameraManager.CreateCamera(); // id 0
    for (const Case& c : cases)
    {
        // A fresh capture for each case, so that the text of an earlier case cannot satisfy a
        // later one.
        ErrorCapture errors;
        EXPECT_EQ(Test_CallBuiltin(c.name, c.args), -1) << c.name;
        EXPECT_TRUE(errors.Contains(c.text)) << c.name << ": " << errors.Text();
    }
    // One camera left means that the two create forms added none and the destroy form removed
    // none. The x of 0 shows that the 1 given to camera_set_view_pos without a y was not stored.
    EXPECT_EQ(g_CameraManager.Count(), 1);
    EXPECT_EQ(g_CameraManager.GetCamera(0)->GetViewX(), 0.0f);
}

TEST_F(CameraBuiltins, MissingCameraIsSilentAndGivesMinusOne)
{
    // One capture spans all the calls: a single message from any of them makes the final
    // comparison fail. Id 42 names no camera because the fixture has just cleared them.
    ErrorCapture errors;
    struct Case
    {
        const char* name;
        std::initializer_list<double> args;
    };
    for (const Case& c : {Case{"camera_get_view_x", {42}}, Case{"camera_get_view_target", {42}},
                          Case{"camera_set_view_pos", {42, 1, 2}}, Case{"camera_apply", {42}},
                          Case{"camera_destroy", {42}}, Case{"camera_get_view_mat", {42}}})
        EXPECT_EQ(Test_CallBuiltin(c.name, c.args), -1) << c.name;
    EXPECT_EQ(errors.Text(), "");
}

TEST_F(CameraBuiltins, CreateViewDefaultsAndFieldRoundTrip)
{
    // Seven arguments: x, y, width, height, angle, target and horizontal speed. The three left out
    // take their defaults, of which the vertical speed of -1 and the horizontal border of 0 are
    // checked below.
    const int id = static_cast<int>(Test_CallBuiltin("camera_create_view", {10, 20, 100, 50, 0, -1, 4}));
    ASSERT_GE(id, 0);
    EXPECT_EQ(Test_CallBuiltin("camera_get_view_speed_x", {double(id)}), 4);
    EXPECT_EQ(Test_CallBuiltin("camera_get_view_speed_y", {double(id)}), -1);
    EXPECT_EQ(Test_CallBuiltin("camera_get_view_border_x", {double(id)}), 0);
    const CCamera* c = g_CameraManager.GetCamera(id);
    EXPECT_TRUE(c->IsOrthographic());
    // The view was already built during creation, so the camera starts clean, and the move further
    // down is what makes it dirty.
    EXPECT_FALSE(c->IsDirty());
    float inverseView[16];
    c->GetInvViewMat(inverseView);
    // Entries 12 and 13 of the inverse view hold the camera's position: 10 + 100 / 2 = 60 and 20 +
    // 50 / 2 = 45.
    EXPECT_FLOAT_EQ(inverseView[12], 60.0f); // centred on the rectangle
    EXPECT_FLOAT_EQ(inverseView[13], 45.0f);

    Test_CallBuiltin("camera_set_view_pos", {double(id), 5, 6});
    EXPECT_TRUE(g_CameraManager.GetCamera(id)->IsDirty());
    Test_CallBuiltin("camera_set_begin_script", {double(id), 3});
    EXPECT_EQ(Test_CallBuiltin("camera_get_begin_script", {double(id)}), 3);
    EXPECT_EQ(Test_CallBuiltin("camera_get_view_y", {double(id)}), 6);

    EXPECT_EQ(Test_CallBuiltin("camera_get_default"), -1);
    Test_CallBuiltin("camera_set_default", {double(id)});
    EXPECT_EQ(Test_CallBuiltin("camera_get_default"), id);
    Test_CallBuiltin("camera_set_default", {77}); // names no camera: the old default stays
    EXPECT_EQ(Test_CallBuiltin("camera_get_default"), id);
    Test_CallBuiltin("camera_destroy", {double(id)});
    // Destroying the camera that is the default also clears the default id, so it does not go on
    // naming a camera that is gone.
    EXPECT_EQ(Test_CallBuiltin("camera_get_default"), -1);
}

TEST_F(CameraBuiltins, MatrixArraysAreCheckedAndReturnedAsSixteenReals)
{
    g_CameraManager.CreateCamera();
    {
        ErrorCapture errors;
        std::vector<RValue> args(2);
        args[0] = MakeReal(0);
        // A plain real in place of the array gives the "array invalid" message; the array of 15
        // below gets past that check and fails on its length instead.
        args[1] = MakeReal(3);
        RValue r = CallWith("camera_set_view_mat", args);
        EXPECT_TRUE(errors.Contains("camera_set_view_mat() - array invalid (has it been created properly?)"));
        args[0] = MakeReal(0);
        MatrixArray(args[1], 15);
        r = CallWith("camera_set_proj_mat", args);
        EXPECT_TRUE(errors.Contains("camera_set_proj_mat() - must be 16 entries in array"));
        EXPECT_EQ(r.val, -1);
    }
    std::vector<RValue> args(2);
    args[0] = MakeReal(0);
    MatrixArray(args[1], 16);
    RValue r = CallWith("camera_set_view_mat", args);
    EXPECT_EQ(r.val, -1);
    // Drops the slot whose array CallWith has already released; the getter takes the camera id
    // alone.
    args.resize(1);
    args[0] = MakeReal(0);
    RValue m = CallWith("camera_get_view_mat", args);
    ASSERT_EQ(m.Kind(), KIND_ARRAY);
    ASSERT_EQ(m.pArray->m_pRows[0].m_Length, 16);
    // Index 12 tells the stored matrix from an identity, and index 0 shows that the entries were
    // not shifted on the way in or out.
    EXPECT_EQ(m.pArray->m_pRows[0].m_pCells[12].val, 7.0);
    EXPECT_EQ(m.pArray->m_pRows[0].m_pCells[0].val, 1.0);
    RValue_Release(&m);
}

TEST_F(CameraBuiltins, ViewFormsReadAndWriteTheViewVariables)
{
    // A negative index means that the built-in variables, through which the view forms work, are
    // not set up yet.
    if (Variable_BuiltIn_Find("view_xport") < 0) Variable_BuiltIn_Init();
    auto* room = new CRoom();
    CRoom* saved = g_CurrentRoom;
    g_CurrentRoom = room;
    // Starts out visible, so that the hidden state checked next must come from the call.
    room->m_pViews[0]->visible = true;
    Test_CallBuiltin("view_set_visible", {0, 0.5}); // rounds to 0: hidden
    EXPECT_FALSE(room->m_pViews[0]->visible);
    Test_CallBuiltin("view_set_xport", {9, 10}); // outside 0-7: view 0
    EXPECT_EQ(room->m_pViews[0]->xport, 10);
    Test_CallBuiltin("view_set_wport", {2, 2.5}); // halves to even
    EXPECT_EQ(room->m_pViews[2]->wport, 2);
    Test_CallBuiltin("view_set_camera", {3, 12});
    EXPECT_EQ(Test_CallBuiltin("view_get_camera", {3}), 12);
    EXPECT_EQ(Test_CallBuiltin("view_get_visible", {0}), 0);
    // The global must let go of the room before it is deleted.
    g_CurrentRoom = saved;
    delete room;
}

// Every field setter stores into its own field and every getter reads its own: distinct values in each, read back
// through all the getters.
TEST_F(CameraBuiltins, EachFieldSetterAndGetterKeepsItsOwnField)
{
    const double id = Test_CallBuiltin("camera_create");
    ASSERT_GE(id, 0);
    const struct
    {
        const char* name;
        std::initializer_list<double> values;
        bool dirties; // the view matrix is rebuilt when the position, size or angle changes
    } setters[] = {
        {"camera_set_update_script", {11}, false}, {"camera_set_begin_script", {12}, false},
        {"camera_set_end_script", {13}, false},    {"camera_set_view_pos", {5, 6}, true},
        {"camera_set_view_size", {70, 80}, true},  {"camera_set_view_speed", {3, 4}, false},
        {"camera_set_view_border", {7, 8}, false}, {"camera_set_view_angle", {30}, true},
        {"camera_set_view_target", {9}, false},
    };
    CCamera* camera = g_CameraManager.GetCamera(static_cast<int>(id));
    ASSERT_NE(camera, nullptr);
    for (const auto& setter : setters)
    {
        // Cleared before each setter, so that the flag read afterwards speaks for that setter
        // alone and not for one before it.
        camera->SetDirty(false);
        std::vector<RValue> args = {MakeReal(id)};
        for (double v : setter.values)
            args.push_back(MakeReal(v));
        RValue r = CallWith(setter.name, args);
        EXPECT_EQ(r.val, -1) << setter.name;
        EXPECT_EQ(camera->IsDirty(), setter.dirties) << setter.name;
        RValue_Release(&r);
    }
    // Read only after all the setters have run. The thirteen values differ from each other, so a
    // setter that wrote into another's field leaves a wrong value in one of these.
    const std::pair<const char*, double> getters[] = {
        {"camera_get_update_script", 11}, {"camera_get_begin_script", 12}, {"camera_get_end_script", 13},
        {"camera_get_view_x", 5},         {"camera_get_view_y", 6},        {"camera_get_view_width", 70},
        {"camera_get_view_height", 80},   {"camera_get_view_speed_x", 3},  {"camera_get_view_speed_y", 4},
        {"camera_get_view_border_x", 7},  {"camera_get_view_border_y", 8}, {"camera_get_view_angle", 30},
        {"camera_get_view_target", 9},
    };
    for (const auto& [name, want] : getters)
        EXPECT_EQ(Test_CallBuiltin(name, {id}), want) << name;
}

// Each view_set_ form writes its own view variable at the view given, and each view_get_ form reads it back.
TEST_F(CameraBuiltins, EachViewFormKeepsItsOwnVariable)
{
    if (Variable_BuiltIn_Find("view_xport") < 0) Variable_BuiltIn_Init();
    auto* room = new CRoom();
    CRoom* saved = g_CurrentRoom;
    g_CurrentRoom = room;
    const std::pair<const char*, double> forms[] = {{"camera", 21}, {"visible", 1}, {"xport", 22},     {"yport", 23},
                                                    {"wport", 24},  {"hport", 25},  {"surface_id", 26}};
    const auto get = [](const char* field, double view)
    { return Test_CallBuiltin(("view_get_" + std::string(field)).c_str(), {view}); };
    // What view 4 holds before anything is written; the writes go to view 5, and the neighbour
    // must come out unchanged.
    std::vector<double> before;
    for (const auto& form : forms)
        before.push_back(get(form.first, 4));
    for (const auto& [field, value] : forms)
        Test_CallBuiltin(("view_set_" + std::string(field)).c_str(), {5, value});
    for (size_t i = 0; i < std::size(forms); ++i)
    {
        EXPECT_EQ(get(forms[i].first, 5), forms[i].second) << forms[i].first;
        EXPECT_EQ(get(forms[i].first, 4), before[i]) << forms[i].first; // other views keep theirs
    }
    // Read straight from the room, since a setter and a getter that shared the same wrong field
    // would still agree with each other.
    EXPECT_EQ(room->m_pViews[5]->xport, 22);
    EXPECT_EQ(room->m_pViews[5]->hport, 25);
    g_CurrentRoom = saved;
    delete room;
}

namespace
{
// -2 stands for "the script has not run"; the test checks that it is still there after the call
// made outside a room.
int g_SeenEventObject = -2;
CInstance* g_SeenSelf = nullptr;

// Stands in for a compiled script: it notes the event object and the self instance as they are
// during the call, because the event object is put back afterwards.
RValue& Script_RecordCamera(CInstance* self, CInstance*, RValue& result, int, RValue**)
{
    g_SeenEventObject = g_CurrentEventObject;
    g_SeenSelf = self;
    return result;
}
} // namespace

TEST_F(CameraBuiltins, BeginScriptRunsOnThePlaceholderAndSeesTheCameraId)
{
    SCodeEntry codes[1] = {{"ovl_Script_scr_camera", reinterpret_cast<void (*)()>(&Script_RecordCamera)}};
    SCompiledGameInfo info{};
    info.codes = codes;
    info.codeCount = 1;
    // The game data is about to point at locals of this test (info, codes and image), so both
    // saved values must go back before it returns.
    SCompiledGameInfo* savedInfo = g_GameFile.compiled;
    SGameImage savedView = g_GameFile.view;
    g_GameFile.compiled = &info;
    CGameDataWriter writer;
    GD_WriteScripts(writer, {SGDScript{"scr_camera", 0}});
    std::vector<uint8_t> image = writer.Build();
    g_GameFile.view = {image.data(), image.size()};
    const uint32_t offset = writer.ChunkDataOffset("SCPT");
    // The loader gets the start of the script chunk's data, the bytes from there to the end of the
    // image, and the image's base.
    ASSERT_TRUE(Script_Load(image.data() + offset, static_cast<uint32_t>(image.size()) - offset, image.data()));
    ASSERT_TRUE(Script_Prepare());

    g_CameraManager.CreateCamera();
    // The second camera is used so that the id the script sees, 1, differs from the script index
    // 0.
    CCamera* c = g_CameraManager.CreateCamera(); // id 1
    c->SetBeginScript(0);
    c->RunBeginScript(); // outside a room there is no placeholder: nothing runs
    EXPECT_EQ(g_SeenEventObject, -2);

    g_CameraManager.StartRoom();
    ASSERT_NE(Camera_ScriptObject(), nullptr);
    // Taken just before the run, to show that the camera id replaces the event object only while
    // the script runs.
    const int before = g_CurrentEventObject;
    c->RunBeginScript();
    EXPECT_EQ(g_SeenEventObject, 1);
    EXPECT_EQ(g_SeenSelf, g_CameraManager.GetPlaceholderInstance());
    EXPECT_EQ(g_CurrentEventObject, before);
    g_CameraManager.EndRoom();
    EXPECT_EQ(Camera_ScriptObject(), nullptr);

    // The scripts were loaded from image, so they are freed while it still exists and before the
    // old game data returns.
    Script_Free();
    g_GameFile.compiled = savedInfo;
    g_GameFile.view = savedView;
}

TEST_F(CameraBuiltins, CreateViewKeepsEachArgumentInItsOwnField)
{
    // Ten different values in argument order, so two fields swapped on the way in would be read
    // back the wrong way round.
    const double id = Test_CallBuiltin("camera_create_view", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    ASSERT_GE(id, 0);
    const std::pair<const char*, double> getters[] = {
        {"camera_get_view_x", 1},         {"camera_get_view_y", 2},       {"camera_get_view_width", 3},
        {"camera_get_view_height", 4},    {"camera_get_view_angle", 5},   {"camera_get_view_target", 6},
        {"camera_get_view_speed_x", 7},   {"camera_get_view_speed_y", 8}, {"camera_get_view_border_x", 9},
        {"camera_get_view_border_y", 10},
    };
    for (const auto& [name, want] : getters)
        EXPECT_EQ(Test_CallBuiltin(name, {id}), want) << name;
}
