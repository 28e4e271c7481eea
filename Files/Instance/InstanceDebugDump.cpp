/*
 * Prints the state of one instance to a console as text, for debugging. The built-in fields come
 * first, in a fixed order and with fixed labels, followed by the variables the game has set.
 * Fields are printed as they stand, with nothing recomputed beforehand. For the variables,
 * ForEachVar hands each slot number and value to a callback, which turns the slot into a name and
 * prints the pair on the same console.
 */
#include "Files/Base/RValue.h"
#include "Files/Instance/Instance.h"
#include "Files/Sprite/SpriteTable.h"
#include "Files/Support/Console.h"
#include "Files/Variable/VariableNames.h"
#include "Files/Variable/VariablePrint.h"

namespace
{
constexpr int kInstanceScope = -1;
// Added to a slot number to form the id that the name lookup takes: slot 7 is looked up as 100007.
constexpr int kFirstSlotId = 100000;
} // namespace

void CInstance::DebugDump(tagIConsole* console)
{
    console->Output("i_id                   = %d\n", m_id);
    console->Output("i_spriteindex          = %d(%s)\n", m_spriteIndex, Sprite_GetName(m_spriteIndex));
    // A float is widened to double when passed through a variable argument list, so %f suits the
    // float fields here.
    console->Output("i_imageindex           = %f\n", m_imageIndex);
    console->Output("i_imagespeed           = %f\n", m_imageSpeed);
    console->Output("i_imagescalex          = %f\n", m_imageXScale);
    console->Output("i_imagescaley          = %f\n", m_imageYScale);
    console->Output("i_imageangle           = %f\n", m_imageAngle);
    console->Output("i_imagealpha           = %f\n", m_imageAlpha);
    console->Output("i_imageblend           = %d\n", m_imageBlend);
    console->Output("i_maskindex            = %d\n", m_maskIndex);
    console->Output("i_depth                = %f\n", m_depth);
    // Flags are turned into 1 or 0 to match the %d in the format.
    console->Output("i_precise              = %d\n", m_precise ? 1 : 0);
    console->Output("i_x                    = %f\n", m_x);
    console->Output("i_y                    = %f\n", m_y);
    console->Output("i_xstart               = %f\n", m_xstart);
    console->Output("i_ystart               = %f\n", m_ystart);
    console->Output("i_xprevious            = %f\n", m_xprevious);
    console->Output("i_yprevious            = %f\n", m_yprevious);
    console->Output("i_direction            = %f\n", m_direction);
    console->Output("i_speed                = %f\n", m_speed);
    console->Output("i_friction             = %f\n", m_friction);
    console->Output("i_gravitydir           = %f\n", m_gravityDirection);
    console->Output("i_gravity              = %f\n", m_gravity);
    console->Output("i_hspeed               = %f\n", m_hspeed);
    console->Output("i_vspeed               = %f\n", m_vspeed);
    // The box is the one last computed. While m_bboxDirty is set it can lag behind the position
    // and scale printed above.
    console->Output("i_bbox.left            = %d\n", m_bbox.left);
    console->Output("i_bbox.right           = %d\n", m_bbox.right);
    console->Output("i_bbox.top             = %d\n", m_bbox.top);
    console->Output("i_bbox.bottom          = %d\n", m_bbox.bottom);
    console->Output("i_visible              = %d\n", m_visible ? 1 : 0);
    console->Output("i_solid                = %d\n", m_solid ? 1 : 0);
    console->Output("i_persistent           = %d\n", m_persistent ? 1 : 0);
    console->Output("i_objindex             = %d\n", m_objectIndex);
    // Prints one line for each alarm, numbered 0 to 11.
    for (int i = 0; i < INSTANCE_ALARM_COUNT; ++i)
        console->Output("i_timer[%d]           = %d\n", i, m_alarm[i]);
    console->Output("i_marked               = %d\n", m_marked ? 1 : 0);
    console->Output("i_deactivated          = %d\n", m_deactivated ? 1 : 0);
    console->Output("i_pathindex            = %d\n", m_pathIndex);
    console->Output("i_pathposition         = %f\n", m_pathPosition);
    console->Output("i_pathpositionprevious = %f\n", m_pathPositionPrevious);
    console->Output("i_pathspeed            = %f\n", m_pathSpeed);
    console->Output("i_pathscale            = %f\n", m_pathScale);
    console->Output("i_pathorientation      = %f\n", m_pathOrientation);
    console->Output("i_pathend              = %d\n", m_pathEndAction);
    // These two labels show the path origin fields, not m_xstart and m_ystart, which are printed
    // further up.
    console->Output("i_pathxstart           = %f\n", m_pathOriginX);
    console->Output("i_pathystart           = %f\n", m_pathOriginY);
    console->Output("i_timelineindex        = %d\n", m_timelineIndex);
    console->Output("i_timelineposition     = %f\n", m_timelinePosition);
    console->Output("i_timelinespeed        = %f\n", m_timelineSpeed);
    console->Output("i_timelinerunning\t     = %d\n", m_timelineRunning ? 1 : 0);
    console->Output("i_timelineloop         = %d\n", m_timelineLoop ? 1 : 0);
    ForEachVar(
        [console](int slot, RValue* value)
        {
            // An instance has a slot for every variable of the game, so cells without a value are
            // skipped to keep them out of the listing.
            if (!Instance_IsMemberSet(value)) return;
            // The name, the value and the line end are written separately because
            // Variable_PrintValue sends the value to the console itself.
            console->Output("%s = ", Code_Variable_GetName(nullptr, kInstanceScope, kFirstSlotId + slot));
            Variable_PrintValue(console, value);
            console->Output("\n");
        });
}
