// The custom level screen's Start item and its first three setting items (map, gun, number of soldiers). Each
// setting item changes its global forward on confirm, right or a click, and backward on left.
#include "game/CustomItems.h"
#include "game/ResourceIds.h"

namespace
{

// Slot::location is the index, so the printed number is one higher: 3 shows "(4/10) Forest". The
// order must also match the images of spr_map_preview, which Draw_0 picks with the same global.
const char* const kLocationsEnglish[10] = {
    "(1/10) Building", "(2/10) Lab",         "(3/10) Snowy yard",  "(4/10) Forest", "(5/10) Desert",
    "(6/10) The yard", "(7/10) Dusty ruins", "(8/10) Arctic post", "(9/10) Town",   "(10/10) Cave"};
// SetTexts pairs this table with the English one by index, so an entry moved in one must move in
// the other.
const char* const kLocationsSpanish[10] = {
    "(1/10) Edificio", "(2/10) Laboratorio", "(3/10) Patio cubierto de nieve", "(4/10) Bosque",
    "(5/10) Desierto", "(6/10) El patio",    "(7/10) Ruinas polvorientas",     "(8/10) Puesto ártico",
    "(9/10) Pueblo",   "(10/10) Cueva"};
// Indexed by Slot::weapon: 7 shows "(8/10) Mini gun". The Spanish table below keeps the same
// order.
const char* const kWeaponsEnglish[10] = {
    "(1/10) Pistol", "(2/10) Assault rifle", "(3/10) Shotgun",  "(4/10) Rocket launcher",  "(5/10) Dual pistols",
    "(6/10) Sniper", "(7/10) Crossbow",      "(8/10) Mini gun", "(9/10) Three shot burst", "(10/10) Flamethrower"};
const char* const kWeaponsSpanish[10] = {
    "(1/10) Pistola",      "(2/10) Fusil de asalto", "(3/10) Escopeta",
    "(4/10) Lanzacohetes", "(5/10) Pistolas dobles", "(6/10) Fusil de francotirador",
    "(7/10) Ballesta",     "(8/10) Ametralladora",   "(9/10) Ráfaga de tres disparos",
    "(10/10) Lanzallamas"};

// The parameters are references to arrays of exactly 10, so a table of another length does not
// compile and the loop below cannot run past the end. Spanish comes first, as in Menu_Text;
// swapped tables would still compile.
void SetTexts(CInstance* self, int slot, const char* const (&spanish)[10], const char* const (&english)[10])
{
    // Each text is chosen once, at creation, and the draw events read the stored element.
    for (int k = 0; k <= 9; ++k)
        Unit_SetElement(Unit_Slot(self, slot), k, CUnitValue(Menu_Text(spanish[k], english[k])));
}
} // namespace

// ---- Start (object 42): the screen's first item
void ovl_Object_obj_custom_start_Create_0(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Unit_Slot(self, Slot::str_label) = CUnitValue(Menu_Text("Empezar", "Start"));
    frame.Line(2);
    // User event 0 is Other_10 below, which sets whether this item begins selected.
    Menu_UserEvent(self, other, 0);
}

void ovl_Object_obj_custom_start_Other_10(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    // Only Start sets its own selection at creation; the three setting items leave theirs alone.
    Menu_Select(self, Menu_HighlightRule(self, other) ? 1 : 0);
}

void ovl_Object_obj_custom_start_Alarm_0(CInstance* self, CInstance*)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    // In these items alarm 0 passes the selection on and alarm 1 passes it back. The forward order
    // is Start, location, weapon, enemy count, then obj_players, so an item added between two
    // others needs both neighbours changed.
    Menu_Pass(self, Obj::obj_location);
}

void ovl_Object_obj_custom_start_Alarm_1(CInstance* self, CInstance*)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    // Start is the first item, so going back leads to obj_zombies_custom instead of a neighbour in
    // this chain.
    Menu_Pass(self, Obj::obj_zombies_custom);
}

void ovl_Object_obj_custom_start_Step_0(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    // 0 and 1 match the two alarm events above. The button flag is looked at only when
    // Menu_StepMoves answers true.
    if (Menu_StepMoves(self, false, 0, 1) && Menu_Flag(Slot::button_pressed))
    {
        // Started by key or pad: play hides the on-screen touch controls.
        Unit_Global(Slot::no_touch_gui) = CUnitValue(1.0);
        // User event 1 is Other_11, which may start the game, so the touch flag has to be set
        // before it.
        Menu_UserEvent(self, other, 1);
    }
}

void ovl_Object_obj_custom_start_Mouse_4(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    // A click goes straight to the start event and, unlike Step_0, leaves no_touch_gui as it was.
    Menu_UserEvent(self, other, 1);
}

void ovl_Object_obj_custom_start_Mouse_5(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Menu_UserEvent(self, other, 1);
}

void ovl_Object_obj_custom_start_Other_11(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    // Mode 2 is settled first and returns. Any other value, undefined included, goes through the
    // two-player checks below, where pads come before the touchscreen: a device with both goes to
    // the setup room.
    if (Unit_Equals(Unit_Global(Slot::mode), 2))
    {
        // A one-player custom game is no progressive game, whatever the game before it was.
        Unit_Global(Slot::progressive) = CUnitValue(0.0);
        Unit_CallScript(&ovl_Script_scr_start_mode_custom, self, other);
        return;
    }
    frame.Line(2);
    if (Mode_PadsSupported(self, other))
    {
        Unit_Global(Slot::progressive) = CUnitValue(0.0);
        // The mode is set before the room change is requested, and it becomes 3 whatever it held
        // before.
        Unit_Global(Slot::mode) = CUnitValue(3.0);
        Menu_Goto(self, other, Room::rm_mp_setup);
        return;
    }
    frame.Line(3);
    if (Mode_Touchscreen())
    {
        // Without pads the custom game starts directly, skipping rm_mp_setup, and this branch does
        // not touch the mode.
        Unit_CallScript(&ovl_Script_scr_start_mode_custom, self, other);
        return;
    }
    frame.Line(4);
    // Reached with neither pads nor a touchscreen: the event itself starts nothing and changes no
    // global.
    Mode_TwoPlayerNotice();
}

void ovl_Object_obj_custom_start_Draw_0(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    // Start has no setting to show, so it passes null where the other items pass the address of
    // their value text.
    Custom_DrawItem(self, other, nullptr);
}

// ---- location (object 43): the map, 0 to 9

void ovl_Object_obj_location_Create_0(CInstance* self, CInstance*)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Unit_Slot(self, Slot::str_label) = CUnitValue(Menu_Text("Ubicación", "Location"));
    // The texts must be stored before the first draw, because Draw_0 reads its element from this
    // array.
    SetTexts(self, Slot::str_locations, kLocationsSpanish, kLocationsEnglish);
}

void ovl_Object_obj_location_Alarm_0(CInstance* self, CInstance*)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Menu_Pass(self, Obj::obj_weapon);
}

void ovl_Object_obj_location_Alarm_1(CInstance* self, CInstance*)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Menu_Pass(self, Obj::obj_custom_start);
}

void ovl_Object_obj_location_Step_0(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    // All three setting items make this same call; what differs is their user events 0 and 1,
    // which step each item's own global.
    Custom_ValueStep(self, other);
}

void ovl_Object_obj_location_Mouse_4(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    // A click raises only user event 0, the forward step; going backward needs the left input
    // handled in Step_0.
    Menu_UserEvent(self, other, 0);
}

void ovl_Object_obj_location_Mouse_5(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Menu_UserEvent(self, other, 0);
}

void ovl_Object_obj_location_Other_10(CInstance*, CInstance*)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    // The bounds 0 and 9 are the first and last index of the text tables. Another map would need
    // longer tables, the new size in SetTexts, and a higher bound both here and in Other_11.
    Custom_Wrap(Slot::location, 0, 9, true, true);
}

void ovl_Object_obj_location_Other_11(CInstance*, CInstance*)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    // The same range as Other_10 with the direction flag false, which makes this the backward
    // step.
    Custom_Wrap(Slot::location, 0, 9, false, true);
}

void ovl_Object_obj_location_Draw_0(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    // The global is read as a whole number to index the array, so 0 gives "(1/10) Building". The
    // text is kept in a named local because Custom_DrawItem takes its address.
    const CUnitValue map = Unit_Element(Unit_Slot(self, Slot::str_locations), Unit_Int(Unit_Global(Slot::location)));
    Custom_DrawItem(self, other, &map);
    // The preview of the chosen map.
    Call_draw_sprite(self, other, Spr::spr_map_preview, Unit_Global(Slot::location), Menu_X(self) + 380,
                     Menu_Y(self) - 16);
}

// ---- weapon (object 44): the gun, 0 to 9

void ovl_Object_obj_weapon_Create_0(CInstance* self, CInstance*)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Unit_Slot(self, Slot::str_label) = CUnitValue(Menu_Text("Arma", "Weapon"));
    SetTexts(self, Slot::str_weapons, kWeaponsSpanish, kWeaponsEnglish);
}

void ovl_Object_obj_weapon_Alarm_0(CInstance* self, CInstance*)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Menu_Pass(self, Obj::obj_enemy_count);
}

void ovl_Object_obj_weapon_Alarm_1(CInstance* self, CInstance*)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Menu_Pass(self, Obj::obj_location);
}

void ovl_Object_obj_weapon_Step_0(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Custom_ValueStep(self, other);
}

void ovl_Object_obj_weapon_Mouse_4(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Menu_UserEvent(self, other, 0);
}

void ovl_Object_obj_weapon_Mouse_5(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Menu_UserEvent(self, other, 0);
}

void ovl_Object_obj_weapon_Other_10(CInstance*, CInstance*)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    // This range must stay equal to the indexes of the weapon tables, since Draw_0 uses the global
    // as an array index.
    Custom_Wrap(Slot::weapon, 0, 9, true, true);
}

void ovl_Object_obj_weapon_Other_11(CInstance*, CInstance*)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Custom_Wrap(Slot::weapon, 0, 9, false, true);
}

void ovl_Object_obj_weapon_Draw_0(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    // The stored value 9 gives "(10/10) Flamethrower", the last element.
    const CUnitValue gun = Unit_Element(Unit_Slot(self, Slot::str_weapons), Unit_Int(Unit_Global(Slot::weapon)));
    Custom_DrawItem(self, other, &gun);
}

// ---- enemy count (object 45): 1 to 5 soldiers

void ovl_Object_obj_enemy_count_Create_0(CInstance* self, CInstance*)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Unit_Slot(self, Slot::str_label) = CUnitValue(Menu_Text("Enemigos", "Enemies"));
}

void ovl_Object_obj_enemy_count_Alarm_0(CInstance* self, CInstance*)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    // The chain goes on to obj_players, which is not one of the setting items defined here.
    Menu_Pass(self, Obj::obj_players);
}

void ovl_Object_obj_enemy_count_Alarm_1(CInstance* self, CInstance*)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Menu_Pass(self, Obj::obj_weapon);
}

void ovl_Object_obj_enemy_count_Step_0(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Custom_ValueStep(self, other);
}

void ovl_Object_obj_enemy_count_Mouse_4(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Menu_UserEvent(self, other, 0);
}

void ovl_Object_obj_enemy_count_Mouse_5(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Menu_UserEvent(self, other, 0);
}

void ovl_Object_obj_enemy_count_Other_10(CInstance*, CInstance*)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    // The value is the count itself and not an index, so the range starts at 1 and no text table
    // has to match it.
    Custom_Wrap(Slot::enemy_count, 1, 5, true, false);
}

void ovl_Object_obj_enemy_count_Other_11(CInstance*, CInstance*)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Custom_Wrap(Slot::enemy_count, 1, 5, false, false);
}

void ovl_Object_obj_enemy_count_Draw_0(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    // The number is turned into text and shown unchanged, so 3 appears as "3", without the shift
    // by one that the map and gun labels have.
    const CUnitValue count = Call_string(self, other, Unit_Global(Slot::enemy_count));
    Custom_DrawItem(self, other, &count);
}
