// What each action of the instance does to self, as a table: every row starts from the same instance and names the
// fields it changes, absolute and relative; every other field must stay as it was. Then the actions without self, the
// room actions against a room order, and the value tests and settings.
#include "Action/ActionCall.h"
#include "Code/ValueFixture.h"
#include "Collision/GameBuiltinsFixture.h"
#include "Path/PathFixture.h"

#include "Files/Code/CodeExecute.h"
#include "Files/Function/Function_Action.h"
#include "Files/Function/Function_ActionFamily.h"
#include "Files/IO/InputState.h"
#include "Files/IO/WindowRecord.h"
#include "Files/Option/Options.h"
#include "Files/Path/PathTable.h"
#include "Files/Room/RoomTable.h"
#include "Files/Run/RunState.h"
#include "Files/Variable/GlobalVariables.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace
{
// Every field of self an action may write, by name.
using TActorFields = std::map<std::string, double>;

TActorFields FieldsOf(const CInstance* i)
{
    return {{"x", i->m_x},
            {"y", i->m_y},
            {"hspeed", i->m_hspeed},
            {"vspeed", i->m_vspeed},
            {"speed", i->m_speed},
            {"direction", i->m_direction},
            {"gravity", i->m_gravity},
            {"gravity_direction", i->m_gravityDirection},
            {"friction", i->m_friction},
            {"sprite_index", i->m_spriteIndex},
            {"image_index", i->m_imageIndex},
            {"image_speed", i->m_imageSpeed},
            {"image_xscale", i->m_imageXScale},
            {"image_yscale", i->m_imageYScale},
            {"image_angle", i->m_imageAngle},
            {"image_blend", i->m_imageBlend},
            {"image_alpha", i->m_imageAlpha},
            {"path_index", i->m_pathIndex},
            {"path_position", i->m_pathPosition},
            {"path_speed", i->m_pathSpeed},
            {"path_endaction", i->m_pathEndAction},
            {"timeline_index", i->m_timelineIndex},
            {"timeline_position", i->m_timelinePosition},
            {"timeline_speed", i->m_timelineSpeed},
            {"timeline_running", i->m_timelineRunning ? 1 : 0},
            {"timeline_loop", i->m_timelineLoop ? 1 : 0},
            {"object_index", i->m_objectIndex},
            {"marked", i->m_marked ? 1 : 0}};
}

// The Cartesian motion and the polar form it gives (direction 90 points up).
void Motion(TActorFields& f, double h, double v)
{
    f["hspeed"] = h;
    f["vspeed"] = v;
    f["speed"] = std::hypot(h, v);
    double direction = std::atan2(-v, h) * 180.0 / M_PI;
    if (direction < 0) direction += 360.0;
    f["direction"] = std::fabs(h) < 1e-6 && std::fabs(v) < 1e-6 ? 0.0 : direction;
}

struct SActionRow
{
    const char* name;
    std::vector<SActionArg> args;
    bool relative;
    std::function<void(TActorFields&)> change;
    std::function<void(CInstance*)> prepare = nullptr;
};

class ActionEffects : public GameBuiltinsTest
{
protected:
    void SetUp() override
    {
        GameBuiltinsTest::SetUp();
        int id = -1;
        if (!Builtin_FindByName("action_move", &id)) InitActionFunctions();
        Action_SetRelative(0);
        m_object = MakeObject(m_sprite);
        m_otherObject = MakeObject(m_sprite);
        m_bigSprite = MakeSprite(32, 32, 0, 0, 0, {}, 6);
        Path_FreeAll();
        ASSERT_TRUE(LoadPaths({StraightPath("path_line", {{20, 30, 100}, {220, 30, 100}})}));
    }
    void TearDown() override
    {
        Action_SetRelative(0);
        Path_FreeAll();
        GameBuiltinsTest::TearDown();
    }

    // The instance every row starts from: moving 3 right and 4 up, with gravity, friction, a time line and a path
    // position of its own.
    CInstance* Actor()
    {
        CInstance* self = Add(m_object, 100, 50);
        self->m_xstart = 10;
        self->m_ystart = 20;
        self->SetHSpeed(3);
        self->SetVSpeed(-4);
        self->m_gravity = 0.25f;
        self->m_friction = 0.1f;
        self->m_imageIndex = 1;
        self->m_imageXScale = self->m_imageYScale = 1.5f;
        self->m_timelineIndex = 1;
        self->m_timelinePosition = 5;
        self->m_timelineSpeed = 1;
        self->m_timelineRunning = false;
        self->m_pathPosition = 0.25f;
        self->m_pathSpeed = 1;
        return self;
    }

    void Check(const SActionRow& row)
    {
        SCOPED_TRACE(std::string(row.name) + (row.relative ? " relative" : " absolute"));
        CInstance* self = Actor();
        if (row.prepare) row.prepare(self);
        TActorFields expected = FieldsOf(self);
        row.change(expected);
        Action_SetRelative(row.relative ? 1 : 0);
        Action_Call(row.name, self, row.args);
        Action_SetRelative(0);
        const TActorFields seen = FieldsOf(self);
        for (const auto& [field, value] : expected)
            EXPECT_NEAR(seen.at(field), value, 1e-4) << field;
        Instance_DeleteAll();
    }

    int m_object = -1, m_otherObject = -1, m_bigSprite = -1;
};
} // namespace

TEST_F(ActionEffects, EachActionChangesOnlyItsFieldsOfSelf)
{
    const double big = m_bigSprite;
    const auto none = [](TActorFields&) {};
    const SActionRow rows[] = {
        {"action_set_motion", {90, 2}, false, [](TActorFields& f) { Motion(f, 0, -2); }},
        {"action_set_motion", {90, 2}, true, [](TActorFields& f) { Motion(f, 3, -6); }},
        {"action_set_motion", {180, 1}, true, [](TActorFields& f) { Motion(f, 2, -4); }},
        {"action_set_hspeed", {1}, false, [](TActorFields& f) { Motion(f, 1, -4); }},
        {"action_set_hspeed", {1}, true, [](TActorFields& f) { Motion(f, 4, -4); }},
        {"action_set_vspeed", {2}, false, [](TActorFields& f) { Motion(f, 3, 2); }},
        {"action_set_vspeed", {2}, true, [](TActorFields& f) { Motion(f, 3, -2); }},
        {"action_set_gravity",
         {180, 0.5},
         false,
         [](TActorFields& f)
         {
             f["gravity_direction"] = 180;
             f["gravity"] = 0.5;
         }},
        {"action_set_gravity",
         {180, 0.5},
         true,
         [](TActorFields& f)
         {
             f["gravity_direction"] = 450;
             f["gravity"] = 0.75;
         }},
        {"action_set_friction", {0.5}, false, [](TActorFields& f) { f["friction"] = 0.5; }},
        {"action_set_friction", {0.5}, true, [](TActorFields& f) { f["friction"] = 0.6; }},
        // Towards (200, 150) from (100, 50): down and to the right, at the speed given.
        {"action_move_point",
         {200, 150, 4},
         false,
         [](TActorFields& f) { Motion(f, 4 / std::sqrt(2.0), 4 / std::sqrt(2.0)); }},
        {"action_move_point",
         {100, 100, 4},
         true,
         [](TActorFields& f) { Motion(f, 4 / std::sqrt(2.0), 4 / std::sqrt(2.0)); }},
        {"action_move_point", {100, 0, 2}, false, [](TActorFields& f) { Motion(f, 0, -2); }},
        {"action_move_to",
         {10, 5},
         false,
         [](TActorFields& f)
         {
             f["x"] = 10;
             f["y"] = 5;
         }},
        {"action_move_to",
         {10, 5},
         true,
         [](TActorFields& f)
         {
             f["x"] = 110;
             f["y"] = 55;
         }},
        {"action_move_start",
         {},
         false,
         [](TActorFields& f)
         {
             f["x"] = 10;
             f["y"] = 20;
         }},
        // Each axis to the nearest multiple of its snap; a snap of 0 leaves that axis.
        {"action_snap",
         {32, 32},
         false,
         [](TActorFields& f)
         {
             f["x"] = 96;
             f["y"] = 64;
         }},
        {"action_snap", {0, 30}, false, [](TActorFields& f) { f["y"] = 60; }},
        {"action_snap", {30, 0}, false, [](TActorFields& f) { f["x"] = 90; }},
        {"action_reverse_xdir", {}, false, [](TActorFields& f) { Motion(f, -3, -4); }},
        {"action_reverse_ydir", {}, false, [](TActorFields& f) { Motion(f, 3, 4); }},
        {"action_path",
         {0, 2, 1, 1},
         false,
         [](TActorFields& f)
         {
             f["path_index"] = 0;
             f["path_speed"] = 2;
             f["path_position"] = 0;
             f["path_endaction"] = 1;
             f["x"] = 20; // an absolute path starts at its first point
             f["y"] = 30;
         }},
        {"action_path",
         {0, -2, 3, 0},
         false,
         [](TActorFields& f)
         {
             f["path_index"] = 0;
             f["path_speed"] = -2;
             f["path_position"] = 1; // a negative speed runs it from the end
             f["path_endaction"] = 3;
         }},
        {"action_path_end",
         {},
         false,
         [](TActorFields& f) { f["path_index"] = -1; },
         [](CInstance* self) { self->StartPath(0, 1, 0, true, 1, 0); }},
        {"action_path_position", {0.5}, false, [](TActorFields& f) { f["path_position"] = 0.5; }},
        {"action_path_position", {0.5}, true, [](TActorFields& f) { f["path_position"] = 0.75; }},
        {"action_path_speed", {3}, false, [](TActorFields& f) { f["path_speed"] = 3; }},
        {"action_path_speed", {3}, true, [](TActorFields& f) { f["path_speed"] = 4; }},
        // A linear step of 5 towards (100, 150): straight down, all the way when the goal is nearer; the step turns
        // self towards it and keeps the speed.
        {"action_linear_step",
         {100, 150, 5, 0},
         false,
         [](TActorFields& f)
         {
             f["y"] = 55;
             Motion(f, 0, 5);
         }},
        {"action_linear_step",
         {3, 4, 10, 0},
         true,
         [](TActorFields& f)
         {
             f["x"] = 103;
             f["y"] = 54;
             Motion(f, 3, 4);
         }},
        {"action_set_sprite",
         {big, 2},
         false,
         [&](TActorFields& f)
         {
             f["sprite_index"] = big;
             f["image_xscale"] = f["image_yscale"] = 2;
         }},
        {"action_set_sprite", {big, 0}, false, [&](TActorFields& f) { f["sprite_index"] = big; }},
        {"action_sprite_set",
         {big, 3, 0.5},
         false,
         [&](TActorFields& f)
         {
             f["sprite_index"] = big;
             f["image_index"] = 3;
             f["image_speed"] = 0.5;
         }},
        {"action_sprite_set",
         {big, -1, 0.5},
         false,
         [&](TActorFields& f)
         {
             f["sprite_index"] = big;
             f["image_speed"] = 0.5;
         }},
        {"action_sprite_color",
         {255, 0.5},
         false,
         [](TActorFields& f)
         {
             f["image_blend"] = 255;
             f["image_alpha"] = 0.5;
         }},
        {"action_sprite_colour",
         {65280, 0.25},
         true,
         [](TActorFields& f)
         {
             f["image_blend"] = 65280;
             f["image_alpha"] = 0.25;
         }},
        {"action_set_timeline",
         {4, 7},
         false,
         [](TActorFields& f)
         {
             f["timeline_index"] = 4;
             f["timeline_position"] = 7;
             f["timeline_running"] = 1;
         }},
        {"action_set_timeline_position", {3}, false, [](TActorFields& f) { f["timeline_position"] = 3; }},
        {"action_set_timeline_position", {3}, true, [](TActorFields& f) { f["timeline_position"] = 8; }},
        {"action_set_timeline_speed", {2}, false, [](TActorFields& f) { f["timeline_speed"] = 2; }},
        {"action_set_timeline_speed", {2}, true, [](TActorFields& f) { f["timeline_speed"] = 3; }},
        {"action_timeline_start", {}, false, [](TActorFields& f) { f["timeline_running"] = 1; }},
        {"action_timeline_pause",
         {},
         false,
         [](TActorFields& f) { f["timeline_running"] = 0; },
         [](CInstance* self) { self->m_timelineRunning = true; }},
        {"action_timeline_stop",
         {},
         false,
         [](TActorFields& f)
         {
             f["timeline_running"] = 0;
             f["timeline_position"] = 0;
         },
         [](CInstance* self) { self->m_timelineRunning = true; }},
        {"action_kill_object", {}, false, [](TActorFields& f) { f["marked"] = 1; }},
        {"action_kill_position", {100, 50}, false, [](TActorFields& f) { f["marked"] = 1; }},
        {"action_kill_position", {5, 5}, true, [](TActorFields& f) { f["marked"] = 1; }},
        {"action_kill_position", {5, 5}, false, none},
        {"action_change_object",
         {double(m_otherObject), 0},
         false,
         [&](TActorFields& f)
         {
             f["object_index"] = m_otherObject;
             f["image_index"] = 0; // the new object's defaults
         }},
        {"action_change_object", {77, 0}, false, none},
        // The ignored actions and the CD actions change nothing.
        {"action_path_old", {0, 1, 0}, false, none},
        {"action_fill_color", {255}, false, none},
        {"action_cd_play", {1, 2}, false, none},
    };
    ErrorCapture errors;
    for (const SActionRow& row : rows)
        Check(row);
}

// action_wrap: 0 horizontal, 1 vertical, 2 both, other values neither; only an instance past an edge and moving away
// from the room comes round, by the room's size and its sprite's scaled size.
TEST_F(ActionEffects, WrapBringsBackOnlyTheAxesAsked)
{
    const struct
    {
        double direction;
        float x, y, hspeed, vspeed;
        float wrappedX, wrappedY;
    } rows[] = {
        {0, 650, 500, 1, 1, 650 - 640 - 24, 500},  // 16 pixels at scale 1.5
        {1, 650, 500, 1, 1, 650, 500 - 480 - 24},  //
        {2, 650, 500, 1, 1, 650 - 664, 500 - 504}, //
        {3, 650, 500, 1, 1, 650, 500},             //
        {2, -5, -6, -1, -1, -5 + 664, -6 + 504},   //
        {2, -5, -6, 1, 1, -5, -6},                 // moving back in: left alone
        {2, 640, 480, 1, 1, 640 - 664, 480 - 504}, // the far edge itself is outside
        {2, 639, 479, 1, 1, 639, 479},
    };
    for (const auto& row : rows)
    {
        CInstance* self = Actor();
        self->SetPosition(row.x, row.y);
        self->SetHSpeed(row.hspeed);
        self->SetVSpeed(row.vspeed);
        Action_Call("action_wrap", self, {row.direction});
        EXPECT_FLOAT_EQ(self->m_x, row.wrappedX) << row.direction << " " << row.x;
        EXPECT_FLOAT_EQ(self->m_y, row.wrappedY) << row.direction << " " << row.y;
        Instance_DeleteAll();
    }
}

// Moving to contact stops beside the first solid instance in the direction; a bounce against it reverses the blocked
// component only.
TEST_F(ActionEffects, ContactAndBounceAgainstAWall)
{
    const int wall = MakeObject(m_sprite, true);
    Add(wall, 140, 40);
    CInstance* self = Actor();
    self->SetPosition(100, 40);
    Action_Call("action_move_contact", self, {0, 100, 0});
    EXPECT_FLOAT_EQ(self->m_x, 116.0f); // its 24-pixel box (16 at scale 1.5) touches the wall's left side at 140
    EXPECT_FLOAT_EQ(self->m_y, 40.0f);
    // A maximum shorter than the gap moves that far.
    self->SetPosition(100, 40);
    Action_Call("action_move_contact", self, {0, 10, 0});
    EXPECT_FLOAT_EQ(self->m_x, 110.0f);

    // Heading right and down into the wall's side: only the horizontal speed turns.
    self->SetPosition(115, 40);
    self->SetHSpeed(3);
    self->SetVSpeed(2);
    Action_Call("action_bounce", self, {0, 0});
    EXPECT_FLOAT_EQ(self->m_hspeed, -3.0f);
    EXPECT_FLOAT_EQ(self->m_vspeed, 2.0f);
    // Far from the wall nothing turns.
    self->SetPosition(10, 400);
    Action_Call("action_bounce", self, {0, 0});
    EXPECT_FLOAT_EQ(self->m_hspeed, -3.0f);
    EXPECT_FLOAT_EQ(self->m_vspeed, 2.0f);
}

// Without self the instance actions do nothing (and do not fail); the others still run.
TEST_F(ActionEffects, ActionsWithoutSelfChangeNoInstance)
{
    CInstance* bystander = Actor();
    const TActorFields before = FieldsOf(bystander);
    const std::vector<SActionArg> six = {1, 1, 1, 1, 1, 1};
    for (const char* name : {"action_move",
                             "action_set_motion",
                             "action_set_hspeed",
                             "action_set_vspeed",
                             "action_set_gravity",
                             "action_set_friction",
                             "action_move_point",
                             "action_move_to",
                             "action_move_start",
                             "action_move_random",
                             "action_snap",
                             "action_wrap",
                             "action_reverse_xdir",
                             "action_reverse_ydir",
                             "action_move_contact",
                             "action_bounce",
                             "action_path",
                             "action_path_end",
                             "action_path_position",
                             "action_path_speed",
                             "action_linear_step",
                             "action_potential_step",
                             "action_kill_object",
                             "action_change_object",
                             "action_set_sprite",
                             "action_sprite_set",
                             "action_sprite_transform",
                             "action_sprite_color",
                             "action_set_alarm",
                             "action_set_timeline",
                             "action_set_timeline_position",
                             "action_set_timeline_speed",
                             "action_timeline_set",
                             "action_timeline_start",
                             "action_timeline_pause",
                             "action_timeline_stop"})
    {
        Action_SetRelative(1);
        std::vector<SActionArg> args = six;
        if (std::strcmp(name, "action_move") == 0) args[0] = SActionArg("111111111");
        Action_Call(name, nullptr, args);
        Action_SetRelative(0);
        EXPECT_EQ(FieldsOf(bystander), before) << name;
    }
    EXPECT_EQ(Command_InstanceNumber(TARGET_ALL), 1);
}

// The room actions name the room to go to; going before the first or after the last quits with the message.
TEST_F(ActionEffects, RoomActionsFollowTheRoomOrder)
{
    CRoom* const world = g_CurrentRoom;
    Room_ResetTables();
    for (int i = 0; i < 3; ++i)
        Room_Add();
    const uint32_t order[] = {3, 2, 0, 1}; // three rooms: 2, 0, 1
    Room_SetOrderFromHeader(reinterpret_cast<const uint8_t*>(order));
    const int savedRoom = g_CurrentRoomIndex;
    const struct
    {
        int current;
        const char* name;
        std::vector<SActionArg> args;
        int change; // RoomChangeCode afterwards
        double result;
    } rows[] = {
        {0, "action_next_room", {}, 1, -999},
        {0, "action_previous_room", {}, 2, -999},
        {0, "action_current_room", {}, 0, -999},
        {0, "action_another_room", {1}, 1, -999},
        {0, "action_another_room", {7}, ROOM_CHANGE_QUIT, -999},
        {1, "action_next_room", {}, ROOM_CHANGE_QUIT, -999},
        {2, "action_previous_room", {}, ROOM_CHANGE_QUIT, -999},
        {0, "action_if_previous_room", {}, ROOM_CHANGE_NONE, 1},
        {0, "action_if_next_room", {}, ROOM_CHANGE_NONE, 1},
        {2, "action_if_previous_room", {}, ROOM_CHANGE_NONE, 0},
        {2, "action_if_next_room", {}, ROOM_CHANGE_NONE, 1},
        {1, "action_if_previous_room", {}, ROOM_CHANGE_NONE, 1},
        {1, "action_if_next_room", {}, ROOM_CHANGE_NONE, 0},
        {0, "action_end_game", {}, ROOM_CHANGE_END_GAME, -999},
        {0, "action_restart_game", {}, ROOM_CHANGE_RESTART, -999},
    };
    for (const auto& row : rows)
    {
        ErrorCapture errors;
        RoomChangeCode = ROOM_CHANGE_NONE;
        g_CurrentRoomIndex = row.current;
        EXPECT_EQ(Action_Call(row.name, nullptr, row.args), row.result) << row.name << " in " << row.current;
        EXPECT_EQ(RoomChangeCode, row.change) << row.name << " in " << row.current;
        const bool quits = row.change == ROOM_CHANGE_QUIT;
        EXPECT_EQ(errors.Text().empty(), !quits) << row.name << ": " << errors.Text();
    }
    RoomChangeCode = ROOM_CHANGE_NONE;
    Room_ResetTables();
    g_CurrentRoomIndex = savedRoom;
    g_CurrentRoom = world;
}

// The score, lives and health tests compare under operation 1 (less), 2 (greater) or any other (equal); the number
// test counts an object's instances.
TEST_F(ActionEffects, ValueTestsCompareWithTheOperation)
{
    g_Score = 10;
    g_Lives = 3;
    g_Health = 50.5;
    Add(m_object, 0, 0);
    Add(m_object, 50, 0);
    const struct
    {
        const char* name;
        std::vector<SActionArg> args;
        double result;
    } rows[] = {
        {"action_if_score", {10, 0}, 1},    {"action_if_score", {11, 0}, 0},    {"action_if_score", {11, 1}, 1},
        {"action_if_score", {10, 1}, 0},    {"action_if_score", {9, 2}, 1},     {"action_if_score", {10, 2}, 0},
        {"action_if_score", {10, 5}, 1},    {"action_if_life", {3, 0}, 1},      {"action_if_life", {4, 0}, 0},
        {"action_if_life", {4, 1}, 1},      {"action_if_life", {3, 1}, 0},      {"action_if_life", {2, 2}, 1},
        {"action_if_life", {3, 2}, 0},      {"action_if_health", {50.5, 0}, 1}, {"action_if_health", {50, 0}, 0},
        {"action_if_health", {51, 1}, 1},   {"action_if_health", {50.5, 1}, 0}, {"action_if_health", {50, 2}, 1},
        {"action_if_health", {51, 2}, 0},   {"action_if_number", {0, 2, 0}, 1}, {"action_if_number", {0, 3, 0}, 0},
        {"action_if_number", {0, 3, 1}, 1}, {"action_if_number", {0, 2, 1}, 0}, {"action_if_number", {0, 1, 2}, 1},
        {"action_if_number", {0, 2, 2}, 0}, {"action_if_number", {1, 0, 0}, 1}, {"action_cd_present", {}, 1},
        {"action_cd_playing", {}, 0},
    };
    for (const auto& row : rows)
    {
        std::string args;
        for (const SActionArg& a : row.args)
            args += std::to_string(a.real) + " ";
        EXPECT_EQ(Action_Call(row.name, nullptr, row.args), row.result) << row.name << " " << args;
    }

    // Lives and health set relative add to the current value; the score is a whole number.
    Action_SetRelative(1);
    Action_Call("action_set_life", nullptr, {2});
    Action_Call("action_set_health", nullptr, {-0.5});
    Action_SetRelative(0);
    EXPECT_EQ(g_Lives, 5);
    EXPECT_DOUBLE_EQ(g_Health, 50.0);
    Action_Call("action_set_life", nullptr, {7});
    Action_Call("action_set_health", nullptr, {12.25});
    Action_Call("action_set_score", nullptr, {7.75});
    EXPECT_EQ(g_Lives, 7);
    EXPECT_DOUBLE_EQ(g_Health, 12.25);
    EXPECT_EQ(g_Score, 7);
    Variable_ResetGameState();
}

// The cursor action keeps the sprite and shows the system cursor only for a second argument above 0; the full-screen
// action asks for a window (1), full screen (2) or the other of the two (any other value).
TEST_F(ActionEffects, CursorAndFullScreenSettings)
{
    const SWindowRecord savedWindow = g_WindowRecord;
    const struct
    {
        int before;
        double action;
        int after;
    } modes[] = {{1, 1, 0}, {0, 1, 0}, {0, 2, 1}, {1, 2, 1}, {0, 0, 1}, {1, 0, 0}, {1, 3, 0}, {0, -1, 1}};
    for (const auto& mode : modes)
    {
        g_WindowRecord.fullScreen = mode.before;
        g_WindowRecord.modeChangePending = 0;
        Action_Call("action_fullscreen", nullptr, {mode.action});
        EXPECT_EQ(g_WindowRecord.fullScreen, mode.after) << mode.before << " " << mode.action;
        EXPECT_EQ(g_WindowRecord.modeChangePending, 1);
    }
    g_WindowRecord = savedWindow;

    const int savedSprite = g_CursorSprite;
    const bool savedShow = g_bOptionShowCursor;
    Action_Call("action_set_cursor", nullptr, {double(m_sprite), 0});
    EXPECT_EQ(g_CursorSprite, m_sprite);
    EXPECT_FALSE(g_bOptionShowCursor);
    Action_Call("action_set_cursor", nullptr, {-1, 1});
    EXPECT_EQ(g_CursorSprite, -1);
    EXPECT_TRUE(g_bOptionShowCursor);
    g_CursorSprite = savedSprite;
    g_bOptionShowCursor = savedShow;
}

// A potential step goes straight at the goal through an instance that is not solid unless told to avoid all (a
// fourth argument above 0); a die of just over one side still always comes up true (1001 in 1001).
TEST_F(ActionEffects, PotentialStepAvoidsAllOnlyWhenAskedAndDiceOfOneSide)
{
    const int crate = MakeObject(m_sprite);
    Add(crate, 120, 100);
    for (const double avoidAll : {0.0, 1.0, 2.0})
    {
        CInstance* self = Add(m_object, 100, 100);
        Action_Call("action_potential_step", self, {300, 100, 4, avoidAll});
        if (avoidAll > 0)
            EXPECT_FALSE(self->m_x == 104.0f && self->m_y == 100.0f) << avoidAll;
        else
        {
            EXPECT_FLOAT_EQ(self->m_x, 104.0f);
            EXPECT_FLOAT_EQ(self->m_y, 100.0f);
        }
        self->SetPosition(400, 400 + 40 * avoidAll); // out of the way of the next one
    }
    // Relative: the goal is taken from self.
    CInstance* self = Add(m_object, 100, 300);
    Action_SetRelative(1);
    Action_Call("action_potential_step", self, {200, 0, 4, 0});
    Action_SetRelative(0);
    EXPECT_FLOAT_EQ(self->m_x, 104.0f);
    EXPECT_FLOAT_EQ(self->m_y, 300.0f);

    int falses = 0;
    for (int i = 0; i < 20000; ++i)
        falses += Call("action_if_dice", nullptr, {1.001}) == 1.0 ? 0 : 1;
    EXPECT_EQ(falses, 0);
}
