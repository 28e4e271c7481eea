#pragma once
// Frame timing of the performance overlay: nested, coloured timing samples per frame, the frame counter other
// modules stamp with, and the frame-rate statistics (fps_real).
#include <cstdint>

constexpr int TIMING_MAX_SAMPLES = 1024;

struct STimingSample
{
    int64_t start;
    int64_t end;
    uint32_t colour;   // vertex colour word: alpha in the top byte, then blue, green, red
    const char* label; // not owned
};

// Colours of the samples the frame loop opens.
constexpr uint32_t TIMING_TOTAL = 0xFF000080;
constexpr uint32_t TIMING_COLLECTOR = 0xFF808080;
constexpr uint32_t TIMING_INPUT = 0xFF00FF00;
constexpr uint32_t TIMING_UPDATE = 0xFF0000FF;
constexpr uint32_t TIMING_DRAW = 0xFF00FFFF;
constexpr uint32_t TIMING_SCROLL = 0xFF008080;
constexpr uint32_t TIMING_WAIT = 0xFF804040;
constexpr uint32_t TIMING_CLEAR = 0xFF808080;
constexpr uint32_t TIMING_TEXT = 0x00FFFF00;

// Device creation: empties the stack, makes the debug font texture and its line height.
void Timing_Init();
void Timing_FrameBegin();
// Opens a sample (beginning the frame when none has begun); refused once 1024 samples were taken this frame.
void Timing_Begin(uint32_t colour, const char* label);
// Closes the innermost open sample; nothing when none is open.
void Timing_End();

// A sample open for the life of the object: the frame loop's stages, which may end early.
class CTimingSample
{
public:
    CTimingSample(uint32_t colour, const char* label) { Timing_Begin(colour, label); }
    ~CTimingSample() { Timing_End(); }
    CTimingSample(const CTimingSample&) = delete;
    CTimingSample& operator=(const CTimingSample&) = delete;
};
// Ends the frame: statistics, overlay input, and whatever the overlay flags switch on is drawn.
void Timing_FrameEnd();
void Timing_PrintFPSSummary();

// Frames ended since start.
int32_t Timing_FrameCounter();
// 1,000,000 / the last frame's "Total" microseconds (fps_real).
float Timing_RealFrameRate();
// The frame rate the overlay shows: integer part of 1,000,000 / (total + present) in single precision.
int Timing_ShownRate(int64_t totalMicros, int64_t presentMicros);
void Timing_GetStats(int32_t* minimum, int32_t* maximum, int32_t* average);
int Timing_SampleCount();
const STimingSample* Timing_Samples();
int64_t Timing_FrameStart();
// Texture binds and batch flushes since the frame began.
uint32_t Timing_FrameTextureBinds();
uint32_t Timing_FrameBatchFlushes();
// Back to the start-up state (statistics, counter, samples); for a new run in the same process.
void Timing_Reset();
