#include "gamedata/TimeLineWriter.h"

CGDChunk& GD_WriteTimeLines(CGameDataWriter& writer, const std::vector<SGDTimeLine>& timeLines)
{
    CGDChunk& chunk = writer.AddChunk("TMLN");
    std::vector<SGDTarget> entries = chunk.OffsetTable(timeLines.size());
    for (size_t i = 0; i < timeLines.size(); ++i)
    {
        const SGDTimeLine& timeLine = timeLines[i];
        if (!timeLine.present) continue; // an unbound label is written as 0
        chunk.Bind(entries[i]);
        chunk.Ptr(writer.String(timeLine.name));
        chunk.I32(static_cast<int32_t>(timeLine.moments.size()));
        std::vector<SGDTarget> actions;
        for (const SGDMoment& moment : timeLine.moments)
        {
            chunk.I32(moment.time);
            actions.push_back(writer.NewLabel());
            chunk.Ptr(actions.back());
        }
        for (size_t m = 0; m < timeLine.moments.size(); ++m)
        {
            // The event description {u32 0, u32 action record offset}, then the action record with the code index
            // at +32.
            chunk.Bind(actions[m]);
            chunk.U32(0);
            chunk.Ptr(chunk.Here().Plus(4));
            chunk.Zeros(32);
            chunk.I32(timeLine.moments[m].codeIndex);
        }
    }
    return chunk;
}
