#pragma once
// The screenshot test switch (Files/Support/TestSwitches.h): after each step the frame loop calls this; when the
// step's frame is listed, the whole back buffer is written as a PNG into the named folder.

// Counts the step just drawn as one frame and takes its shot when the frame is listed.
void Run_TestShotAfterStep();
