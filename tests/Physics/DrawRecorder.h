// Physics debug drawing recorded through a fake of its primitives instead of drawn: each call with its points, colour
// and outline flag, in order.
#pragma once

#include "Files/Physics/PhysicsDebugRender.h"

#include <cstdint>
#include <vector>

struct SDrawCall
{
    char kind; // c colour, l line, t triangle, e ellipse
    std::vector<float> at;
    uint32_t colour;
    bool outline;
};

// The calls recorded so far.
inline std::vector<SDrawCall> s_DrawCalls;

inline const SPhysicsDrawPrimitives kDrawRecorder = {
    [](uint32_t c) {
        s_DrawCalls.push_back({'c', {}, c, false});
    },
    [](float x1, float y1, float x2, float y2) {
        s_DrawCalls.push_back({'l', {x1, y1, x2, y2}, 0, false});
    },
    [](float x1, float y1, float x2, float y2, float x3, float y3, bool outline) {
        s_DrawCalls.push_back({'t', {x1, y1, x2, y2, x3, y3}, 0, outline});
    },
    [](float x1, float y1, float x2, float y2, bool outline) {
        s_DrawCalls.push_back({'e', {x1, y1, x2, y2}, 0, outline});
    },
};

// Records the debug drawing from an empty record while it lives; the graphics core's primitives come back after.
class CDrawRecording
{
public:
    CDrawRecording()
    {
        s_DrawCalls.clear();
        PhysicsDebugRender_SetPrimitives(&kDrawRecorder);
    }
    ~CDrawRecording() { PhysicsDebugRender_SetPrimitives(nullptr); }
    CDrawRecording(const CDrawRecording&) = delete;
    CDrawRecording& operator=(const CDrawRecording&) = delete;
};

// The recorded calls of one kind.
inline std::vector<SDrawCall> DrawCallsOf(char kind)
{
    std::vector<SDrawCall> out;
    for (const SDrawCall& c : s_DrawCalls)
        if (c.kind == kind) out.push_back(c);
    return out;
}
