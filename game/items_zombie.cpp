// The zombie mode screen's items: progressive and arcade, one and two players, in one ring from top to bottom, red.
#include "game/ModeScreen.h"
#include "game/ResourceIds.h"

namespace
{
// Wires the four zombie items to GameMaker's events and leaves most of the work to shared
// ModeItem_, Mode_ and Menu_ helpers. kRing holds the neighbours, mode numbers, colours and start
// script that the handlers and helpers take; it is filled by position, so the order of its entries
// matters. Alarm 0 of an item passes the highlight down the ring and alarm 1 passes it up. A click
// on three of the items starts play through a user event, while the arcade one-player item calls
// its start directly.
const SModeRing kRing = {Obj::obj_progressive_zsp,
                         Obj::obj_progressive_zmp,
                         Obj::obj_zombies_sp,
                         Obj::obj_zombies_mp,
                         4,
                         5,
                         "ZSP",
                         "ZMP",
                         Slot::best_level_z,
                         Slot::best_level_mp_z,
                         MENU_RED,
                         MENU_RED,
                         &ovl_Script_scr_start_mode_5p};

// The arcade one-player start, done by the Step and the mouse events themselves.
void StartArcadeOne(CInstance* self, CInstance* other)
{
    // The globals below are written after the room is requested. GameMaker changes rooms once the
    // running event is over, so they are set before rm_map_building begins.
    Menu_Goto(self, other, Room::rm_map_building);
    // oneMode is 4, the same number the progressive one-player item starts with. The progressive
    // flag at 0 is what tells the arcade run apart.
    Unit_Global(Slot::mode) = CUnitValue(kRing.oneMode);
    Unit_Global(Slot::progressive) = CUnitValue(0.0);
}
} // namespace

// ---- progressive, one player (object 37): the screen's first item

void ovl_Object_obj_progressive_zsp_Create_0(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    ModeItem_ProgressiveOneCreate(self, other, kRing);
}

// User event 0 settles the highlight here and user event 1 starts play, so the numbers given to
// Menu_UserEvent below are not interchangeable.
void ovl_Object_obj_progressive_zsp_Other_10(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    ModeItem_Highlight(self, other);
}

void ovl_Object_obj_progressive_zsp_Alarm_0(CInstance* self, CInstance*)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Menu_Pass(self, kRing.progressiveTwo);
}

// Up from the top item wraps round to the last one, arcadeTwo, which closes the ring.
void ovl_Object_obj_progressive_zsp_Alarm_1(CInstance* self, CInstance*)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Menu_Pass(self, kRing.arcadeTwo);
}

void ovl_Object_obj_progressive_zsp_Step_0(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    ModeItem_Step(self, other, 1);
}

// The left press raises user event 1 without a highlight test here, so the clicked item answers
// even if the highlight is elsewhere.
void ovl_Object_obj_progressive_zsp_Mouse_4(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Menu_UserEvent(self, other, 1);
}

// Event 5 is GameMaker's right press; it starts play just as the left one does.
void ovl_Object_obj_progressive_zsp_Mouse_5(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Menu_UserEvent(self, other, 1);
}

void ovl_Object_obj_progressive_zsp_Other_11(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Mode_StartStoredLevel(self, other, kRing.oneMode);
}

void ovl_Object_obj_progressive_zsp_Draw_0(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    // The label stands 5 pixels higher than on the survival screen.
    Mode_DrawOnePlayerItem(self, other, kRing.labelColour, kRing.valueColour, Slot::str_current_level, true);
}

// ---- progressive, two players (object 38)

void ovl_Object_obj_progressive_zmp_Create_0(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    ModeItem_ProgressiveTwoCreate(self, other, kRing);
}

// Down leads out of the progressive pair into the arcade pair, to the third item of the ring.
void ovl_Object_obj_progressive_zmp_Alarm_0(CInstance* self, CInstance*)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Menu_Pass(self, kRing.arcadeOne);
}

void ovl_Object_obj_progressive_zmp_Alarm_1(CInstance* self, CInstance*)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Menu_Pass(self, kRing.progressiveOne);
}

void ovl_Object_obj_progressive_zmp_Step_0(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    ModeItem_Step(self, other, 1);
}

void ovl_Object_obj_progressive_zmp_Mouse_4(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Menu_UserEvent(self, other, 1);
}

void ovl_Object_obj_progressive_zmp_Mouse_5(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Menu_UserEvent(self, other, 1);
}

void ovl_Object_obj_progressive_zmp_Other_11(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    // The frame is handed over and no line is set here, so marking lines is left to the helper.
    ModeItem_ProgressiveTwoStart(self, other, kRing, frame);
}

void ovl_Object_obj_progressive_zmp_Draw_0(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Mode_DrawTwoPlayerItem(self, other, kRing.labelColour, kRing.valueColour, Slot::str_current_level);
}

// ---- arcade, one player (object 39): no user event, the Step and the mouse start play

void ovl_Object_obj_zombies_sp_Create_0(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    ModeItem_ArcadeOneCreate(self, other, kRing);
}

// Event 4 of this group is Room Start, which GameMaker runs after the Create events of the room's
// instances. The texts are therefore set when the whole screen exists.
void ovl_Object_obj_zombies_sp_Other_4(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    ModeItem_ArcadeOneTexts(self, other, kRing);
}

void ovl_Object_obj_zombies_sp_Alarm_0(CInstance* self, CInstance*)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Menu_Pass(self, kRing.arcadeTwo);
}

void ovl_Object_obj_zombies_sp_Alarm_1(CInstance* self, CInstance*)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Menu_Pass(self, kRing.progressiveTwo);
}

void ovl_Object_obj_zombies_sp_Step_0(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    // The order of the two tests counts: the button is looked at only if Menu_StepMoves, which
    // also gets to handle the highlight, returns true.
    if (Menu_StepMoves(self, false, 0, 1) && Menu_Flag(Slot::button_pressed))
    {
        StartArcadeOne(self, other);
        // Set on the button path alone; the mouse events share the same start but leave
        // no_touch_gui as it is.
        Unit_Global(Slot::no_touch_gui) = CUnitValue(1.0);
    }
}

void ovl_Object_obj_zombies_sp_Mouse_4(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    StartArcadeOne(self, other);
}

void ovl_Object_obj_zombies_sp_Mouse_5(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    StartArcadeOne(self, other);
}

void ovl_Object_obj_zombies_sp_Draw_0(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Mode_DrawOnePlayerItem(self, other, kRing.labelColour, kRing.valueColour, Slot::str_best_level);
}

// ---- arcade, two players (object 40)

void ovl_Object_obj_zombies_mp_Create_0(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    ModeItem_ArcadeTwoCreate(self, other, kRing);
}

// Down from the last item returns to the top. Followed by alarm 0, the ring runs progressiveOne,
// progressiveTwo, arcadeOne, arcadeTwo and progressiveOne again.
void ovl_Object_obj_zombies_mp_Alarm_0(CInstance* self, CInstance*)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Menu_Pass(self, kRing.progressiveOne);
}

void ovl_Object_obj_zombies_mp_Alarm_1(CInstance* self, CInstance*)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Menu_Pass(self, kRing.arcadeOne);
}

void ovl_Object_obj_zombies_mp_Step_0(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    // Three separate tests: a move and an activation can both happen in one step.
    frame.Line(1);
    // The alarm of 1 puts the move off to the next step. Passing the highlight at once could let
    // an item whose Step runs later see the same press and move it again.
    if (Menu_Selected(self) && Menu_Flag(Slot::select_down)) Menu_SetAlarm(self, 0, 1);
    frame.Line(2);
    if (Menu_Selected(self) && Menu_Flag(Slot::select_up)) Menu_SetAlarm(self, 1, 1);
    frame.Line(3);
    if (Menu_Selected(self) && Menu_Flag(Slot::button_pressed))
    {
        // For this item user event 0 is the start, while the progressive items start with user
        // event 1.
        Menu_UserEvent(self, other, 0);
        Unit_Global(Slot::no_touch_gui) = CUnitValue(1.0);
    }
}

void ovl_Object_obj_zombies_mp_Mouse_4(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Menu_UserEvent(self, other, 0);
}

void ovl_Object_obj_zombies_mp_Mouse_5(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Menu_UserEvent(self, other, 0);
}

// Picks the first way to play that the device offers: the pad setup room, then the touchscreen
// start, else a notice. The early returns keep a device with both pads and a touchscreen on the
// pad path.
void ovl_Object_obj_zombies_mp_Other_10(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    if (Mode_PadsSupported(self, other))
    {
        Unit_Global(Slot::progressive) = CUnitValue(0.0);
        // twoMode is 5, and it has to be set before the setup room: the Back item there reads mode
        // and returns to rm_zombie for 5.
        Unit_Global(Slot::mode) = CUnitValue(kRing.twoMode);
        Menu_Goto(self, other, Room::rm_mp_setup);
        return;
    }
    frame.Line(2);
    if (Mode_Touchscreen())
    {
        Unit_Global(Slot::progressive) = CUnitValue(0.0);
        // This start skips the setup room and calls the arcade script, not the scr_start_mode_5p
        // that kRing carries for the progressive item.
        Unit_CallScript(&ovl_Script_scr_start_mode_5, self, other);
        return;
    }
    frame.Line(3);
    Mode_TwoPlayerNotice();
}

void ovl_Object_obj_zombies_mp_Draw_0(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Mode_DrawTwoPlayerItem(self, other, kRing.labelColour, kRing.valueColour, Slot::str_best_level);
}
