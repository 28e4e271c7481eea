#include "Files/Pending/Pending_Skeleton.h"

#include "Files/Base/StringValue.h"
#include "Files/Code/Builtins.h"
#include "Files/Function/Function_Graphics.h"

namespace
{
void NoSkeletonZero(RValue& result, CInstance*, CInstance*, int, RValue*)
{
    Graphics_SetReal(result, 0);
}

void NoSkeletonMinusOne(RValue& result, CInstance*, CInstance*, int, RValue*)
{
    Graphics_SetReal(result, -1);
}

void NoSkeletonText(RValue& result, CInstance*, CInstance*, int, RValue*)
{
    RValue_SetString(&result, "");
}

void NoSkeletonMinMax(RValue& result, CInstance*, CInstance*, int, RValue*)
{
    const double zeros[4] = {0, 0, 0, 0};
    RValue_MakeRealArray(result, 4, zeros);
}

void NoSkeletonBounds(RValue& result, CInstance*, CInstance*, int, RValue*)
{
    const SRealOrString cells[2] = {{0, nullptr}, {0, ""}};
    RValue_MakeRealOrStringArray(result, 2, cells);
}

const SGraphicsBuiltinRow kRows[] = {
    {"skeleton_animation_set", NoSkeletonZero, 1, false},
    {"skeleton_animation_get", NoSkeletonText, 0, false},
    {"skeleton_animation_get_ext", NoSkeletonText, 1, false},
    {"skeleton_animation_set_ext", NoSkeletonMinusOne, 2, false},
    {"skeleton_animation_mix", NoSkeletonMinusOne, 3, false},
    {"skeleton_animation_clear", NoSkeletonZero, 1, false},
    {"skeleton_animation_get_duration", NoSkeletonZero, 1, false},
    {"skeleton_animation_get_frames", NoSkeletonZero, 1, false},
    {"skeleton_animation_get_frame", NoSkeletonMinusOne, 1, false},
    {"skeleton_animation_set_frame", NoSkeletonZero, 2, false},
    {"skeleton_skin_set", NoSkeletonMinusOne, 2, false},
    {"skeleton_skin_get", NoSkeletonText, 2, false},
    {"skeleton_attachment_set", NoSkeletonMinusOne, 2, false},
    {"skeleton_attachment_get", NoSkeletonText, 2, false},
    {"skeleton_attachment_create", NoSkeletonMinusOne, 8, false},
    {"skeleton_collision_draw_set", NoSkeletonMinusOne, 1, false},
    {"skeleton_bone_data_get", NoSkeletonMinusOne, 2, false},
    {"skeleton_bone_data_set", NoSkeletonMinusOne, 2, false},
    {"skeleton_bone_state_get", NoSkeletonMinusOne, 2, false},
    {"skeleton_bone_state_set", NoSkeletonMinusOne, 2, false},
    {"skeleton_get_minmax", NoSkeletonMinMax, 0, false},
    {"skeleton_get_num_bounds", NoSkeletonZero, 0, false},
    {"skeleton_get_bounds", NoSkeletonBounds, 1, false},
    {"draw_skeleton", NoSkeletonMinusOne, 11, false},
    {"draw_skeleton_time", NoSkeletonMinusOne, 11, false},
    {"draw_skeleton_instance", NoSkeletonMinusOne, 11, false},
    {"draw_skeleton_collision", NoSkeletonMinusOne, 9, false},
    {"skeleton_animation_list", NoSkeletonMinusOne, 2, false},
    {"skeleton_skin_list", NoSkeletonMinusOne, 2, false},
    {"skeleton_slot_data", NoSkeletonMinusOne, 2, false},
};
} // namespace

void Skeleton_RegisterBuiltins()
{
    Graphics_RegisterRows(kRows, static_cast<int>(sizeof kRows / sizeof kRows[0]));
}

bool Pending_Skeleton_LoadFromFile(CSprite*, const char*)
{
    return false;
}

bool Pending_Vector_ShapeCollision(const CSprite*, int, float, float, float, float, float, float, float)
{
    return false;
}

void Pending_Vector_DrawShape(const CSprite*, int, int, int, float, float, float, float, float, int, int, float) {}
