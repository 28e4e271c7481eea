// The drag-and-drop actions in a running game (the in-process harness): the relative flag lasts for one event, the
// lives and health actions perform their events on running out, the message and question actions are answered by the
// panel hook, and the score, health and relative drawing actions put their pixels on the real device.
#include "tests/support/GameHarness.h"

#include "Action/ActionCall.h"
#include "Code/ValueFixture.h"

#include "Files/Code/CodeExecute.h"
#include "Files/Code/ErrorReport.h"
#include "Files/Code/Event.h"
#include "Files/IO/InputState.h"
#include "Files/IO/WindowRecord.h"
#include "Files/Instance/Instance.h"
#include "Files/Variable/GlobalVariables.h"
#include "Mac_Runner/MessageOverlay.h"
#include "gamedata/GameDataWriter.h"
#include "gamedata/HeaderWriter.h"
#include "gamedata/ObjectWriter.h"
#include "gamedata/RoomWriter.h"
#include "gamedata/ScriptWriter.h"
#include "support/BuiltinCall.h"

#include "Files/Graphics_API/CommonOpenGL/VertexBatch.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace
{
constexpr int kRoomWidth = 640, kRoomHeight = 480;
constexpr int kEventDraw = 8;
constexpr int kOtherNoMoreLives = 6, kOtherNoMoreHealth = 9;
constexpr uint32_t kWhite = 0xFFFFFFFFu, kBlack = 0xFF000000u, kGreen = 0xFF00FF00u, kRed = 0xFF0000FFu,
                   kGrey = 0xFF808080u;

std::vector<std::string> g_Log;
std::function<void(CInstance*)> g_OnStep, g_OnDraw;

void UnitEvent(CInstance* self, CInstance*)
{
    g_Log.push_back(std::to_string(g_CurrentEventType) + "." + std::to_string(g_CurrentEventSubType));
    if (g_CurrentEventType == EVENT_STEP && g_OnStep) g_OnStep(self);
    if (g_CurrentEventType == kEventDraw && g_OnDraw) g_OnDraw(self);
}

// scr_sum: the sum of its real arguments; it records how many it was given. A first argument of -1 makes it fail
// the way a script's run-time error does.
int g_ScriptArgc = -1;
RValue& ScriptSum(CInstance*, CInstance*, RValue& result, int argc, RValue** args)
{
    g_ScriptArgc = argc;
    if (argc > 0 && args[0]->Kind() == KIND_REAL && args[0]->val == -1) g_bVMErrorFlag = true;
    double sum = 0;
    for (int i = 0; i < argc; ++i)
        sum += args[i]->Kind() == KIND_REAL ? args[i]->val : 0;
    result.val = sum;
    result.kind = KIND_REAL;
    return result;
}

// The child's step event hands over to its parent's.
void UnitChildStep(CInstance* self, CInstance* other)
{
    Test_CallBuiltinAs("action_inherited", self, other);
}

std::vector<uint8_t> MakeGame()
{
    CGameDataWriter writer;
    SGDHeader header;
    header.roomOrder = {0};
    header.windowWidth = kRoomWidth;
    header.windowHeight = kRoomHeight;
    header.lastInstanceId = 100100;
    GD_WriteHeader(writer, header);

    SGDObject actor;
    actor.name = "obj_actor";
    for (auto [type, sub] : std::vector<std::pair<int, int>>{
             {EVENT_STEP, 0}, {kEventDraw, 0}, {EVENT_OTHER, kOtherNoMoreLives}, {EVENT_OTHER, kOtherNoMoreHealth}})
        actor.events.push_back({type, sub, 0});
    SGDObject child;
    child.name = "obj_child";
    child.parent = 0;
    child.events.push_back({EVENT_STEP, 0, 2});
    // What an actor is changed into: its create and destroy events are logged.
    SGDObject changed;
    changed.name = "obj_changed";
    changed.events = {{EVENT_CREATE, 0, 0}, {EVENT_DESTROY, 0, 0}};
    GD_WriteObjt(writer, {actor, child, changed}, header.version);
    GD_WriteScripts(writer, {SGDScript{"scr_sum", 1}});

    SGDRoom room;
    room.name = "room_actions";
    room.width = kRoomWidth;
    room.height = kRoomHeight;
    room.colour = 0;
    SGDRoomInstance a;
    a.x = 20;
    a.y = 40;
    a.id = 100001;
    room.instances = {a};
    GD_WriteRoom(writer, {room});
    return writer.Build();
}

// A pixel of the surface being drawn on (the application surface: its rows run top to bottom), 0xAABBGGRR.
uint32_t SurfacePixel(int x, int y)
{
    GR_Batch_Flush();
    uint8_t px[4];
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
    return px[0] | (px[1] << 8) | (px[2] << 16) | (uint32_t(px[3]) << 24);
}

int Count(const std::string& entry)
{
    int n = 0;
    for (const std::string& e : g_Log)
        n += e == entry ? 1 : 0;
    return n;
}

class ActionGame : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_Log.clear();
        g_OnStep = g_OnDraw = nullptr;
        // The view reports its drawable's size to the runner as it does when the window opens.
        Window_SetPixelSize(kRoomWidth, kRoomHeight);
        const SHarnessUnit units[] = {
            {"event", &UnitEvent},
            // A script unit is registered under the event unit type, through the generic function pointer type.
            {"ovl_Script_scr_sum",
             reinterpret_cast<void (*)(CInstance*, CInstance*)>(reinterpret_cast<void (*)()>(&ScriptSum))},
            {"child_step", &UnitChildStep}};
        ASSERT_TRUE(m_game.Boot(MakeGame(), {std::begin(units), std::end(units)}, kRoomWidth, kRoomHeight));
        m_actor = Instance_Find(100001);
        ASSERT_NE(m_actor, nullptr);
        g_Log.clear();
    }
    void TearDown() override
    {
        g_OnStep = g_OnDraw = nullptr;
        Mac_SetPanelAnswerHook({});
        m_game.Shutdown();
    }

    CGameHarness m_game;
    CInstance* m_actor = nullptr;
};
} // namespace

// The score caption and number draw exactly as the whole line drawn as text; the health bar takes its colours from
// the tables and shows no back for back colour 0; relative drawing is placed at self. Pixels are read back in the
// draw event, from the surface the room is drawn on. It comes first: a harness booted again in the same process
// draws nothing on its new context.
TEST_F(ActionGame, ScoreHealthAndRelativeDrawing)
{
    std::vector<uint32_t> caption, line, lives, livesLine, probes;
    g_OnDraw = [&](CInstance* self)
    {
        Test_CallBuiltinAs("action_color", self, self, {16777215});
        g_Score = 42;
        Action_Call("action_draw_score", self, {2, 2, "Score: "});
        Action_Call("action_draw_text", self, {"Score: 42", 2, 16});
        g_Health = 100;
        Test_CallBuiltinAs("action_draw_health", self, self, {40, 2, 60, 8, 0, 0});
        g_Health = 50;
        Test_CallBuiltinAs("action_draw_health", self, self, {40, 12, 60, 18, 0, 0});
        Test_CallBuiltinAs("action_draw_health", self, self, {40, 22, 60, 28, 4, 0});
        Test_CallBuiltinAs("action_draw_health", self, self, {70, 2, 90, 8, 0, 12});  // one colour: red
        Test_CallBuiltinAs("action_draw_health", self, self, {70, 12, 90, 18, 0, 1}); // black to white
        g_Lives = 3;
        Action_Call("action_draw_life", self, {2, 60, "Lives: "});
        Action_Call("action_draw_text", self, {"Lives: 3", 2, 76});
        Test_CallBuiltinAs("action_set_relative", self, self, {1});
        Test_CallBuiltinAs("action_draw_rectangle", self, self, {0, 0, 4, 4, 0});
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 38; ++x)
            {
                caption.push_back(SurfacePixel(2 + x, 2 + y));
                line.push_back(SurfacePixel(2 + x, 16 + y));
                lives.push_back(SurfacePixel(2 + x, 60 + y));
                livesLine.push_back(SurfacePixel(2 + x, 76 + y));
            }
        for (auto [x, y] : std::vector<std::pair<int, int>>{
                 {50, 5}, {57, 15}, {57, 25}, {22, 42}, {2, 42}, {72, 5}, {88, 5}, {72, 15}})
            probes.push_back(SurfacePixel(x, y));
    };
    m_game.RunFrames(1);
    ASSERT_EQ(Count("8.0"), 1);

    EXPECT_EQ(caption, line);
    EXPECT_GT(std::count_if(caption.begin(), caption.end(), [](uint32_t p) { return p != kBlack; }), 0);
    EXPECT_EQ(lives, livesLine);
    EXPECT_GT(std::count_if(lives.begin(), lives.end(), [](uint32_t p) { return p != kBlack; }), 0);
    EXPECT_EQ(probes, (std::vector<uint32_t>{
                          kGreen, // full health: the red-yellow-green bar at its top colour
                          kBlack, // half health without a back
                          kWhite, // half health on a white back
                          kWhite, // the rectangle at self (20, 40)
                          kBlack,
                          kRed,   // a one-colour bar at half health is that colour ...
                          kBlack, // ... over the left half only
                          kGrey,  // black to white at half health: its middle colour
                      }));
}

// action_set_relative(1) then action_move_to(10, 0) moves self 10 pixels right; the next event starts with the flag
// clear, and it is clear again after the event.
TEST_F(ActionGame, RelativeFlagLastsForOneEvent)
{
    std::vector<bool> flagAtStart;
    g_OnStep = [&](CInstance* self)
    {
        flagAtStart.push_back(Action_GetRelative());
        if (flagAtStart.size() > 1) return;
        Test_CallBuiltinAs("action_set_relative", self, self, {1});
        Test_CallBuiltinAs("action_move_to", self, self, {10, 0});
    };
    g_OnDraw = [&](CInstance*) { flagAtStart.push_back(Action_GetRelative()); };
    m_game.RunFrames(2);
    EXPECT_FLOAT_EQ(m_actor->m_x, 30.0f);
    EXPECT_FLOAT_EQ(m_actor->m_y, 40.0f);
    EXPECT_EQ(flagAtStart, (std::vector<bool>{false, false, false, false}));
    EXPECT_FALSE(Action_GetRelative());
}

// The no-more events run once, when the value goes from above 0 to 0 or less.
TEST_F(ActionGame, LivesAndHealthRunOutOnce)
{
    const std::string livesEvent = "7." + std::to_string(kOtherNoMoreLives);
    const std::string healthEvent = "7." + std::to_string(kOtherNoMoreHealth);
    Test_CallBuiltinAs("action_set_life", m_actor, m_actor, {3});
    EXPECT_EQ(Count(livesEvent), 0);
    Test_CallBuiltinAs("action_set_life", m_actor, m_actor, {0});
    EXPECT_EQ(Count(livesEvent), 1);
    Test_CallBuiltinAs("action_set_life", m_actor, m_actor, {0});
    EXPECT_EQ(Count(livesEvent), 1);
    EXPECT_EQ(g_Lives, 0);

    Test_CallBuiltinAs("action_set_health", m_actor, m_actor, {100});
    Action_SetRelative(1);
    Test_CallBuiltinAs("action_set_health", m_actor, m_actor, {-200});
    Action_SetRelative(0);
    EXPECT_DOUBLE_EQ(g_Health, -100.0);
    EXPECT_EQ(Count(healthEvent), 1);
    Test_CallBuiltinAs("action_set_health", m_actor, m_actor, {-5});
    EXPECT_EQ(Count(healthEvent), 1);
    EXPECT_EQ(Count(livesEvent), 1);
}

// The panel hook answers the message overlay and the question panel; both see the text with '#' made a line break
// (a backslash keeps it) and clear the input state afterwards.
TEST_F(ActionGame, MessageAndQuestionAnsweredByTheHook)
{
    std::vector<std::string> shown;
    int answer = 0;
    Mac_SetPanelAnswerHook(
        [&](EPanelKind kind, const std::string& label, std::string*, std::string*)
        {
            shown.push_back(std::to_string(kind) + ":" + label);
            return answer;
        });
    g_IOFrame.keysDown['A'] = 1;
    Action_Call("action_message", m_actor, {"two#lines \\# kept"});
    EXPECT_FALSE(IO_KeyDown('A'));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], std::to_string(PANEL_MESSAGE) + ":two\rlines # kept");

    EXPECT_EQ(Action_Call("action_if_question", m_actor, {"Sure?"}), 1.0);
    answer = 1;
    g_IOFrame.keysDown['A'] = 1;
    EXPECT_EQ(Action_Call("action_if_question", m_actor, {"Sure?"}), 0.0);
    EXPECT_FALSE(IO_KeyDown('A'));
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[2], std::to_string(PANEL_QUESTION) + ":Sure?");
}

// action_change_object with its second argument set runs the new object's create event (and the old one's destroy
// event); without it the object changes and no event runs.
TEST_F(ActionGame, ChangeObjectPerformsEventsOnlyWhenAsked)
{
    Test_CallBuiltinAs("action_change_object", m_actor, m_actor, {2, 0});
    EXPECT_EQ(m_actor->m_objectIndex, 2);
    EXPECT_TRUE(g_Log.empty());
    Test_CallBuiltinAs("action_change_object", m_actor, m_actor, {0, 1});
    EXPECT_EQ(m_actor->m_objectIndex, 0);
    EXPECT_EQ(g_Log, (std::vector<std::string>{"1.0"})); // obj_changed's destroy event
    g_Log.clear();
    Test_CallBuiltinAs("action_change_object", m_actor, m_actor, {2, 1});
    EXPECT_EQ(m_actor->m_objectIndex, 2);
    EXPECT_EQ(g_Log, (std::vector<std::string>{"0.0"})); // its create event
}

// action_execute_script passes five arguments (those not given are undefined) and gives the script's result;
// action_inherited runs the parent's handler of the current event for self.
TEST_F(ActionGame, ScriptsAndInheritedEvents)
{
    EXPECT_EQ(Test_CallBuiltinAs("action_execute_script", m_actor, m_actor, {0, 1, 2, 3, 4, 5}), 15.0);
    EXPECT_EQ(g_ScriptArgc, 5);
    EXPECT_EQ(Test_CallBuiltinAs("action_execute_script", m_actor, m_actor, {0, 1, 2}), 3.0);
    EXPECT_EQ(g_ScriptArgc, 5);
    {
        // A failing script is reported with the error's own text, or a general one when the error left none.
        ErrorCapture errors;
        RValue_SetString(&g_LastError, "scr_sum went wrong");
        Test_CallBuiltinAs("action_execute_script", m_actor, m_actor, {0, -1});
        EXPECT_TRUE(errors.Contains("scr_sum went wrong")) << errors.Text();
        errors.Clear();
        RValue_Release(&g_LastError);
        g_LastError = MakeReal(3);
        Test_CallBuiltinAs("action_execute_script", m_actor, m_actor, {0, -1});
        EXPECT_TRUE(errors.Contains("Error in action_execute_script")) << errors.Text();
        errors.Clear();
        Test_CallBuiltinAs("action_execute_script", m_actor, m_actor, {0, 1});
        EXPECT_EQ(errors.Text(), "") << "a script that does not fail is not reported";
    }

    std::vector<int> stepping;
    g_OnStep = [&](CInstance* self) { stepping.push_back(self->m_objectIndex); };
    Test_CallBuiltin("instance_create", {0, 0, 1});
    m_game.RunFrames(1);
    std::sort(stepping.begin(), stepping.end());
    EXPECT_EQ(stepping, (std::vector<int>{0, 1}));
}
