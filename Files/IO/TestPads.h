#pragma once
// The test-pad switch (TK_TEST_PAD_SCRIPT, Files/Support/TestSwitches.h): virtual game controllers plugged in and
// driven frame by frame from a file, so that a scripted run of the real program plays with pads beside a -playback
// file, which has no place for them. Never on in production.
//
// The file holds one event a line, in frame order ("F" counts input updates from 0, as playback blocks do):
//   F N plug | F N unplug          virtual controller N (0 to 7) plugged in or out
//   F N button INDEX 0|1           a button (SDL's game-controller order) up or down
//   F N axis INDEX RAW             an axis (SDL's order) set to RAW, -32768 to 32767
// The playback tool writes such files (tools/playback/make_playback.py --pads).
#include <cstdint>
#include <string>
#include <vector>

struct STestPadEvent
{
    enum EKind
    {
        Plug,
        Unplug,
        Button,
        Axis
    };
    int64_t frame = 0;
    int pad = 0;
    EKind kind = Plug;
    int index = 0;
    int value = 0;
};

constexpr int TEST_PAD_COUNT = 8;

// Parses a pad file; false (and no events) when a line is malformed or the frames go backwards.
bool TestPads_Parse(const std::string& text, std::vector<STestPadEvent>& events);

// Called at the start of each input update: applies the events of this update's frame (reading the switch's file at
// the first call) and answers whether test pads are in use, in which case the pads are polled during playback too.
bool TestPads_BeforeInput();
// Unplugs the test pads and forgets the file and the frame count (input shutdown; a later update reads it again).
void TestPads_Quit();
