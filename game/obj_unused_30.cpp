// Object 30 has no role in the game: it is never placed and its eight units do nothing. They exist so that the
// code numbering keeps the eight entries between object 29 and object 31.
#include "game/EmptyUnit.h"

TK_EMPTY_UNIT(ovl_Object_obj_unused_30_Create_0)
TK_EMPTY_UNIT(ovl_Object_obj_unused_30_Alarm_1)
TK_EMPTY_UNIT(ovl_Object_obj_unused_30_Alarm_0)
TK_EMPTY_UNIT(ovl_Object_obj_unused_30_Step_0)
TK_EMPTY_UNIT(ovl_Object_obj_unused_30_Mouse_5)
TK_EMPTY_UNIT(ovl_Object_obj_unused_30_Mouse_4)
TK_EMPTY_UNIT(ovl_Object_obj_unused_30_Other_10)
TK_EMPTY_UNIT(ovl_Object_obj_unused_30_Draw_0)
