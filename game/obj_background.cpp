// The menu rooms' background, right-aligned to view 0: the zombie variant on the zombie mode screen and in the
// zombie modes, else the ordinary one.
#include "game/ResourceIds.h"
#include "game/UnitBuiltins.h"

void ovl_Object_obj_background_Draw_0(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(3);
    const double viewWidth = Unit_Real(Unit_Get(self, BuiltinVar::view_wview, 0));
    if (Unit_Equals(Unit_Get(self, BuiltinVar::room), Room::rm_zombie) || Unit_Equals(Unit_Global(Slot::mode), 4) ||
        Unit_Equals(Unit_Global(Slot::mode), 5))
        Call_draw_background(self, other, Bg::bg_zombie_menu, viewWidth - 640, 0);
    else
        Call_draw_background(self, other, Bg::bg_menu, viewWidth - 480, 0);
}
