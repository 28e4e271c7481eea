// The custom level screen's last four items: one or two players, the soldiers' hit points and speed, and zombies in
// place of soldiers.
#include "game/CustomItems.h"
#include "game/ResourceIds.h"

namespace
{

// Confirm, left, right: the toggle of the item.
bool Toggled(CInstance* self, bool upFirst, int downAlarm, int upAlarm)
{
    // The flags are read only when Menu_StepMoves returns true, because && stops at the first
    // false. upFirst and the two alarm numbers are just passed through: the players item sends
    // (false, 0, 1), the zombies item (true, 1, 0). With only two values to choose from, left and
    // right need no direction, so all three inputs have the same effect.
    return Menu_StepMoves(self, upFirst, downAlarm, upAlarm) &&
           (Menu_Flag(Slot::button_pressed) || Menu_Flag(Slot::select_right) || Menu_Flag(Slot::select_left));
}

// "Off" becomes "On", anything else "Off".
void ToggleZombies()
{
    // A reference to the global itself, so the assignment below changes the stored setting. The
    // old text is compared before the new one is written.
    RValue& zombies = Unit_Global(Slot::zombies_custom);
    // The stored words are always the English "On" and "Off", whatever the language, and Draw
    // compares against the same words. Translating them here would break both tests.
    zombies = CUnitValue(Unit_TextEquals(zombies, "Off") ? "On" : "Off");
}

// Fills the four level captions in the item's own slots, for the hit points and the speed item
// alike. The language is picked when Create runs, so a later change of language shows only once
// the item is created again.
void LevelTexts(CInstance* self)
{
    Unit_Slot(self, Slot::str_low) = CUnitValue(Menu_Text("Bajo", "Low"));
    Unit_Slot(self, Slot::str_normal) = CUnitValue("Normal");
    Unit_Slot(self, Slot::str_high) = CUnitValue(Menu_Text("Alto", "High"));
    Unit_Slot(self, Slot::str_very_high) = CUnitValue(Menu_Text("Muy alto", "Very High"));
}
} // namespace

// ---- players (object 46): one or two, and the mode with it
void ovl_Object_obj_players_Create_0(CInstance* self, CInstance*)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Unit_Slot(self, Slot::str_label) = CUnitValue(Menu_Text("Jugadores", "Players"));
}

// Step names alarm 0 for down and alarm 1 for up, so this one leads to the item below, hit points.
void ovl_Object_obj_players_Alarm_0(CInstance* self, CInstance*)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Menu_Pass(self, Obj::obj_hp_custom);
}

// The way up, out of these four items to the enemy count.
void ovl_Object_obj_players_Alarm_1(CInstance* self, CInstance*)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Menu_Pass(self, Obj::obj_enemy_count);
}

void ovl_Object_obj_players_Step_0(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    // Runs in every step, highlighted or not, so the mode follows the player count even when the
    // count was changed elsewhere: 1 player gives mode 2, anything else gives mode 3.
    Unit_Global(Slot::mode) = CUnitValue(Unit_Equals(Unit_Global(Slot::players), 1) ? 2.0 : 3.0);
    frame.Line(2);
    // User event 0 is Other_10 in GameMaker's numbering. Keys and mouse both go through it, so the
    // device test there covers each of them.
    if (Toggled(self, false, 0, 1)) Menu_UserEvent(self, other, 0);
}

// Mouse_4 is GameMaker's left press and Mouse_5 the right press. Neither handler looks at the
// highlight or at Menu_StepMoves before it acts.
void ovl_Object_obj_players_Mouse_4(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Menu_UserEvent(self, other, 0);
}

void ovl_Object_obj_players_Mouse_5(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Menu_UserEvent(self, other, 0);
}

void ovl_Object_obj_players_Other_10(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    // The count changes only with pad support or a touchscreen. Without either, players and mode
    // stay as they are and the notice is called instead.
    if (Mode_PadsSupported(self, other) || Mode_Touchscreen())
    {
        // Kept in a local because the next line overwrites players, and the mode must still be
        // chosen from the old count. With players at 1, one is true and the result is 2 players
        // and mode 3; with 2 it is 1 player and mode 2, the same pairs that Step derives.
        const bool one = Unit_Equals(Unit_Global(Slot::players), 1);
        Unit_Global(Slot::players) = CUnitValue(one ? 2.0 : 1.0);
        Unit_Global(Slot::mode) = CUnitValue(one ? 3.0 : 2.0);
        return;
    }
    frame.Line(2);
    Mode_TwoPlayerNotice();
}

void ovl_Object_obj_players_Draw_0(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    // The number is turned into text first. Custom_DrawItem gets the address of this local, which
    // stays alive until the call is over.
    const CUnitValue count = Call_string(self, other, Unit_Global(Slot::players));
    Custom_DrawItem(self, other, &count);
}

// ---- hit points (object 47): Low, Normal, High, Very High

void ovl_Object_obj_hp_custom_Create_0(CInstance* self, CInstance*)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Unit_Slot(self, Slot::str_label) = CUnitValue(Menu_Text("Salud", "Hit Points"));
    LevelTexts(self);
}

void ovl_Object_obj_hp_custom_Alarm_0(CInstance* self, CInstance*)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    // Down to enemy speed; alarm 1 below goes back up to the players item.
    Menu_Pass(self, Obj::obj_enemy_speed);
}

void ovl_Object_obj_hp_custom_Alarm_1(CInstance* self, CInstance*)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Menu_Pass(self, Obj::obj_players);
}

void ovl_Object_obj_hp_custom_Step_0(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    // The step logic is shared with the speed item. What differs between the two is kept in their
    // user events, each naming its own global.
    Custom_ValueStep(self, other);
}

void ovl_Object_obj_hp_custom_Mouse_4(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    // Both mouse buttons raise event 0, so a click runs the step with true; the step with false in
    // event 1 is not reached by mouse.
    Menu_UserEvent(self, other, 0);
}

void ovl_Object_obj_hp_custom_Mouse_5(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Menu_UserEvent(self, other, 0);
}

void ovl_Object_obj_hp_custom_Other_10(CInstance*, CInstance*)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    // The level lives in a global, not in the item, which is why neither instance is used here.
    // Event 1 calls the same function on the same global with the opposite flag.
    Custom_StepLevel(Slot::hp_custom, true);
}

void ovl_Object_obj_hp_custom_Other_11(CInstance*, CInstance*)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Custom_StepLevel(Slot::hp_custom, false);
}

void ovl_Object_obj_hp_custom_Draw_0(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    const CUnitValue level = Custom_LevelText(self, Slot::hp_custom);
    // Only a string is handed on as the value; for any other kind the pointer is null. The last
    // argument is false here and true for the speed item, whose Spanish label has two lines.
    Custom_DrawItem(self, other, level.Kind() == KIND_STRING ? &level : nullptr, false);
}

// ---- enemy speed (object 48): the same four levels, with a two-line Spanish label

void ovl_Object_obj_enemy_speed_Create_0(CInstance* self, CInstance*)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    // The # is a line break in this GameMaker text, so only the Spanish label is split in two.
    Unit_Slot(self, Slot::str_label) = CUnitValue(Menu_Text("Velocidad de#los enemigos", "Enemy Speed"));
    LevelTexts(self);
}

void ovl_Object_obj_enemy_speed_Alarm_0(CInstance* self, CInstance*)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    // Down to the zombies item, up (alarm 1) to hit points.
    Menu_Pass(self, Obj::obj_zombies_custom);
}

void ovl_Object_obj_enemy_speed_Alarm_1(CInstance* self, CInstance*)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Menu_Pass(self, Obj::obj_hp_custom);
}

void ovl_Object_obj_enemy_speed_Step_0(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Custom_ValueStep(self, other);
}

void ovl_Object_obj_enemy_speed_Mouse_4(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Menu_UserEvent(self, other, 0);
}

void ovl_Object_obj_enemy_speed_Mouse_5(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Menu_UserEvent(self, other, 0);
}

void ovl_Object_obj_enemy_speed_Other_10(CInstance*, CInstance*)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    // Works like the hit points item, on speed_custom. A new level item needs its own global in
    // both user events and in Draw.
    Custom_StepLevel(Slot::speed_custom, true);
}

void ovl_Object_obj_enemy_speed_Other_11(CInstance*, CInstance*)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Custom_StepLevel(Slot::speed_custom, false);
}

void ovl_Object_obj_enemy_speed_Draw_0(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    const CUnitValue level = Custom_LevelText(self, Slot::speed_custom);
    // As with hit points, a level that gives no string is passed as null; true goes with the
    // two-line label.
    Custom_DrawItem(self, other, level.Kind() == KIND_STRING ? &level : nullptr, true);
}

// ---- zombies (object 49): On or Off; up is tested first, down leads back to Start

void ovl_Object_obj_zombies_custom_Create_0(CInstance* self, CInstance*)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Unit_Slot(self, Slot::str_label) = CUnitValue(Menu_Text("Zombis", "Zombies"));
    // These captions are for display only. The setting itself is kept as "On" or "Off" in English
    // and never takes the translated words.
    Unit_Slot(self, Slot::str_on) = CUnitValue(Menu_Text("Prendido", "On"));
    Unit_Slot(self, Slot::str_off) = CUnitValue(Menu_Text("Apagado", "Off"));
}

void ovl_Object_obj_zombies_custom_Alarm_0(CInstance* self, CInstance*)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    // The alarm numbers are swapped compared with the other three items: Step passes 1 for down
    // and 0 for up, so alarm 0 goes up to enemy speed and alarm 1 goes down to Start. Changing the
    // numbers in Step means exchanging these two handlers as well.
    Menu_Pass(self, Obj::obj_enemy_speed);
}

void ovl_Object_obj_zombies_custom_Alarm_1(CInstance* self, CInstance*)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Menu_Pass(self, Obj::obj_custom_start);
}

void ovl_Object_obj_zombies_custom_Step_0(CInstance* self, CInstance*)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    // Calls the toggle directly, with no user event in between, since there is no condition to
    // check as there is for the players item.
    if (Toggled(self, true, 1, 0)) ToggleZombies();
}

void ovl_Object_obj_zombies_custom_Mouse_4(CInstance*, CInstance*)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    ToggleZombies();
}

void ovl_Object_obj_zombies_custom_Mouse_5(CInstance*, CInstance*)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    ToggleZombies();
}

void ovl_Object_obj_zombies_custom_Draw_0(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    // Any value other than "On" is shown with the Off caption.
    const bool on = Unit_TextEquals(Unit_Global(Slot::zombies_custom), "On");
    // Passes the address of the item's own slot, so no temporary is needed as it is for the player
    // count.
    Custom_DrawItem(self, other, &Unit_Slot(self, on ? Slot::str_on : Slot::str_off));
}
