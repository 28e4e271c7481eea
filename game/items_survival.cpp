// The survival mode screen's items: progressive and arcade, one and two players, in one ring from top to bottom
// (progressive one player, progressive two players, arcade one player, arcade two players).
#include "game/ModeScreen.h"
#include "game/ResourceIds.h"

namespace
{
// Binds the four items of one menu screen to shared mode-screen helpers by way of a single
// constant record, which names the neighbours, mode values, colours and level slots. Create and
// Draw pass parts of it on, and the alarms read it to move the highlight: alarm 0 goes one place
// down the ring, alarm 1 one place up. Step and the mouse presses lead to the same user event,
// which starts the chosen mode. The initializer is positional, so its values must stay in the
// field order of SModeRing.
const SModeRing kRing = {Obj::obj_progressive_sp,
                         Obj::obj_progressive_mp,
                         Obj::obj_singleplayer,
                         Obj::obj_multiplayer,
                         0,
                         1,
                         "SP",
                         "MP",
                         Slot::best_level,
                         Slot::best_level_mp,
                         MENU_YELLOW,
                         MENU_ORANGE,
                         &ovl_Script_scr_start_mode_1p};
} // namespace

// ---- progressive, one player (object 32): the screen's first item

void ovl_Object_obj_progressive_sp_Create_0(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    ModeItem_ProgressiveOneCreate(self, other, kRing);
}

// User event 0 refreshes the highlight, which is why this item starts its mode from user event 1.
void ovl_Object_obj_progressive_sp_Other_10(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    ModeItem_Highlight(self, other);
}

void ovl_Object_obj_progressive_sp_Alarm_0(CInstance* self, CInstance*)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    // The four items are fixed on this screen, so the highlight goes straight to the neighbour
    // with no search for one that exists.
    Menu_Pass(self, kRing.progressiveTwo);
}

void ovl_Object_obj_progressive_sp_Alarm_1(CInstance* self, CInstance*)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    // Up from the first item wraps to the last, arcade for two players, which closes the ring.
    Menu_Pass(self, kRing.arcadeTwo);
}

void ovl_Object_obj_progressive_sp_Step_0(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    // The 1 is the user event that starts the mode, the same number the mouse handlers use. User
    // event n is the handler Other_(10+n), so 1 leads to Other_11.
    ModeItem_Step(self, other, 1);
}

// A left press (4) and a right press (5) both start the mode, whether or not the item was
// highlighted before.
void ovl_Object_obj_progressive_sp_Mouse_4(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Menu_UserEvent(self, other, 1);
}

void ovl_Object_obj_progressive_sp_Mouse_5(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Menu_UserEvent(self, other, 1);
}

void ovl_Object_obj_progressive_sp_Other_11(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    // Progressive play resumes from a stored level, unlike the arcade item, which goes to the map
    // room itself.
    Mode_StartStoredLevel(self, other, kRing.oneMode);
}

void ovl_Object_obj_progressive_sp_Draw_0(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    // Progressive items label their value as the current level, arcade items as the best level;
    // the text slot is what sets the two apart.
    Mode_DrawOnePlayerItem(self, other, kRing.labelColour, kRing.valueColour, Slot::str_current_level);
}

// ---- progressive, two players (object 33)

void ovl_Object_obj_progressive_mp_Create_0(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    ModeItem_ProgressiveTwoCreate(self, other, kRing);
}

void ovl_Object_obj_progressive_mp_Alarm_0(CInstance* self, CInstance*)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    // Down leaves the progressive pair and enters the arcade pair.
    Menu_Pass(self, kRing.arcadeOne);
}

void ovl_Object_obj_progressive_mp_Alarm_1(CInstance* self, CInstance*)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Menu_Pass(self, kRing.progressiveOne);
}

void ovl_Object_obj_progressive_mp_Step_0(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    ModeItem_Step(self, other, 1);
}

void ovl_Object_obj_progressive_mp_Mouse_4(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Menu_UserEvent(self, other, 1);
}

void ovl_Object_obj_progressive_mp_Mouse_5(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Menu_UserEvent(self, other, 1);
}

// The frame is handed to the helper and no Line is set here, so progress within the start has to
// be recorded by the helper.
void ovl_Object_obj_progressive_mp_Other_11(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    ModeItem_ProgressiveTwoStart(self, other, kRing, frame);
}

void ovl_Object_obj_progressive_mp_Draw_0(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Mode_DrawTwoPlayerItem(self, other, kRing.labelColour, kRing.valueColour, Slot::str_current_level);
}

// ---- arcade, one player (object 34)

void ovl_Object_obj_singleplayer_Create_0(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    ModeItem_ArcadeOneCreate(self, other, kRing);
}

// Other_4 is the room start event, which runs after the Create events of the room's instances, so
// the texts are set again once those exist.
void ovl_Object_obj_singleplayer_Other_4(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    ModeItem_ArcadeOneTexts(self, other, kRing);
}

void ovl_Object_obj_singleplayer_Alarm_0(CInstance* self, CInstance*)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Menu_Pass(self, kRing.arcadeTwo);
}

void ovl_Object_obj_singleplayer_Alarm_1(CInstance* self, CInstance*)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    // Up must mirror the down step of the item above: progressive two players passes down to this
    // one, so this one passes back up to it.
    Menu_Pass(self, kRing.progressiveTwo);
}

void ovl_Object_obj_singleplayer_Step_0(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    ModeItem_Step(self, other, 1);
}

void ovl_Object_obj_singleplayer_Mouse_4(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Menu_UserEvent(self, other, 1);
}

void ovl_Object_obj_singleplayer_Mouse_5(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Menu_UserEvent(self, other, 1);
}

void ovl_Object_obj_singleplayer_Other_11(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    // Both globals are set before the room change, so the next room finds them ready. Clearing
    // progressive matters because an earlier progressive game may have left it set.
    Unit_Global(Slot::mode) = CUnitValue(kRing.oneMode);
    Unit_Global(Slot::progressive) = CUnitValue(0.0);
    Menu_Goto(self, other, Room::rm_map_building);
}

void ovl_Object_obj_singleplayer_Draw_0(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Mode_DrawOnePlayerItem(self, other, kRing.labelColour, kRing.valueColour, Slot::str_best_level);
}

// ---- arcade, two players (object 35)

void ovl_Object_obj_multiplayer_Create_0(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    ModeItem_ArcadeTwoCreate(self, other, kRing);
}

void ovl_Object_obj_multiplayer_Alarm_0(CInstance* self, CInstance*)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    // Down from the last item returns to the first.
    Menu_Pass(self, kRing.progressiveOne);
}

void ovl_Object_obj_multiplayer_Alarm_1(CInstance* self, CInstance*)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Menu_Pass(self, kRing.arcadeOne);
}

void ovl_Object_obj_multiplayer_Step_0(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    // This item starts from user event 0, not 1 as the other three do, because its start code is
    // in Other_10. Step and both mouse handlers must keep the same number.
    ModeItem_Step(self, other, 0);
}

void ovl_Object_obj_multiplayer_Mouse_4(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Menu_UserEvent(self, other, 0);
}

void ovl_Object_obj_multiplayer_Mouse_5(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Menu_UserEvent(self, other, 0);
}

void ovl_Object_obj_multiplayer_Other_10(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    // Cleared before the cases split, so it is 0 even when only the notice follows.
    Unit_Global(Slot::progressive) = CUnitValue(0.0);
    // Pad support is tested first, so a touchscreen device that also supports pads goes to the
    // setup room. The mode global is set in this case alone.
    if (Mode_PadsSupported(self, other))
    {
        Unit_Global(Slot::mode) = CUnitValue(kRing.twoMode);
        Menu_Goto(self, other, Room::rm_mp_setup);
        // Asking for a room change does not end the event; without this return the touchscreen
        // test or the notice would still run.
        return;
    }
    frame.Line(2);
    if (Mode_Touchscreen())
    {
        // The touchscreen case starts through scr_start_mode_1, not the scr_start_mode_1p held in
        // kRing.
        Unit_CallScript(&ovl_Script_scr_start_mode_1, self, other);
        return;
    }
    frame.Line(3);
    // Reached with neither pads nor a touchscreen: no room change is asked for here, and the
    // player gets a notice instead.
    Mode_TwoPlayerNotice();
}

void ovl_Object_obj_multiplayer_Draw_0(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Mode_DrawTwoPlayerItem(self, other, kRing.labelColour, kRing.valueColour, Slot::str_best_level);
}
