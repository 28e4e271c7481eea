// obj_mp_setup (object 59): the two-player set-up screen's controller. Player 1 claims a pad by its third face button
// or keyboard and mouse by D, numpad 6 or the right arrow; player 2 claims a pad by its fourth face button. The same
// press gives the device up; a pad that goes away releases its claim. Both panels are drawn as one text.
#include "game/MenuItem.h"
#include "game/ResourceIds.h"
#include "game/UnitHelpers.h"

#include <string>

namespace
{
// Both claims live in the globals p1_device and p2_device, which hold a pad slot of 0 or above, or
// one of the two negative markers here. Create checks any claim it finds there, picks a pad
// picture for each panel and stores the texts on the instance. Step first drops claims whose
// device has gone and only then reads presses, so a place freed in a step can be taken in that
// same step. Draw changes none of this state: it turns the claims into two strings, puts button
// pictures into the gaps left in them and draws the strings as one.
constexpr double kNone = -1, kKeyboard = -2;
constexpr int kOsAndroid = 4;

bool PadConnected(CInstance* self, CInstance* other, const RValue& slot)
{
    return Unit_True(Unit_CallScript(ovl_Script_gamepad_is_connected_2, self, other, slot));
}
CUnitValue PadSprite(CInstance* self, CInstance* other, const RValue& slot)
{
    return Unit_CallScript(ovl_Script_scr_get_gp_sprite, self, other, slot);
}
bool Present(int globalSlot)
{
    return Menu_Flag(globalSlot);
}
bool KeyboardAndMouse()
{
    return Present(Slot::keyboard_is_connected) && Present(Slot::mouse_is_connected);
}
// The button code is looked up per pad, at index pad of a global layout array, so two pads in
// different slots can use different codes for the same face button.
bool ButtonPressed(CInstance* self, CInstance* other, int pad, int buttonsGlobal)
{
    const CUnitValue button = Menu_GlobalElement(buttonsGlobal, pad);
    return Unit_True(Unit_CallScript(ovl_Script_gamepad_button_check_pressed_2, self, other, pad, button));
}
// A pad claim whose pad is no longer connected falls back to not ready.
void DropLostPad(CInstance* self, CInstance* other, int deviceGlobal)
{
    const CUnitValue device = Unit_Global(deviceGlobal);
    // Above -1 means a real pad slot. A keyboard claim is -2, so it fails the first test, stays as
    // it is and is never passed to the pad query.
    if (Unit_Above(device, kNone) && !PadConnected(self, other, device)) Unit_Global(deviceGlobal) = CUnitValue(kNone);
}
// The device global must hold a pad slot here. Draw makes sure of that for player 1 by testing for
// a value above -1, and for player 2 by ruling out -1, since Step gives player 2 nothing but pads.
CUnitValue PlayingWith(CInstance* self, CInstance* other, int deviceGlobal)
{
    const CUnitValue description =
        Unit_CallScript(ovl_Script_gamepad_get_description_2, self, other, Unit_Global(deviceGlobal));
    return Call_string_replace(self, other, Unit_Slot(self, Slot::str_playing_with_gb), "%%", description);
}
std::string Text(const RValue& value)
{
    return Unit_TextOf(value);
}
} // namespace

void ovl_Object_obj_mp_setup_Create_0(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Unit_Slot(self, Slot::p1_sprite) = CUnitValue(Spr::spr_gp_neutral);
    Unit_Slot(self, Slot::p2_sprite) = CUnitValue(Spr::spr_gp_neutral);
    frame.Line(2);
    // The pad in slot 0 lends its look to both panels before anyone has claimed it, so the prompts
    // already match a connected pad. Without one the neutral sprite stays.
    if (PadConnected(self, other, CUnitValue(0)))
    {
        Unit_Slot(self, Slot::p1_sprite) = PadSprite(self, other, CUnitValue(0));
        Unit_Slot(self, Slot::p2_sprite) = Unit_Slot(self, Slot::p1_sprite);
    }
    frame.Line(3);
    const CUnitValue p1 = Unit_Global(Slot::p1_device);
    // A claim may be older than this object. If its pad is still there, its picture replaces the
    // default; if not, the claim is dropped and the default picture stays. A keyboard claim of -2
    // skips the block.
    if (Unit_Above(p1, kNone))
    {
        if (PadConnected(self, other, p1))
            Unit_Slot(self, Slot::p1_sprite) = PadSprite(self, other, p1);
        else
            Unit_Global(Slot::p1_device) = CUnitValue(kNone);
    }
    frame.Line(4);
    const CUnitValue p2 = Unit_Global(Slot::p2_device);
    if (Unit_Above(p2, kNone) && PadConnected(self, other, p2))
    {
        Unit_Slot(self, Slot::p2_sprite) = PadSprite(self, other, p2);
    }
    else
    {
        // With no usable claim, player 2's picture comes from slot 1 when a pad is there. With
        // pads in slots 0 and 1 and no claims, panel 1 shows pad 0 and panel 2 shows pad 1.
        if (Unit_Above(p2, kNone)) Unit_Global(Slot::p2_device) = CUnitValue(kNone);
        if (PadConnected(self, other, CUnitValue(1)))
            Unit_Slot(self, Slot::p2_sprite) = PadSprite(self, other, CUnitValue(1));
    }
    frame.Line(5);
    // In these texts # is a line break, a run of spaces is the gap where Draw places a button
    // sprite, and %% is replaced by the pad's description. Changing the wording before a gap, or
    // the number of breaks, means moving the sprites in Draw as well.
    const struct
    {
        int slot;
        const char* spanish;
        const char* english;
    } kTexts[] = {
        {Slot::str_title, "Configuración de jugadores", "Players Setup"},
        {Slot::str_press_for_gp, "No Listo#Pulsa      para jugar con controlador",
         "Not Ready#Press      to play with gamepad"},
        {Slot::str_press_for_kb, "Pulsa      o      para jugar con teclado+ratón#",
         "Press      or      to play with keyboard+mouse#"},
        {Slot::str_disconnect_kb_or_mouse, "No hay teclado o ratón conectado#", "No keyboard or mouse connected#"},
        {Slot::str_disconnect_kb, "No hay teclado conectado. El ratón está conectado.#",
         "No keyboard connected. Mouse is connected.#"},
        {Slot::str_disconnect_mouse, "Ningún ratón conectado. El teclado está conectado.#",
         "No mouse connected. Keyboard is connected.#"},
        {Slot::str_player_1, "Jugador 1: ", "Player 1: "},
        {Slot::str_player_2, "Jugador 2: ", "Player 2: "},
        {Slot::str_playing_with_kb, "Listo#jugando con teclado+ratón#Pulsa      o      para cancelar##",
         "Ready#Playing with keyboard+mouse#Press      or      to cancel##"},
        {Slot::str_playing_with_gb, "Listo#jugando con %%#Pulsa      para cancelar",
         "Ready#Playing with %%#Press      to cancel"},
    };
    for (const auto& t : kTexts)
        Unit_Slot(self, t.slot) = CUnitValue(Menu_Text(t.spanish, t.english));
}

void ovl_Object_obj_mp_setup_Other_4(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Call_texture_set_interpolation(self, other, 1);
    Unit_Slot(self, Slot::keyboard_was_connected) = CUnitValue(KeyboardAndMouse() ? 1.0 : 0.0);
}

void ovl_Object_obj_mp_setup_Other_5(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    // Interpolation is a global drawing state that outlives the room, so it is switched off again
    // here.
    Call_texture_set_interpolation(self, other, 0);
}

void ovl_Object_obj_mp_setup_Step_0(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    DropLostPad(self, other, Slot::p2_device);
    DropLostPad(self, other, Slot::p1_device);
    frame.Line(2);
    const bool present = KeyboardAndMouse();
    if (present != Unit_True(Unit_Slot(self, Slot::keyboard_was_connected)) &&
        Unit_Equals(Unit_Global(Slot::p1_device), kKeyboard))
        Unit_Global(Slot::p1_device) = CUnitValue(kNone);
    frame.Line(3);
    const bool android = Menu_OsType(self) == kOsAndroid;
    bool claimKey = false;
    // 68, 102 and 39 are D, numpad 6 and the right arrow; on Android the first two arrive as 32
    // and 150. The loop stops at the first hit, so two of these keys in one step toggle the claim
    // once and do not cancel out.
    for (int key : {android ? 32 : 68, android ? 150 : 102, 39})
    {
        if (Unit_True(Unit_CallScript(ovl_Script_keyboard_check_pressed_2, self, other, -1, key)))
        {
            claimKey = true;
            break;
        }
    }
    if (claimKey && Present(Slot::mouse_is_connected))
    {
        // A value of 0 or above matches neither branch, so the key does nothing while player 1
        // holds a pad.
        const CUnitValue p1 = Unit_Global(Slot::p1_device);
        if (Unit_Equals(p1, kNone))
            Unit_Global(Slot::p1_device) = CUnitValue(kKeyboard);
        else if (Unit_Equals(p1, kKeyboard))
            Unit_Global(Slot::p1_device) = CUnitValue(kNone);
    }
    frame.Line(4);
    for (int i = Unit_Int(Unit_Global(Slot::gamepad_devices)) - 1; i >= 0; --i)
    {
        if (!PadConnected(self, other, CUnitValue(i))) continue;
        // A pad that player 2 holds is left out, so one pad can never serve both players. The test
        // for player 2 below mirrors this.
        if (!Unit_Equals(Unit_Global(Slot::p2_device), i) && ButtonPressed(self, other, i, Slot::gp_face3_2))
        {
            const CUnitValue p1 = Unit_Global(Slot::p1_device);
            if (Unit_Equals(p1, kNone))
            {
                Unit_Global(Slot::p1_device) = CUnitValue(i);
                Unit_Slot(self, Slot::p1_sprite) = PadSprite(self, other, CUnitValue(i));
            }
            else if (Unit_Above(p1, kNone))
            {
                Unit_Global(Slot::p1_device) = CUnitValue(kNone);
            }
            // A pad that answered for player 1 is finished for this step. Without this, pressing
            // both face buttons at once on a pad that has just been released could hand it to
            // player 2 straight away.
            continue;
        }
        if (!Unit_Equals(Unit_Global(Slot::p1_device), i) && ButtonPressed(self, other, i, Slot::gp_face4_2))
        {
            const CUnitValue p2 = Unit_Global(Slot::p2_device);
            if (Unit_Equals(p2, kNone))
            {
                Unit_Global(Slot::p2_device) = CUnitValue(i);
                Unit_Slot(self, Slot::p2_sprite) = PadSprite(self, other, CUnitValue(i));
            }
            else if (Unit_Above(p2, kNone))
            {
                Unit_Global(Slot::p2_device) = CUnitValue(kNone);
            }
        }
    }
    frame.Line(5);
    Call_texture_set_interpolation(self, other, 1);
}

void ovl_Object_obj_mp_setup_Draw_0(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    const double ox = Unit_Real(Unit_Global(Slot::over_scan_adjust));
    const double s = Unit_Real(Unit_Global(Slot::is_spanish));
    const RValue& mode = Unit_Global(Slot::mode);
    // Modes 4 and 5 get the red serif title and red panels; the others get yellow and orange.
    const bool zombies = Unit_Equals(mode, 4) || Unit_Equals(mode, 5);
    frame.Line(1);
    Call_draw_set_halign(self, other, 0);
    Call_draw_set_valign(self, other, 0);
    frame.Line(2);
    Call_draw_set_colour(self, other, zombies ? MENU_RED : MENU_YELLOW);
    Call_draw_set_font(self, other, zombies ? Font::fnt_title_serif : Font::fnt_title);
    frame.Line(3);
    Unit_CallScript(ovl_Script_draw_text_ext_scale_shadow, self, other, 10 + ox, 20, Unit_Slot(self, Slot::str_title),
                    0, 10000, 0.5, Call_draw_get_color(self, other));
    frame.Line(4);
    Call_draw_set_font(self, other, Font::fnt_main);
    frame.Line(5);
    // Every branch below must give t1 exactly four line breaks, because player 2's panel follows
    // in the same string. The free state has 1 + 1 + 1 + 1, a claimed pad 2 + 2, and the keyboard
    // text carries all four itself. One more or less would shift player 2's lines away from the
    // sprites at y 228 and 251.
    std::string t1;
    const CUnitValue p1 = Unit_Global(Slot::p1_device);
    if (Unit_Equals(p1, kNone))
    {
        t1 = Text(Unit_Slot(self, Slot::str_press_for_gp)) + "#";
        const bool keyboard = Present(Slot::keyboard_is_connected), mouse = Present(Slot::mouse_is_connected);
        if (keyboard && mouse)
        {
            t1 += Text(Unit_Slot(self, Slot::str_press_for_kb));
            // The x positions follow the gaps in the text. With is_spanish at 1 the two key
            // pictures move from 75 and 123 to 74 and 114.
            Call_draw_sprite(self, other, Spr::spr_keys, 2, 75 - s + ox, 159);
            Call_draw_sprite(self, other, Spr::spr_keys, 3, 123 - 9 * s + ox, 159);
        }
        else if (Menu_OsType(self) == kOsAndroid)
        {
            if (!keyboard && !mouse)
                t1 += Text(Unit_Slot(self, Slot::str_disconnect_kb_or_mouse));
            else if (keyboard)
                t1 += Text(Unit_Slot(self, Slot::str_disconnect_mouse));
            else
                t1 += Text(Unit_Slot(self, Slot::str_disconnect_kb));
        }
        else
        {
            // Outside Android the missing device is not named; an empty line keeps the place.
            t1 += "#";
        }
        t1 += "#";
        Call_draw_sprite(self, other, Unit_Slot(self, Slot::p1_sprite), 2, 75 - 2 * s + ox, 134);
    }
    else if (Unit_Above(p1, kNone))
    {
        t1 = Text(PlayingWith(self, other, Slot::p1_device)) + "##";
        // The cancel prompt is on the third line of the panel, not the second, so the picture
        // moves down from 134 to 159.
        Call_draw_sprite(self, other, Unit_Slot(self, Slot::p1_sprite), 2, 75 - 2 * s + ox, 159);
    }
    else
    {
        t1 = Text(Unit_Slot(self, Slot::str_playing_with_kb));
        Call_draw_sprite(self, other, Spr::spr_keys, 2, 75 - s + ox, 159);
        Call_draw_sprite(self, other, Spr::spr_keys, 3, 123 - 9 * s + ox, 159);
    }
    frame.Line(6);
    std::string t2;
    if (Unit_Equals(Unit_Global(Slot::p2_device), kNone))
    {
        t2 = Text(Unit_Slot(self, Slot::str_press_for_gp));
        // Sub-image 3 goes with the fourth face button, as sub-image 2 does with player 1's third.
        Call_draw_sprite(self, other, Unit_Slot(self, Slot::p2_sprite), 3, 75 - 2 * s + ox, 228);
    }
    else
    {
        t2 = Text(PlayingWith(self, other, Slot::p2_device));
        Call_draw_sprite(self, other, Unit_Slot(self, Slot::p2_sprite), 3, 75 - 2 * s + ox, 251);
    }
    frame.Line(7);
    Call_draw_set_colour(self, other, zombies ? MENU_RED : MENU_ORANGE);
    frame.Line(8);
    const std::string panels =
        Text(Unit_Slot(self, Slot::str_player_1)) + t1 + Text(Unit_Slot(self, Slot::str_player_2)) + t2;
    Unit_CallScript(ovl_Script_draw_text_shadow, self, other, 10 + ox, 100, panels.c_str(),
                    Call_draw_get_color(self, other));
    frame.Line(9);
    Unit_CallScript(ovl_Script_scr_draw_save_name, self, other);
}
