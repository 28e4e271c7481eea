/*
 * Writes a table of object offsets, then each object's record, ending in its event table. Offsets
 * are written as labels before their targets exist and are bound when the target is reached, so a
 * label needs its Bind directly before the data it names. An object's position in the vector is
 * its index.
 */
#include "gamedata/ObjectWriter.h"

namespace
{
constexpr int kEventTypes = 15;
constexpr int kActionRecordCodeIndexOffset = 32;

void WriteEventTable(CGameDataWriter& writer, CGDChunk& chunk, const SGDObject& object)
{
    // All 15 lists get an offset, and a type without events still gets a list with count 0. Events
    // whose type is outside 0 to 14 match no list.
    chunk.U32(kEventTypes);
    std::vector<SGDTarget> typeLists;
    for (int t = 0; t < kEventTypes; ++t)
    {
        typeLists.push_back(writer.NewLabel());
        chunk.Ptr(typeLists.back());
    }
    for (int t = 0; t < kEventTypes; ++t)
    {
        std::vector<const SGDObjectEvent*> events;
        for (const auto& e : object.events)
            if (e.type == t) events.push_back(&e);
        chunk.Bind(typeLists[static_cast<size_t>(t)]);
        chunk.U32(static_cast<uint32_t>(events.size()));
        std::vector<SGDTarget> entries;
        for (size_t i = 0; i < events.size(); ++i)
        {
            entries.push_back(writer.NewLabel());
            chunk.Ptr(entries.back());
        }
        // Each event takes 44 bytes: sub-type and offset (8), then the action record with 32 zero
        // bytes and the code index.
        for (size_t i = 0; i < events.size(); ++i)
        {
            const SGDTarget action = writer.NewLabel();
            chunk.Bind(entries[i]);
            chunk.I32(events[i]->subType);
            chunk.Ptr(action);
            chunk.Bind(action);
            chunk.Zeros(kActionRecordCodeIndexOffset);
            chunk.I32(events[i]->codeIndex);
        }
    }
}
} // namespace

CGDChunk& GD_WriteObjt(CGameDataWriter& writer, const std::vector<std::optional<SGDObject>>& objects, int formatVersion)
{
    CGDChunk& chunk = writer.AddChunk("OBJT");
    chunk.U32(static_cast<uint32_t>(objects.size()));
    std::vector<SGDTarget> entries;
    for (const auto& object : objects)
    {
        entries.push_back(object ? writer.NewLabel() : SGDTarget::Null());
        chunk.Ptr(entries.back());
    }
    for (size_t i = 0; i < objects.size(); ++i)
    {
        // Skipped objects keep their zero offset in the table, so later objects keep their index.
        if (!objects[i]) continue;
        const SGDObject& o = *objects[i];
        chunk.Bind(entries[i]);
        chunk.Ptr(writer.String(o.name));
        chunk.I32(o.sprite);
        chunk.U32(o.visible);
        chunk.U32(o.solid);
        chunk.I32(o.depth);
        chunk.U32(o.persistent);
        chunk.I32(o.parent);
        chunk.I32(o.mask);
        if (formatVersion >= 6)
        {
            chunk.U32(o.usesPhysics);
            chunk.U32(o.sensor);
            chunk.I32(o.shape);
            chunk.F32(o.density);
            chunk.F32(o.restitution);
            chunk.I32(o.group);
            chunk.F32(o.linearDamping);
            chunk.F32(o.angularDamping);
            // The point count comes before the version 9 fields but the points after them, so the
            // two cannot be merged into one list write.
            chunk.U32(static_cast<uint32_t>(o.points.size()));
            if (formatVersion >= 9)
            {
                chunk.F32(o.friction);
                chunk.U32(o.awake);
                chunk.U32(o.kinematic);
            }
            for (const auto& [x, y] : o.points)
            {
                chunk.F32(x);
                chunk.F32(y);
            }
        }
        WriteEventTable(writer, chunk, o);
    }
    return chunk;
}
