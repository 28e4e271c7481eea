#pragma once
// The performance overlay's drawing and input at the end of a frame: timing bars, the banner with its hidden tap
// menu, and the 2D set-up they draw in. The flag word is g_DebugDisplayFlags (Files/Runner/CommandLine.h).
#include <cstdint>

constexpr uint32_t OVERLAY_FLAG_BANNER = 0x1;
constexpr uint32_t OVERLAY_FLAG_BARS = 0x2;
constexpr uint32_t OVERLAY_FLAG_MENU = 0x8;
constexpr uint32_t OVERLAY_FLAG_AUDIO = 0x10;
constexpr uint32_t OVERLAY_FLAG_SYNC_AUDIO = 0x20;

// A tap-sequence entry: bits 0-7 column, 8-15 row, 16-23 tolerance in cells of the 10 x 10 window grid.
constexpr uint32_t Overlay_TapEntry(int column, int row, int tolerance)
{
    return static_cast<uint32_t>(column) | static_cast<uint32_t>(row) << 8 | static_cast<uint32_t>(tolerance) << 16;
}

void Overlay_HandleInput();
// Advances the shared tap progress with the current pointer position; true when the sequence is complete.
bool Overlay_MatchTapSequence(const uint32_t* sequence, int length);
void Overlay_Begin2D();
void Overlay_End2D();
void Overlay_DrawTimingBars();
void Overlay_DrawBanner();

// The overlay pointer position (window-grid space of the tap sequences) and the shared tap progress.
void Overlay_SetPointer(int x, int y);
int Overlay_TapProgress();
void Overlay_SetTapProgress(int progress);
// The banner and menu tap sequences.
const uint32_t* Overlay_BannerSequence(int* length);
const uint32_t* Overlay_MenuSequence(int* length);
