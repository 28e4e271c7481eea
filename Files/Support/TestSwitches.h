#pragma once
// Test switches of the runner: test seams like the test clock (Time.h), read once from the environment at start-up
// by Runner_InitSubsystems and never set in production. End-to-end runs of the real program use them so that a
// scripted playback replays the same way every time and leaves evidence behind:
//   TK_TEST_RANDOM_SEED=N     `randomize` seeds the generator with N instead of the clock (fights replay frame for
//                             frame);
//   TK_TEST_ROOM_LOG=1        every room start writes one line "room N" to the console (and so to the -output log);
//   TK_TEST_SHOT_FRAMES=F,... after the step of each listed frame (0 = the first step, the first playback block) the
//   TK_TEST_SHOT_FOLDER=DIR   whole back buffer is written as DIR/frame_F.png, and the console gets "shot F WxH";
//   TK_TEST_PAD_SCRIPT=FILE   virtual game controllers are plugged in and driven frame by frame from FILE, and are
//                             polled during playback too (Files/IO/TestPads.h).
// With none of them set nothing changes.
#include <cstdint>
#include <string>
#include <vector>

struct STestSwitches
{
    bool seedGiven = false;
    int32_t seed = 0;
    bool roomLog = false;
    std::vector<int64_t> shotFrames; // ascending, no repeats
    std::string shotFolder;          // shots are taken only when both the frames and the folder are given
    std::string padScript;
};

// Reads the switches from the environment (an unset or malformed variable leaves its switch off).
void TestSwitches_Read();
const STestSwitches& TestSwitches_Get();
// Parses a list of frame numbers separated by commas or blanks; false (and an empty list) when any item is not a
// whole number from 0.
bool TestSwitches_ParseFrames(const char* text, std::vector<int64_t>& frames);
