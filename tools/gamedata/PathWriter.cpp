/*
 * Writes an offset table, then for each present path a record with its points inline behind the
 * point count.
 */
#include "gamedata/PathWriter.h"

CGDChunk& GD_WritePaths(CGameDataWriter& writer, const std::vector<SGDPath>& paths)
{
    CGDChunk& chunk = writer.AddChunk("PATH");
    std::vector<SGDTarget> entries = chunk.OffsetTable(paths.size());
    for (size_t i = 0; i < paths.size(); ++i)
    {
        const SGDPath& path = paths[i];
        // Skipping keeps the slot, so later paths keep their index: with the middle of three
        // absent, the table holds offset, 0, offset.
        if (!path.present) continue; // an unbound label is written as 0
        chunk.Bind(entries[i]);
        chunk.Ptr(writer.String(path.name));
        chunk.U32(path.kind);
        chunk.U32(path.closed ? 1 : 0);
        chunk.U32(path.precision);
        chunk.U32(static_cast<uint32_t>(path.points.size()));
        for (const SGDPathPoint& point : path.points)
        {
            chunk.F32(point.x);
            chunk.F32(point.y);
            chunk.F32(point.speed);
        }
    }
    return chunk;
}
