// obj_controls: the heading of the language room and the question text of the first-run control room, with a black
// cover over the room's first two drawn frames.
#include "game/MenuItem.h"
#include "game/ResourceIds.h"

// Chooses one text when the instance is created and draws it near the top left of the room.
// rm_controls gets the question in the current language; elsewhere the fixed bilingual heading is
// used. Draw_0 shifts the text by over_scan_adjust, which obj_control sets from the view width,
// and Draw_73 runs after it so that the black cover hides the text as well.
void ovl_Object_obj_controls_Create_0(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    if (Menu_Room(self) != Room::rm_controls)
    {
        Unit_Slot(self, Slot::str_info) = CUnitValue("Text Language / Idioma de texto (El audio es solo en inglés.)");
    }
    else
    {
        // Pad support is asked once, here; without it the last part of the text is empty. The # in
        // these strings starts a new line.
        const bool pads = Unit_True(Unit_CallScript(ovl_Script_gamepad_is_supported_2, self, other));
        if (Menu_Spanish())
            Unit_Slot(self, Slot::str_info) = Unit_Text(
                {"¿Quieres jugar con la pantalla táctil o con el teclado y el ratón?#Puedes cambiar tu elección en los "
                 "ajustes más adelante.",
                 pads ? "#Siempre puedes jugar con un controlador también." : ""});
        else
            Unit_Slot(self, Slot::str_info) = Unit_Text(
                {"Do you want to play with touchscreen or keyboard+mouse controls?#You can change your choice in the "
                 "Settings menu later.",
                 pads ? "#You can always play with a gamepad as well." : ""});
    }
    frame.Line(2);
    Unit_Slot(self, Slot::draw_black) = CUnitValue(2.0);
}

void ovl_Object_obj_controls_Step_0(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Call_texture_set_interpolation(self, other, 1);
}

void ovl_Object_obj_controls_Draw_0(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Call_draw_set_halign(self, other, 0);
    Call_draw_set_valign(self, other, 0);
    Call_draw_set_font(self, other, Font::fnt_main);
    frame.Line(2);
    Unit_CallScript(ovl_Script_draw_text_shadow, self, other, 10 + Unit_Real(Unit_Global(Slot::over_scan_adjust)), 90,
                    Unit_Slot(self, Slot::str_info), MENU_ORANGE);
}

void ovl_Object_obj_controls_Draw_73(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    RValue& black = Unit_Slot(self, Slot::draw_black);
    // The counter goes 2, 1, 0, one per drawn frame, so the cover is drawn at 2 and 1 and then
    // stays off. The 3000x482 rectangle starts at -2 and so reaches past the edges of a 480-high
    // view.
    if (Unit_Above(black, 0.5))
    {
        black = CUnitValue(Unit_Real(black) - 1);
        Call_draw_rectangle_colour(self, other, -2, -2, 3000, 482, 0, 0, 0, 0, 0);
    }
}
