/*
 * Writes an instance to a binary record and reads it back. The record has no field names or tags,
 * so SaveToBuffer and LoadFromBuffer must handle the same fields in the same order and width, and
 * a change to one needs the same change in the other. The built-in fields come first, followed by
 * a slot count and one value per variable slot. Loading works in place and can fail part way
 * through.
 */
#include "Files/Instance/Instance.h"

#include "Files/Buffer/RValueBuffer.h"
#include "Files/Buffer/BufferValues.h"
#include "Files/Buffer/IBuffer.h"
#include "Files/Runner/CodeLink.h"
#include "Files/Support/Console.h"

#include <algorithm>
#include <initializer_list>

namespace
{
// Member variables of an instance live in its slot array, and slots made at run time in its map. The record holds
// every slot of the game (and any slot made at run time beyond them); a slot the instance never set is written unset.
int32_t SavedSlotCount(CInstance* instance)
{
    // The count is the highest slot in use plus one, but at least the game's own number: with 10
    // game slots and a run-time variable in slot 12 it is 13.
    int32_t count = Code_GetInstanceVariableCount();
    instance->ForEachVar([&count](int slot, RValue*) { count = std::max(count, slot + 1); });
    return count;
}
} // namespace

bool CInstance::SaveToBuffer(IBuffer* buffer)
{
    // LoadFromBuffer takes the stored box as current, so a stale one must not be written.
    if (m_bboxDirty) ComputeBoundingBox(true);
    Buffer_WriteS32(buffer, m_id);
    Buffer_WriteBool(buffer, m_deactivated);
    Buffer_WriteS32(buffer, m_objectIndex);
    Buffer_WriteS32(buffer, m_spriteIndex);
    for (float f : {m_imageIndex, m_imageSpeed, m_imageXScale, m_imageYScale, m_imageAngle, m_imageAlpha})
        Buffer_WriteF32(buffer, f);
    // The colour is carried as unsigned bits and cast back on loading, so a negative value
    // survives the trip.
    Buffer_WriteU32(buffer, static_cast<uint32_t>(m_imageBlend));
    Buffer_WriteS32(buffer, m_maskIndex);
    Buffer_WriteF32(buffer, m_depth);
    Buffer_WriteBool(buffer, m_precise);
    for (float f : {m_x, m_y, m_xstart, m_ystart, m_xprevious, m_yprevious, m_direction, m_speed, m_friction,
                    m_gravityDirection, m_gravity, m_hspeed, m_vspeed})
        Buffer_WriteF32(buffer, f);
    for (int32_t side : {m_bbox.left, m_bbox.right, m_bbox.top, m_bbox.bottom})
        Buffer_WriteS32(buffer, side);
    Buffer_WriteBool(buffer, m_visible);
    Buffer_WriteBool(buffer, m_solid);
    Buffer_WriteBool(buffer, m_persistent);
    // No alarm count is written. A change to the array's size would shift every field after it and
    // make existing records unreadable.
    for (int32_t alarm : m_alarm)
        Buffer_WriteS32(buffer, alarm);
    Buffer_WriteBool(buffer, m_marked);
    Buffer_WriteS32(buffer, m_pathIndex);
    for (float f : {m_pathPosition, m_pathPositionPrevious, m_pathSpeed, m_pathScale, m_pathOrientation})
        Buffer_WriteF32(buffer, f);
    Buffer_WriteS32(buffer, m_pathEndAction);
    Buffer_WriteF32(buffer, m_pathOriginX);
    Buffer_WriteF32(buffer, m_pathOriginY);
    Buffer_WriteS32(buffer, m_timelineIndex);
    for (float f : {m_timelinePreviousPosition, m_timelinePosition, m_timelineSpeed})
        Buffer_WriteF32(buffer, f);
    Buffer_WriteBool(buffer, m_timelineRunning);
    Buffer_WriteBool(buffer, m_timelineLoop);
    Buffer_WriteBool(buffer, m_wasOutsideRoom);
    Buffer_WriteS32(buffer, m_layerId);

    const int32_t slots = SavedSlotCount(this);
    Buffer_WriteS32(buffer, slots);
    const RValue unset;
    // Each slot writes exactly one value, set or not, so the place in the record is the slot
    // number and no index needs storing.
    for (int32_t slot = 0; slot < slots; ++slot)
    {
        const RValue* cell = FindOwnVar(slot);
        RValue_WriteToBuffer(Instance_IsMemberSet(cell) ? cell : &unset, buffer);
    }
    return true;
}

// Overwrites the instance field by field. A false result leaves it partly loaded: the built-in
// fields are already replaced, and so are any slots read before the failure.
bool CInstance::LoadFromBuffer(IBuffer* buffer)
{
    m_id = Buffer_ReadS32(buffer);
    m_deactivated = Buffer_ReadBool(buffer);
    // The deactivated flag has to be read first, because its inverse is passed along with the
    // object index.
    SetObjectIndex(Buffer_ReadS32(buffer), !m_deactivated);
    m_spriteIndex = Buffer_ReadS32(buffer);
    for (float* f : {&m_imageIndex, &m_imageSpeed, &m_imageXScale, &m_imageYScale, &m_imageAngle, &m_imageAlpha})
        *f = Buffer_ReadF32(buffer);
    m_imageBlend = static_cast<int32_t>(Buffer_ReadU32(buffer));
    m_maskIndex = Buffer_ReadS32(buffer);
    m_depth = Buffer_ReadF32(buffer);
    // The sort depth is not in the record, so it restarts from the saved depth.
    m_sortDepth = m_depth;
    m_precise = Buffer_ReadBool(buffer);
    // The fields are filled directly, not through the setters. SetDirection or SetSpeed would
    // recompute hspeed and vspeed from a half-loaded state, while the record already holds both
    // forms.
    for (float* f : {&m_x, &m_y, &m_xstart, &m_ystart, &m_xprevious, &m_yprevious, &m_direction, &m_speed, &m_friction,
                     &m_gravityDirection, &m_gravity, &m_hspeed, &m_vspeed})
        *f = Buffer_ReadF32(buffer);
    for (int32_t* side : {&m_bbox.left, &m_bbox.right, &m_bbox.top, &m_bbox.bottom})
        *side = Buffer_ReadS32(buffer);
    // The record's box was current when it was written (a dirty box is recomputed before saving).
    m_bboxDirty = false;
    m_visible = Buffer_ReadBool(buffer);
    m_solid = Buffer_ReadBool(buffer);
    m_persistent = Buffer_ReadBool(buffer);
    for (int32_t& alarm : m_alarm)
        alarm = Buffer_ReadS32(buffer);
    m_marked = Buffer_ReadBool(buffer);
    m_pathIndex = Buffer_ReadS32(buffer);
    for (float* f : {&m_pathPosition, &m_pathPositionPrevious, &m_pathSpeed, &m_pathScale, &m_pathOrientation})
        *f = Buffer_ReadF32(buffer);
    m_pathEndAction = Buffer_ReadS32(buffer);
    m_pathOriginX = Buffer_ReadF32(buffer);
    m_pathOriginY = Buffer_ReadF32(buffer);
    m_timelineIndex = Buffer_ReadS32(buffer);
    for (float* f : {&m_timelinePreviousPosition, &m_timelinePosition, &m_timelineSpeed})
        *f = Buffer_ReadF32(buffer);
    m_timelineRunning = Buffer_ReadBool(buffer);
    m_timelineLoop = Buffer_ReadBool(buffer);
    m_wasOutsideRoom = Buffer_ReadBool(buffer);
    m_layerId = Buffer_ReadS32(buffer);

    const int32_t slots = Buffer_ReadS32(buffer);
    // The limit allows at least four bytes for each value, so 400 remaining bytes admit 100 slots
    // at most. A damaged count is turned down before the loop starts.
    if (slots < 0 || slots > Buffer_Remaining(buffer) / 4) return false;
    // A different count only warns, and loading goes on by slot number. Run-time slots saved
    // beyond the game's own count also lead here.
    if (slots != Code_GetInstanceVariableCount())
        DebugConsole->Output("WARNING! game_load variable mismatch - unpredictable results!\n");
    for (int32_t slot = 0; slot < slots; ++slot)
    {
        RValue value;
        if (!RValue_ReadFromBuffer(&value, buffer))
        {
            RValue_Release(&value);
            return false;
        }
        // An unset value creates no variable, and whatever the slot already holds stays.
        if (value.Kind() == KIND_UNSET) continue;
        RValue* cell = FindOrCreateVar(slot);
        // The value has already been consumed from the buffer, so skipping a slot that cannot be
        // made keeps the following ones aligned.
        if (cell == nullptr)
        {
            RValue_Release(&value);
            continue;
        }
        // The cell's old content is released before it is overwritten, and the local value gets
        // its own release afterwards.
        RValue_Release(cell);
        *cell = value;
        RValue_Release(&value);
    }
    return true;
}
