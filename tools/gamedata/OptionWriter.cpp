/*
 * Writes one of two option layouts, then the constants in the form both share. The window colour
 * goes into both; version and flags reach only the new one.
 */
#include "gamedata/OptionWriter.h"

CGDChunk& GD_WriteOptions(CGameDataWriter& writer, const SGDOptions& options)
{
    CGDChunk& chunk = writer.AddChunk("OPTN");
    if (options.newFormat)
    {
        // The old layout starts with 0 or 1 here, so a negative word tells the two apart.
        chunk.I32(-1);
        chunk.U32(options.version);
        chunk.I64(static_cast<int64_t>(options.flags));
        chunk.U32(0);
        chunk.U32(options.windowColour);
        // Pads to byte 60, so the constant count stays put if the fields above change.
        chunk.Zeros(60 - chunk.Pos());
    }
    else
    {
        // 36 words; the reader interprets those at byte offsets 0, 8, 16, 32, 36, 128 and 132.
        uint32_t words[35] = {};
        words[0] = options.fullScreen;
        words[2] = options.newAudio;
        words[4] = options.showCursor;
        words[8] = options.windowColour;
        words[9] = options.setDisplayMode;
        words[32] = options.abortOnAllErrors;
        words[33] = options.unsetAsValue;
        for (uint32_t w : words)
            chunk.U32(w);
    }
    chunk.U32(static_cast<uint32_t>(options.constants.size()));
    for (const auto& [name, value] : options.constants)
    {
        chunk.Ptr(writer.String(name));
        chunk.Ptr(writer.String(value));
    }
    return chunk;
}
