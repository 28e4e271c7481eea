// Position, motion, identity, alarms, flags, depth and the collision box; paths and time lines.
#include "Files/Base/RValue.h"
#include "Files/Instance/Instance.h"
#include "Files/Run/RunState.h"
#include "Files/Run/PendingLists.h"
#include "Files/Room/Layer.h"
#include "Files/Variable/BuiltinVariables.h"
#include "Files/Variable/GlobalVariables.h"
#include "Files/Variable/InstanceVariables.h"

namespace
{
// A getter and a setter of a single-precision field stored without side effects.
template <float CInstance::*Field> bool GetField(CInstance* self, int, RValue* out)
{
    Variable_SetReal(out, self->*Field);
    return true;
}
// For fields such as friction or xstart, where the stored number is all there is to update. Fields
// with dependent state use the SV_ functions below.
template <float CInstance::*Field> bool SetField(CInstance* self, int, RValue* value)
{
    self->*Field = InstanceVariable_Single(value);
    return true;
}
template <bool CInstance::*Field> bool GetFlag(CInstance* self, int, RValue* out)
{
    Variable_SetReal(out, self->*Field ? 1.0 : 0.0);
    return true;
}
// The number is rounded before the test, so 0.3 stores false while 1 and -1 store true. It serves
// solid, visible and persistent.
template <bool CInstance::*Field> bool SetNonzero(CInstance* self, int, RValue* value)
{
    self->*Field = InstanceVariable_Nonzero(value);
    return true;
}
// Differs from SetNonzero in its conversion: the truth test is Variable_Flag, shared with the
// global variables. The two time-line switches use it, so swapping the templates could change
// which numbers count as true.
template <bool CInstance::*Field> bool SetFlag(CInstance* self, int, RValue* value)
{
    self->*Field = Variable_Flag(value);
    return true;
}

bool SV_X(CInstance* self, int, RValue* value)
{
    // SetPosition takes both coordinates, so the one that is not assigned is passed back
    // unchanged. Writing m_x directly would skip the updates that a move needs, such as those of
    // the collision box and the spatial index.
    self->SetPosition(InstanceVariable_Single(value), self->m_y);
    return true;
}
bool SV_Y(CInstance* self, int, RValue* value)
{
    self->SetPosition(self->m_x, InstanceVariable_Single(value));
    return true;
}
bool SV_Hspeed(CInstance* self, int, RValue* value)
{
    // The speed components and the speed with its direction describe one motion vector. Each of
    // these four setters goes through the instance so that the other form can follow; a plain
    // store into m_hspeed would leave m_speed and m_direction describing the old motion.
    self->SetHSpeed(InstanceVariable_Single(value));
    return true;
}
bool SV_Vspeed(CInstance* self, int, RValue* value)
{
    self->SetVSpeed(InstanceVariable_Single(value));
    return true;
}
bool SV_Direction(CInstance* self, int, RValue* value)
{
    // Changes the same vector as hspeed and vspeed, seen as an angle and a length, so it needs the
    // instance's setter for the same reason.
    self->SetDirection(InstanceVariable_Single(value));
    return true;
}
bool SV_Speed(CInstance* self, int, RValue* value)
{
    self->SetSpeed(InstanceVariable_Single(value));
    return true;
}
bool GV_ObjectIndex(CInstance* self, int, RValue* out)
{
    Variable_SetReal(out, self->m_objectIndex);
    return true;
}
bool GV_Id(CInstance* self, int, RValue* out)
{
    Variable_SetReal(out, self->m_id);
    return true;
}

// alarm[i]: an index outside 0..11 (the whole-variable marker included) means alarm 0.
int AlarmIndex(int arrayIndex)
{
    return arrayIndex >= 0 && arrayIndex < INSTANCE_ALARM_COUNT ? arrayIndex : 0;
}
bool GV_Alarm(CInstance* self, int arrayIndex, RValue* out)
{
    // Uses the same index rule as the setter, so a value written through an index out of range is
    // read back through that index.
    Variable_SetReal(out, self->GetAlarm(AlarmIndex(arrayIndex)));
    return true;
}
bool SV_Alarm(CInstance* self, int arrayIndex, RValue* value)
{
    // The step count is rounded to a whole number; with the default rounding mode 2.5 becomes 2
    // and 3.5 becomes 4. Since an index out of range means alarm 0, alarm[20] = 30 sets alarm[0]
    // to 30.
    self->SetAlarm(AlarmIndex(arrayIndex), InstanceVariable_SingleRounded(value));
    return true;
}

bool SV_Depth(CInstance* self, int, RValue* value)
{
    const float depth = InstanceVariable_Single(value);
    // An unchanged depth ends here and causes no layer or depth-list work. The comparison is made
    // after narrowing: writing 0.1 twice gives the same single both times, while the unnarrowed
    // double 0.1 would differ from the stored field each time.
    if (!(depth != self->m_depth)) return true;
    // Stored before the two calls below, which are given the instance but not the new depth and so
    // can find it only in this field.
    self->m_depth = depth;
    Layer_InstanceDepthChanged(g_CurrentRoom, self);
    Run_AddToDepthList(self);
    return true;
}

// The collision box, brought up to date first when something it depends on changed.
template <int32_t SInstanceBBox::*Side> bool GetBBox(CInstance* self, int, RValue* out)
{
    if (self->m_bboxDirty) self->ComputeBoundingBox(true);
    // The sides are int32_t fields, so bbox_left and the others read as whole numbers even when
    // the instance stands at a fractional position.
    Variable_SetReal(out, self->m_bbox.*Side);
    return true;
}

bool GV_PathIndex(CInstance* self, int, RValue* out)
{
    Variable_SetReal(out, self->m_pathIndex);
    return true;
}
bool SV_PathPosition(CInstance* self, int, RValue* value)
{
    // Position, previous position and path speed are handed to the instance's own setters, unlike
    // path_scale and path_orientation, which are plain stores.
    self->SetPathPosition(InstanceVariable_Single(value));
    return true;
}
bool SV_PathPositionPrevious(CInstance* self, int, RValue* value)
{
    self->SetPathPositionPrevious(InstanceVariable_Single(value));
    return true;
}
bool SV_PathSpeed(CInstance* self, int, RValue* value)
{
    self->SetPathSpeed(InstanceVariable_Single(value));
    return true;
}
bool GV_PathEndAction(CInstance* self, int, RValue* out)
{
    Variable_SetReal(out, self->m_pathEndAction);
    return true;
}
bool SV_PathEndAction(CInstance* self, int, RValue* value)
{
    // Kept as a whole number, so 1.7 is stored as 2.
    self->m_pathEndAction = InstanceVariable_SingleRounded(value);
    return true;
}
bool GV_TimelineIndex(CInstance* self, int, RValue* out)
{
    Variable_SetReal(out, self->m_timelineIndex);
    return true;
}
bool SV_TimelineIndex(CInstance* self, int, RValue* value)
{
    // Only the index changes. The position, speed, running and loop fields keep their values, so a
    // game that switches time lines at position 40 still has 40 afterwards unless it assigns
    // timeline_position too.
    self->m_timelineIndex = InstanceVariable_SingleRounded(value);
    return true;
}
} // namespace

// Most pairs here read the field directly, and the setter is where they differ: SetField where a
// store is enough, an SV_ function where other state must follow. Pairing x or hspeed with
// SetField would compile but lose those updates.
void InstanceVariables_AddMotion()
{
    Variable_BuiltIn_Add("x", GetField<&CInstance::m_x>, SV_X);
    Variable_BuiltIn_Add("y", GetField<&CInstance::m_y>, SV_Y);
    Variable_BuiltIn_Add("xprevious", GetField<&CInstance::m_xprevious>, SetField<&CInstance::m_xprevious>);
    Variable_BuiltIn_Add("yprevious", GetField<&CInstance::m_yprevious>, SetField<&CInstance::m_yprevious>);
    Variable_BuiltIn_Add("xstart", GetField<&CInstance::m_xstart>, SetField<&CInstance::m_xstart>);
    Variable_BuiltIn_Add("ystart", GetField<&CInstance::m_ystart>, SetField<&CInstance::m_ystart>);
    Variable_BuiltIn_Add("hspeed", GetField<&CInstance::m_hspeed>, SV_Hspeed);
    Variable_BuiltIn_Add("vspeed", GetField<&CInstance::m_vspeed>, SV_Vspeed);
    Variable_BuiltIn_Add("direction", GetField<&CInstance::m_direction>, SV_Direction);
    Variable_BuiltIn_Add("speed", GetField<&CInstance::m_speed>, SV_Speed);
    Variable_BuiltIn_Add("friction", GetField<&CInstance::m_friction>, SetField<&CInstance::m_friction>);
    Variable_BuiltIn_Add("gravity", GetField<&CInstance::m_gravity>, SetField<&CInstance::m_gravity>);
    Variable_BuiltIn_Add("gravity_direction", GetField<&CInstance::m_gravityDirection>,
                         SetField<&CInstance::m_gravityDirection>);
    // An instance's object and id are registered without setters, so they are only read through
    // these names.
    Variable_BuiltIn_Add("object_index", GV_ObjectIndex, nullptr);
    Variable_BuiltIn_Add("id", GV_Id, nullptr);
    Variable_BuiltIn_Add("alarm", GV_Alarm, SV_Alarm);
    Variable_BuiltIn_Add("solid", GetFlag<&CInstance::m_solid>, SetNonzero<&CInstance::m_solid>);
    Variable_BuiltIn_Add("visible", GetFlag<&CInstance::m_visible>, SetNonzero<&CInstance::m_visible>);
    Variable_BuiltIn_Add("persistent", GetFlag<&CInstance::m_persistent>, SetNonzero<&CInstance::m_persistent>);
    Variable_BuiltIn_Add("depth", GetField<&CInstance::m_depth>, SV_Depth);
    // The sides are computed values and are registered without setters; the box changes through
    // what it is computed from, such as the position.
    Variable_BuiltIn_Add("bbox_left", GetBBox<&SInstanceBBox::left>, nullptr);
    Variable_BuiltIn_Add("bbox_right", GetBBox<&SInstanceBBox::right>, nullptr);
    Variable_BuiltIn_Add("bbox_top", GetBBox<&SInstanceBBox::top>, nullptr);
    Variable_BuiltIn_Add("bbox_bottom", GetBBox<&SInstanceBBox::bottom>, nullptr);
}

// A separate registrar because the image group is registered between the motion names and these,
// though both functions share the templates above.
void InstanceVariables_AddPathsAndTimeLines()
{
    // No setter is given for the path itself, while the progress along it, its speed, scale,
    // orientation and end action can be assigned.
    Variable_BuiltIn_Add("path_index", GV_PathIndex, nullptr);
    Variable_BuiltIn_Add("path_position", GetField<&CInstance::m_pathPosition>, SV_PathPosition);
    Variable_BuiltIn_Add("path_positionprevious", GetField<&CInstance::m_pathPositionPrevious>,
                         SV_PathPositionPrevious);
    Variable_BuiltIn_Add("path_speed", GetField<&CInstance::m_pathSpeed>, SV_PathSpeed);
    Variable_BuiltIn_Add("path_scale", GetField<&CInstance::m_pathScale>, SetField<&CInstance::m_pathScale>);
    Variable_BuiltIn_Add("path_orientation", GetField<&CInstance::m_pathOrientation>,
                         SetField<&CInstance::m_pathOrientation>);
    Variable_BuiltIn_Add("path_endaction", GV_PathEndAction, SV_PathEndAction);
    Variable_BuiltIn_Add("timeline_index", GV_TimelineIndex, SV_TimelineIndex);
    Variable_BuiltIn_Add("timeline_position", GetField<&CInstance::m_timelinePosition>,
                         SetField<&CInstance::m_timelinePosition>);
    Variable_BuiltIn_Add("timeline_speed", GetField<&CInstance::m_timelineSpeed>,
                         SetField<&CInstance::m_timelineSpeed>);
    Variable_BuiltIn_Add("timeline_running", GetFlag<&CInstance::m_timelineRunning>,
                         SetFlag<&CInstance::m_timelineRunning>);
    Variable_BuiltIn_Add("timeline_loop", GetFlag<&CInstance::m_timelineLoop>, SetFlag<&CInstance::m_timelineLoop>);
}
