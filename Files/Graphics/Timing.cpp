/*
 * Records nested time samples over a frame in one shared state and turns them into frame-rate
 * statistics. Beginning a frame empties the samples and opens "Total" as the first; later samples
 * nest inside it. Ending the frame closes "Total", updates the rates, handles overlay input and
 * draws what the overlay flags ask for. The samples stay readable until the next frame begins.
 */
#include "Files/Graphics/Timing.h"

#include "Files/Graphics/DebugText.h"
#include "Files/Graphics/Overlay.h"
#include "Files/Graphics_API/CommonOpenGL/Device.h"
#include "Files/Graphics_API/CommonOpenGL/Textures.h"
#include "Files/Graphics_API/CommonOpenGL/VertexBatch.h"
#include "Files/Runner/CommandLine.h"
#include "Files/Sound/Audio_Runtime.h"
#include "Files/Sound/VUZoviVA/AL.h"
#include "Files/Support/Console.h"
#include "Files/Support/Time.h"

#include <algorithm>
#include <climits>

// The overlay only watches the clock: its readings never move a test clock on, so timing a frame cannot change what
// the frame does.
namespace
{
struct STimingState
{
    STimingSample samples[TIMING_MAX_SAMPLES];
    int count = 0;
    // Open samples, innermost last, as pointers into samples. Each push also takes a new sample,
    // so top never passes count and the same size is enough.
    STimingSample* stack[TIMING_MAX_SAMPLES];
    int top = 0;
    bool frameBegun = false;
    int64_t frameStart = 0;
    int32_t frameCounter = 0;
    // Both extremes start at values that any counted rate replaces; Timing_GetStats hands them out
    // as they are.
    int32_t minimum = INT_MAX;
    int32_t maximum = INT_MIN;
    int32_t average = 30;
    float realRate = 0.0f;
    uint32_t bindsAtBegin = 0;
    uint32_t flushesAtBegin = 0;
};

STimingState& State()
{
    static STimingState state;
    return state;
}
} // namespace

// Statistics and the frame counter survive; only the frame in progress is dropped, so the next
// sample begins a new one.
void Timing_Init()
{
    STimingState& s = State();
    s.top = 0;
    s.frameBegun = false;
    DebugText_InitFont();
}

void Timing_Reset()
{
    State() = STimingState{};
}

void Timing_FrameBegin()
{
    STimingState& s = State();
    s.top = 0;
    s.frameBegun = true;
    s.frameStart = Time_PeekMicroseconds();
    s.count = 0;
    s.bindsAtBegin = GetTextureBindCount();
    s.flushesAtBegin = GR_Batch_FlushCount();
    // frameBegun must be set before this call, or Timing_Begin would call back here without end.
    // As count is 0, this takes samples[0], which Timing_FrameEnd reads as the whole frame.
    Timing_Begin(TIMING_TOTAL, "Total");
}

void Timing_Begin(uint32_t colour, const char* label)
{
    STimingState& s = State();
    if (!s.frameBegun) Timing_FrameBegin();
    if (s.count >= TIMING_MAX_SAMPLES) return;
    STimingSample* sample = &s.samples[s.count++];
    s.stack[s.top++] = sample;
    sample->start = Time_PeekMicroseconds();
    sample->end = sample->start;
    sample->colour = colour;
    sample->label = label;
}

void Timing_End()
{
    STimingState& s = State();
    if (s.top > 0) s.stack[--s.top]->end = Time_PeekMicroseconds();
}

int Timing_ShownRate(int64_t totalMicros, int64_t presentMicros)
{
    // A frame measured at no time at all (a clock that did not move) counts as one microsecond, so the rate stays
    // a number an int holds.
    const float period = std::max(1.0f, static_cast<float>(totalMicros + presentMicros));
    // The cast cuts the fraction off: 15000 + 1667 microseconds give 1000000 / 16667 = 59.99,
    // shown as 59.
    return static_cast<int>(1000000.0f / period);
}

void Timing_FrameEnd()
{
    STimingState& s = State();
    if (!s.frameBegun) Timing_FrameBegin();
    if (s.top > 0) s.stack[s.top - 1]->end = Time_PeekMicroseconds();
    s.top = 0;

    const int64_t total = s.samples[0].end - s.samples[0].start;
    const int shown = Timing_ShownRate(total, GR_D3D_LastEndFrameMicros());
    // Tested before the counter goes up, so the first 101 frames (counter 0 to 100) stay out of
    // the statistics. The average moves half-way to each new rate: 30 followed by 60 gives 45.
    if (s.frameCounter > 100)
    {
        if (shown < s.minimum) s.minimum = shown;
        if (shown > s.maximum) s.maximum = shown;
        s.average = (s.average + shown) / 2;
    }
    ++s.frameCounter;

    Overlay_HandleInput();
    Overlay_Begin2D();
    s.realRate = 1000000.0f / static_cast<float>(total);
    // Read after the input was handled, so a switch made there already counts for this frame.
    const uint32_t flags = g_DebugDisplayFlags;
    if (flags & OVERLAY_FLAG_BARS)
    {
        Overlay_DrawTimingBars();
        DebugText_Printf(0xFF000000, 0xFFFFFFFF, 0, 0, "%dfps\t\t(%d)(%d)", shown, Timing_FrameTextureBinds(),
                         Timing_FrameBatchFlushes());
    }
    if (flags & OVERLAY_FLAG_BANNER) Overlay_DrawBanner();
    if (flags & OVERLAY_FLAG_AUDIO) AL_DrawDebugOverlay();
    if (flags & OVERLAY_FLAG_SYNC_AUDIO) Audio_DrawDebugOverlay();
    Overlay_End2D();
    s.frameBegun = false;
}

// A run too short to count a rate has no extremes, so the average stands in for them and the line
// reads 30, 30, 30.
void Timing_PrintFPSSummary()
{
    const STimingState& s = State();
    const char* line = "---------------------------------------------------------------\n";
    DebugConsole->Output("%s", line);
    DebugConsole->Output("minFPS, maxFPS, avgFPS\n");
    DebugConsole->Output("%d, %d, %d\n", s.minimum == INT_MAX ? s.average : s.minimum,
                         s.maximum == INT_MIN ? s.average : s.maximum, s.average);
    DebugConsole->Output("%s", line);
}

int32_t Timing_FrameCounter()
{
    return State().frameCounter;
}

float Timing_RealFrameRate()
{
    return State().realRate;
}

void Timing_GetStats(int32_t* minimum, int32_t* maximum, int32_t* average)
{
    *minimum = State().minimum;
    *maximum = State().maximum;
    *average = State().average;
}

int Timing_SampleCount()
{
    return State().count;
}

const STimingSample* Timing_Samples()
{
    return State().samples;
}

int64_t Timing_FrameStart()
{
    return State().frameStart;
}

// The unsigned difference stays right when the running count wraps past 32 bits.
uint32_t Timing_FrameTextureBinds()
{
    return GetTextureBindCount() - State().bindsAtBegin;
}

uint32_t Timing_FrameBatchFlushes()
{
    return GR_Batch_FlushCount() - State().flushesAtBegin;
}
