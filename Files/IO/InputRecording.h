// -record and -playback: every frame's input state appended to, or read back from, a file of fixed-size blocks
// (little-endian, no header).
#pragma once

#include "Files/IO/InputState.h"

#include <cstdint>

constexpr int IO_RECORD_FRAME_SIZE = 3034;

// One recorded frame: the frame input state and the raw mouse position.
void IORecord_Encode(const SFrameInput& frame, int32_t rawMouseX, int32_t rawMouseY, uint8_t out[IO_RECORD_FRAME_SIZE]);
void IORecord_Decode(const uint8_t in[IO_RECORD_FRAME_SIZE], SFrameInput& frame, int32_t& rawMouseX,
                     int32_t& rawMouseY);

// Opens the file named by -record or -playback (closing one already open). With both options the file is played
// back and nothing is recorded. A file that cannot be opened leaves both off.
void IORecord_Open();
void IORecord_Close();
bool IORecord_IsRecording();
bool IORecord_IsPlayingBack();
// The next recorded frame; false at the end of the file (a partial last block is not applied).
bool IORecord_ReadFrame(SFrameInput& frame, int32_t& rawMouseX, int32_t& rawMouseY);
// Appends one frame and flushes it.
void IORecord_WriteFrame(const SFrameInput& frame, int32_t rawMouseX, int32_t rawMouseY);
