/*
 * Serialises a header whose fields grow with the format version. The offset function repeats by
 * hand the byte count that the writer produces, so a field added before the room count must change
 * both.
 */
#include "gamedata/HeaderWriter.h"

// The result points at the room count word, ahead of the room numbers. Version 7 gives 8 + 4 + 12
// + 16 + 4 = 44; version 8 adds 56 bytes, giving 100.
uint32_t GD_HeaderRoomOrderOffset(uint8_t version)
{
    if (version <= 7) return 44;
    if (version <= 9) return 100;
    if (version == 10) return 104;
    if (version == 11) return 112;
    if (version == 12) return 120;
    if (version == 13) return 124;
    return 128;
}

CGDChunk& GD_WriteHeader(CGameDataWriter& writer, const SGDHeader& header)
{
    CGDChunk& chunk = writer.AddChunk(header.tag);
    const uint8_t v = header.version;
    chunk.U8(header.debugOff);
    chunk.U8(v);
    chunk.Zeros(6);
    chunk.Ptr(writer.String(header.configName));
    chunk.I32(header.lastInstanceId);
    chunk.I32(header.lastTileId);
    chunk.I32(header.gameId);
    chunk.Bytes(header.identifier.data(), header.identifier.size());
    chunk.Ptr(writer.String(header.projectName));
    if (v >= 8)
    {
        chunk.I32(header.majorVersion);
        chunk.Zeros(12);
        chunk.I32(header.windowWidth);
        chunk.I32(header.windowHeight);
        chunk.U32(header.flags);
        chunk.Zeros(28);
        if (v >= 10) chunk.Ptr(writer.String(header.displayName));
        if (v >= 11) chunk.Zeros(8);
        if (v >= 12) chunk.I64(header.featureMask);
        if (v >= 13) chunk.U32(header.steamAppId);
        if (v >= 14) chunk.U32(header.debuggerPort);
    }
    chunk.U32(static_cast<uint32_t>(header.roomOrder.size()));
    for (int32_t room : header.roomOrder)
        chunk.I32(room);
    // Follows the variable-length room list, so its position moves with the room count.
    if (v >= 14 && header.majorVersion > 1)
    {
        chunk.Zeros(40);
        chunk.F32(header.gameSpeed);
    }
    return chunk;
}
