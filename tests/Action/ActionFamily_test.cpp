// The drag-and-drop actions on a room of instances: the family's registration, the relative rule, action_move's
// direction string, the tests, creation, time lines and sprites, and the action particle system's slots.
#include "Action/ActionCall.h"
#include "Collision/GameBuiltinsFixture.h"
#include "Draw/GraphicsBuiltins.h"
#include "support/RefusedArguments.h"

#include "Files/Background/BackgroundTable.h"
#include "Files/Base/ValueString.h"
#include "Files/Code/CodeExecute.h"
#include "Files/Function/Function_Action.h"
#include "Files/Function/Function_ActionFamily.h"
#include "Files/Function/Function_Interaction.h"
#include "Files/Font/Text.h"
#include "Files/IO/InputState.h"
#include "Files/Particle/Particle.h"
#include "Files/Particle/ParticleSystem.h"
#include "Files/Particle/ParticleType.h"
#include "Files/Room/Layer.h"
#include "Files/Room/Room_Class.h"
#include "Files/Run/RunState.h"
#include "Files/Runner/HeaderChunk.h"
#include "Files/Sound/Sound_Main.h"
#include "Files/Support/Random.h"
#include "Files/Variable/GlobalVariables.h"

#include <climits>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace
{
class ActionFamily : public GameBuiltinsTest
{
protected:
    void SetUp() override
    {
        GameBuiltinsTest::SetUp();
        int id = -1;
        if (!Builtin_FindByName("action_move", &id)) InitActionFunctions();
        Action_SetRelative(0);
        Particle_ResetAll();
        Action_ResetParticleSlots();
        g_Score = 0;
    }
    void TearDown() override
    {
        Action_SetRelative(0);
        Particle_ResetAll();
        Action_ResetParticleSlots();
        g_Score = 0;
        GameBuiltinsTest::TearDown();
    }

    CInstance* Actor(float x = 100, float y = 100) { return Add(MakeObject(m_sprite), x, y); }
};

int EntryIndex(const char* name)
{
    for (int i = 0; i < g_BuiltinCount; ++i)
        if (std::strcmp(g_pBuiltins[i].name, name) == 0) return i;
    return -1;
}
} // namespace

// 136 consecutive entries from action_path_old to action_snapshot; colour aliases share one routine; flags and counts
// as the blocks are registered.
TEST_F(ActionFamily, RegistryHoldsTheFamilyInOrder)
{
    const int first = EntryIndex("action_path_old");
    ASSERT_GE(first, 0);
    ASSERT_LE(first + 136, g_BuiltinCount);
    std::vector<std::string> names;
    for (int i = first; i < first + 136; ++i)
    {
        EXPECT_EQ(std::strncmp(g_pBuiltins[i].name, "action_", 7), 0) << g_pBuiltins[i].name;
        names.push_back(g_pBuiltins[i].name);
    }
    EXPECT_EQ(names.back(), "action_snapshot");
    EXPECT_TRUE(first + 136 == g_BuiltinCount || std::strncmp(g_pBuiltins[first + 136].name, "action_", 7) != 0);
    for (size_t i = 0; i < names.size(); ++i)
        for (size_t j = i + 1; j < names.size(); ++j)
            EXPECT_NE(names[i], names[j]);

    for (const char* stem :
         {"action_sprite_colo", "action_colo", "action_parttype_colo", "action_fill_colo", "action_line_colo"})
    {
        const int colour = EntryIndex((std::string(stem) + "ur").c_str());
        const int color = EntryIndex((std::string(stem) + "r").c_str());
        ASSERT_GE(colour, 0) << stem;
        ASSERT_GE(color, 0) << stem;
        EXPECT_EQ(g_pBuiltins[colour].function, g_pBuiltins[color].function) << stem;
    }
    const struct
    {
        const char* name;
        int argCount;
        int flag;
    } rows[] = {{"action_move", 2, 0},           {"action_sprite_transform", 4, 1}, {"action_highscore_show", 11, 0},
                {"action_execute_script", 6, 0}, {"action_partemit_burst", 3, 1},   {"action_effect", 6, 1},
                {"action_fullscreen", 1, 0},     {"action_snapshot", 1, 1},         {"action_draw_text", 3, 0}};
    for (const auto& row : rows)
    {
        const int i = EntryIndex(row.name);
        ASSERT_GE(i, 0) << row.name;
        EXPECT_EQ(g_pBuiltins[i].argCount, row.argCount) << row.name;
        EXPECT_EQ(g_pBuiltins[i].flag, row.flag) << row.name;
    }
}

TEST_F(ActionFamily, RelativeRuleAddsSelfAndCurrentValues)
{
    CInstance* self = Actor(100, 50);
    Call("action_set_relative", self, {1});
    Call("action_move_to", self, {10, 0});
    EXPECT_FLOAT_EQ(self->m_x, 110.0f);
    EXPECT_FLOAT_EQ(self->m_y, 50.0f);

    // An alarm that is not counting (-1) is set; a counting one gets the steps added.
    self->SetAlarm(0, -1);
    Call("action_set_alarm", self, {5, 0});
    EXPECT_EQ(self->GetAlarm(0), 5);
    self->SetAlarm(0, 3);
    Call("action_set_alarm", self, {5, 0});
    EXPECT_EQ(self->GetAlarm(0), 8);

    self->SetHSpeed(2);
    Call("action_set_hspeed", self, {3});
    EXPECT_FLOAT_EQ(self->m_hspeed, 5.0f);
    // Gravity's direction is written without wrapping.
    Call("action_set_gravity", self, {180, 0.5});
    EXPECT_FLOAT_EQ(self->m_gravityDirection, 450.0f);
    EXPECT_FLOAT_EQ(self->m_gravity, 0.5f);
    g_Score = 40;
    Call("action_set_score", self, {2});
    EXPECT_EQ(g_Score, 42);

    Call("action_set_relative", self, {0});
    Call("action_move_to", self, {10, 0});
    EXPECT_FLOAT_EQ(self->m_x, 10.0f);
    Call("action_set_alarm", self, {5, 0});
    EXPECT_EQ(self->GetAlarm(0), 5);
    Call("action_set_score", self, {2});
    EXPECT_EQ(g_Score, 2);
}

// Nine positions laid out like a number pad; the centre stops; anything but nine characters is refused.
TEST_F(ActionFamily, MoveDirectionString)
{
    CInstance* self = Actor();
    const float expected[9] = {225, 270, 315, 180, -1, 0, 135, 90, 45};
    for (int position = 0; position < 9; ++position)
    {
        if (position == 4) continue;
        std::string directions(9, '0');
        directions[static_cast<size_t>(position)] = '1';
        Action_Call("action_move", self, {directions.c_str(), 3});
        EXPECT_FLOAT_EQ(self->m_direction, expected[position]) << position;
        EXPECT_FLOAT_EQ(self->m_speed, 3.0f) << position;
    }

    Action_Call("action_move", self, {"000010000", 4});
    EXPECT_FLOAT_EQ(self->m_speed, 0.0f);
    EXPECT_FLOAT_EQ(self->m_direction, 0.0f);

    self->SetDirection(90);
    self->SetSpeed(2);
    {
        ErrorCapture errors;
        Action_Call("action_move", self, {"00001000", 4});
        EXPECT_TRUE(errors.Contains("Wrong argument to action_move()."));
    }
    Action_Call("action_move", self, {"000000000", 4});
    EXPECT_FLOAT_EQ(self->m_direction, 90.0f);
    EXPECT_FLOAT_EQ(self->m_speed, 2.0f);

    // Relative: the speed is added to the current one; the draws repeat until they hit a '1'.
    Action_SetRelative(1);
    Action_Call("action_move", self, {"010000001", 3});
    EXPECT_FLOAT_EQ(self->m_speed, 5.0f);
    EXPECT_TRUE(self->m_direction == 270.0f || self->m_direction == 45.0f);
}

TEST_F(ActionFamily, DiceAndComparisons)
{
    for (double sides : {1.0, 0.5, -3.0})
        for (int i = 0; i < 50; ++i)
            ASSERT_EQ(Call("action_if_dice", nullptr, {sides}), 1.0) << sides;

    // Two sides: true with a chance of 1001 in 2000; 20000 throws stay within four standard deviations.
    Random_SetSeed(4321);
    int hits = 0;
    constexpr int kThrows = 20000;
    for (int i = 0; i < kThrows; ++i)
        hits += Call("action_if_dice", nullptr, {2}) == 1.0 ? 1 : 0;
    const double mean = kThrows * 1001.0 / 2000.0;
    EXPECT_LT(std::fabs(hits - mean), 4 * std::sqrt(mean * (1 - 1001.0 / 2000.0)));

    const struct
    {
        double a, b;
        int operation;
        double result;
    } rows[] = {
        {1, 2, 1, 1}, {2, 1, 1, 0}, {2, 1, 2, 1}, {1, 2, 2, 0}, {2, 2, 3, 1},        {3, 2, 3, 0}, {2, 2, 4, 1},
        {1, 2, 4, 0}, {2, 2, 0, 1}, {2, 2, 7, 1}, {2, 3, 0, 0}, {1, 1 + 1e-11, 0, 1}}; // equal within the math epsilon
    for (const auto& row : rows)
        EXPECT_EQ(Call("action_if_variable", nullptr, {row.a, row.b, double(row.operation)}), row.result)
            << row.a << " " << row.b << " op " << row.operation;

    g_Score = 10;
    EXPECT_EQ(Call("action_if_score", nullptr, {11, 1}), 1.0);
    EXPECT_EQ(Call("action_if_score", nullptr, {10, 1}), 0.0);
    EXPECT_EQ(Call("action_if_score", nullptr, {9, 2}), 1.0);
    EXPECT_EQ(Call("action_if_score", nullptr, {10, 0}), 1.0);

    // action_if hands back its value whatever the kind.
    CCallResult same;
    CallGraphics(same, "action_if", {TextArg("yes")});
    EXPECT_EQ(TextOf(same.m_value), "yes");
}

TEST_F(ActionFamily, CreationActions)
{
    const int object = MakeObject(m_sprite);
    CInstance* self = Actor(100, 50);
    const int before = Command_InstanceNumber(TARGET_ALL);
    {
        ErrorCapture errors;
        Call("action_create_object_random", self, {70, 71, 72, 73, 0, 0});
        EXPECT_EQ(Command_InstanceNumber(TARGET_ALL), before);
        EXPECT_EQ(errors.Text(), "");
        Call("action_create_object", self, {77, 0, 0});
        EXPECT_TRUE(errors.Contains("Creating instance for non-existing object: 77"));
        EXPECT_EQ(Command_InstanceNumber(TARGET_ALL), before);
    }

    // Relative place; speed and then direction set before the events.
    Action_SetRelative(1);
    Call("action_create_object_motion", self, {double(object), 10, 5, 3, 90});
    Action_SetRelative(0);
    ASSERT_EQ(Command_InstanceNumber(object), 1);
    CInstance* made = Command_InstanceNearest(object, 110, 55);
    ASSERT_NE(made, nullptr);
    EXPECT_FLOAT_EQ(made->m_x, 110.0f);
    EXPECT_FLOAT_EQ(made->m_y, 55.0f);
    EXPECT_FLOAT_EQ(made->m_speed, 3.0f);
    EXPECT_NEAR(made->m_vspeed, -3.0f, 1e-5);
    EXPECT_TRUE(made->m_createDone) << "its creation events ran";

    // Only one of the four exists: that one is made.
    Call("action_create_object_random", self, {70, double(object), 72, 73, 1, 2});
    EXPECT_EQ(Command_InstanceNumber(object), 2);
}

TEST_F(ActionFamily, TimeLinesAndSprites)
{
    CInstance* self = Actor();
    Call("action_timeline_set", self, {2, 5, 1, 1});
    EXPECT_EQ(self->m_timelineIndex, 2);
    EXPECT_FLOAT_EQ(self->m_timelinePosition, 5.0f);
    EXPECT_FALSE(self->m_timelineRunning); // start option 1 leaves it stopped
    EXPECT_TRUE(self->m_timelineLoop);
    Call("action_timeline_set", self, {3, 0, 0, 0});
    EXPECT_TRUE(self->m_timelineRunning);
    EXPECT_FALSE(self->m_timelineLoop);
    Call("action_timeline_stop", self);
    EXPECT_FALSE(self->m_timelineRunning);
    EXPECT_FLOAT_EQ(self->m_timelinePosition, 0.0f);

    const struct
    {
        int mirror;
        float xscale, yscale;
    } rows[] = {{0, 2, 3}, {1, -2, 3}, {2, 2, -3}, {3, -2, -3}, {4, 2, 3}};
    for (const auto& row : rows)
    {
        Call("action_sprite_transform", self, {2, 3, 45, double(row.mirror)});
        EXPECT_FLOAT_EQ(self->m_imageXScale, row.xscale) << row.mirror;
        EXPECT_FLOAT_EQ(self->m_imageYScale, row.yscale) << row.mirror;
        EXPECT_FLOAT_EQ(self->m_imageAngle, 45.0f);
    }
}

// Slots are filled on first use: a type-slot action makes the system and the type; burst needs a created emitter.
TEST_F(ActionFamily, ParticleSlots)
{
    Call("action_parttype_life", nullptr, {3, 10, 20});
    ASSERT_EQ(ParticleSystem_Count(), 1);
    ASSERT_EQ(ParticleType_Count(), 1);
    const SParticleType* type = ParticleType_Get(0);
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->life_min, 10);
    EXPECT_EQ(type->life_max, 20);

    {
        ErrorCapture errors;
        Call("action_partemit_burst", nullptr, {0, 3, 5});
        EXPECT_TRUE(errors.Contains("The particle emitter must first be created."));
        EXPECT_EQ(ParticleSystem_ParticleCount(0), 0);
    }

    Call("action_partemit_create", nullptr, {0, 0, 10, 20, 10, 20});
    Call("action_partemit_burst", nullptr, {0, 3, 5});
    EXPECT_EQ(ParticleSystem_ParticleCount(0), 5);
    Call("action_partsyst_clear", nullptr);
    EXPECT_EQ(ParticleSystem_ParticleCount(0), 0);

    // Secondary types come from the slots named; create empties the slot tables, so slot 3 gets a new type.
    Call("action_parttype_secondary", nullptr, {4, 3, 2, 5, 1});
    const SParticleType* secondary = ParticleType_Get(1);
    ASSERT_NE(secondary, nullptr);
    EXPECT_EQ(secondary->step_type, 0);
    EXPECT_EQ(secondary->step_number, 2);
    EXPECT_EQ(secondary->death_type, -1);
    Call("action_partsyst_create", nullptr, {7});
    EXPECT_FLOAT_EQ(ParticleSystem_Get(0)->depth, 7.0f);
    Call("action_parttype_life", nullptr, {3, 1, 2});
    EXPECT_EQ(ParticleType_Count(), 3);
    {
        ErrorCapture errors;
        Call("action_partemit_burst", nullptr, {0, 3, 5});
        EXPECT_TRUE(errors.Contains("The particle emitter must first be created."));
    }

    Call("action_partsyst_destroy", nullptr);
    EXPECT_FALSE(ParticleSystem_Exists(0));
}

// With layered rooms the actions' system is an element at depth 0 of the current room, on no layer of its own.
TEST_F(ActionFamily, ParticleSystemOfLayeredRoomsSitsAtDepthZero)
{
    g_bNewFormatData = true;
    Call("action_parttype_life", nullptr, {3, 10, 20});
    g_bNewFormatData = false;
    ASSERT_EQ(ParticleSystem_Count(), 1);
    const SParticleSystem* system = ParticleSystem_Get(0);
    ASSERT_NE(system, nullptr);
    CLayer* holder = nullptr;
    ASSERT_NE(Layer_FindElement(g_CurrentRoom, system->element_id, &holder), nullptr);
    EXPECT_TRUE(holder->m_autoCreated);
    EXPECT_EQ(holder->m_depth, 0);
    Call("action_partemit_create", nullptr, {0, 0, 10, 20, 10, 20});
    Call("action_partemit_burst", nullptr, {0, 3, 5});
    EXPECT_EQ(ParticleSystem_ParticleCount(0), 5);
}

// Slot numbers outside 0 to 15 never reach the tables: the action does nothing.
TEST_F(ActionFamily, SlotsOutOfRangeAreRefused)
{
    for (double slot : {-1.0, 16.0, 1000000.0, double(INT_MIN), double(INT_MAX)})
    {
        Call("action_parttype_life", nullptr, {slot, 1, 2});
        Call("action_parttype_create_old", nullptr, {slot, 0, 1, 2, 255, 0});
        Call("action_parttype_create", nullptr, {slot, 0, -1, 1, 2, 0});
        Call("action_parttype_color", nullptr, {slot, 0, 255, 0, 1, 0});
        Call("action_parttype_speed", nullptr, {slot, 1, 2, 0, 360, 0});
        Call("action_parttype_gravity", nullptr, {slot, 1, 270});
        Call("action_parttype_secondary", nullptr, {0, slot, 1, 0, 1});
        Call("action_partemit_create", nullptr, {slot, 0, 0, 1, 0, 1});
        Call("action_partemit_destroy", nullptr, {slot});
        Call("action_partemit_burst", nullptr, {slot, 0, 5});
        Call("action_partemit_stream", nullptr, {0, slot, 5});
    }
    EXPECT_EQ(ParticleType_Count(), 0);
    EXPECT_EQ(ParticleSystem_Count(), 0);
}

// The replacing actions look up the resource of their first argument: a missing one is reported as missing even
// while resource 0 exists, and resource 0 is left alone.
TEST_F(ActionFamily, ReplacingLooksUpTheResourceOfTheFirstArgument)
{
    ASSERT_EQ(Background_AddEmpty(), 0);
    Sound_ResetTable();
    Sound_Add("/no/such/file.wav", 0, false); // takes slot 0 all the same
    ASSERT_NE(Sound_Data(0), nullptr);
    for (const char* name : {"action_replace_background", "action_replace_sound"})
    {
        ErrorCapture errors;
        Action_Call(name, nullptr, {99, "no_such_file.png"});
        EXPECT_TRUE(errors.Contains("Trying to replace non-existing resource.")) << name << ": " << errors.Text();
        EXPECT_FALSE(errors.Contains("File does not exist.")) << name;
    }
    Sound_FreeAll();
    Background_FreeAll();
}

// Missing resources, files and services are reported as run-time errors that do not end the game.
TEST_F(ActionFamily, MissingThingsAreReported)
{
    const double sprite = m_sprite, missing = 99;
    const struct
    {
        const char* name;
        std::vector<SActionArg> args;
        const char* message;
    } rows[] = {
        {"action_draw_sprite", {missing, 0, 0, 0}, "Trying to draw a non-existing sprite."},
        {"action_draw_background", {missing, 0, 0, 0}, "Trying to draw a non-existing background."},
        {"action_replace_sprite", {missing, "spr.png", 1}, "Trying to replace non-existing resource."},
        {"action_replace_sprite", {sprite, "no_such_picture.png", 1}, "File does not exist."},
        {"action_replace_background", {missing, "bg.png"}, "Trying to replace non-existing resource."},
        {"action_replace_sound", {missing, "snd.wav"}, "Trying to replace non-existing resource."},
        {"action_sound", {missing, 0}, "Trying to play non-existing sound."},
        {"action_end_sound", {missing}, "Trying to stop non-existing sound."},
        {"action_webpage", {"http://localhost/"}, "Failed to open the webpage."},
        {"action_snapshot", {""}, "Trying to save screen to empty image file name."},
    };
    for (const auto& row : rows)
    {
        ErrorCapture errors;
        Action_Call(row.name, nullptr, row.args);
        EXPECT_TRUE(errors.Contains(row.message)) << row.name << ": " << errors.Text();
    }
}

// The caption settings: the show flags as booleans, each caption a new string from the argument's text.
TEST_F(ActionFamily, CaptionSettings)
{
    g_bCaptionSet = false;
    Action_Call("action_set_caption", nullptr, {1, 123, 0, "Lives: ", 0.7, "HP"});
    EXPECT_TRUE(g_bCaptionSet);
    EXPECT_TRUE(g_bShowScore);
    EXPECT_FALSE(g_bShowLives);
    EXPECT_TRUE(g_bShowHealth);
    ASSERT_NE(g_pCaptionScore, nullptr);
    EXPECT_STREQ(g_pCaptionScore->m_pText, "123");
    ASSERT_NE(g_pCaptionLives, nullptr);
    EXPECT_STREQ(g_pCaptionLives->m_pText, "Lives: ");
    ASSERT_NE(g_pCaptionHealth, nullptr);
    EXPECT_STREQ(g_pCaptionHealth->m_pText, "HP");
    Variable_ResetGameState();
}

// The place tests at a relative or absolute place, snapping, and device 0's mouse buttons.
// action_show_video stores windowed as the splash's main setting and its negation as full screen; action_font sets
// the horizontal alignment; each reads its arguments from their own places.
TEST_F(ActionFamily, ShowVideoAndFontSettings)
{
    for (const bool windowed : {true, false})
    {
        Action_Call("action_show_video", nullptr, {"intro.mp4", windowed ? 1 : 0, 0});
        EXPECT_EQ(g_SplashSettings.fullScreen, !windowed);
        EXPECT_EQ(g_SplashSettings.main, windowed);
    }
    EXPECT_EQ(Test_RefusedArguments("action_show_video", 3), Test_EachInItsPlace(3));
    const int halign = GR_Text_GetHAlign();
    Action_Call("action_font", nullptr, {-1, 2});
    EXPECT_EQ(GR_Text_GetFont(), -1);
    EXPECT_EQ(GR_Text_GetHAlign(), 2);
    EXPECT_EQ(Test_RefusedArguments("action_font", 2), Test_EachInItsPlace(2));
    GR_Text_SetHAlign(halign);
    g_SplashSettings.fullScreen = g_SplashSettings.main = false;
}

TEST_F(ActionFamily, PlaceAndMouseTests)
{
    const int mover = MakeObject(m_sprite), wall = MakeObject(m_sprite, true), crate = MakeObject(m_sprite);
    CInstance* self = Add(mover, 100, 100);
    Add(wall, 120, 100);
    Add(crate, 100, 130);
    Action_SetRelative(1);
    EXPECT_EQ(Call("action_if_empty", self, {20, 0, 0}), 0.0); // the solid wall
    EXPECT_EQ(Call("action_if_collision", self, {20, 0, 0}), 1.0);
    EXPECT_EQ(Call("action_if_empty", self, {0, 30, 0}), 1.0); // the crate is not solid ...
    EXPECT_EQ(Call("action_if_empty", self, {0, 30, 1}), 0.0); // ... but it is an instance
    EXPECT_EQ(Call("action_if_object", self, {double(crate), 0, 30}), 1.0);
    EXPECT_EQ(Call("action_if_object", self, {double(wall), 0, 30}), 0.0);
    Action_SetRelative(0);
    EXPECT_EQ(Call("action_if_object", self, {double(wall), 120, 100}), 1.0);
    EXPECT_EQ(Call("action_if_object", self, {TARGET_NOONE, 120, 100}), 0.0);
    EXPECT_EQ(Call("action_if_aligned", self, {50, 25}), 1.0);
    EXPECT_EQ(Call("action_if_aligned", self, {30, 25}), 0.0);

    std::memset(&g_IOFrame, 0, sizeof g_IOFrame);
    EXPECT_EQ(Call("action_if_mouse", self, {0}), 1.0); // no button held
    g_IOFrame.buttonsDown[0][0] = 1;
    g_IOFrame.buttonsReleased[0][2] = 1;
    const double held[] = {0, 1, 0, 1}; // any, left, right, middle
    for (int button = 0; button <= 3; ++button)
        EXPECT_EQ(Call("action_if_mouse", self, {double(button)}), held[button]) << button;
    std::memset(&g_IOFrame, 0, sizeof g_IOFrame);
}
