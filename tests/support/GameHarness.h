#pragma once
// An in-process game harness: boots the runner library from a game image made by the data writer, with the game's
// code given as native units, runs frames on a test clock and leaves the runner's state open to inspection.
//
//   CGameDataWriter writer;                       // header (room order!), OBJT, ROOM ... through tools/gamedata
//   ...
//   CGameHarness game;
//   ASSERT_TRUE(game.Boot(writer.Build(), {{"create", &MyCreate}, {"step", &MyStep}}));
//   game.RunFrames(3);                            // Run_Frame three times (stops early when the run ends)
//   EXPECT_EQ(g_CurrentRoomIndex, 1);             // inspect anything: rooms, instances, variables
//   game.Shutdown();                              // what the shell does at the end of a run (also the destructor)
//
// Code unit n of the list answers code index n: object events, room creation code and instance creation code of
// the image name their code by that index. A unit has the compiled-code signature (self, other). The harness makes a
// hidden OpenGL window (the start-up initialises the graphics device), so tests that use it are *_gltest.cpp files.
// The test clock starts at 1,000 seconds, advances 1 microsecond per reading and by every sleep; Clock() exposes it.
// Errors show no message box while the harness runs. Only one harness may be booted at a time.
#include "Files/Runner/CompiledGameInfo.h"
#include "Files/Support/Time.h"
#include "MacCompat/MCOpenGLContext.h"

#include <cstdint>
#include <string>
#include <vector>

class CInstance;

struct SHarnessUnit
{
    std::string name;
    void (*unit)(CInstance* self, CInstance* other);
};

class CGameHarness
{
public:
    CGameHarness() = default;
    ~CGameHarness();
    CGameHarness(const CGameHarness&) = delete;
    CGameHarness& operator=(const CGameHarness&) = delete;

    // Runs the runner's start-up (both phases) on the image; true when the game entered its main loop.
    bool Boot(std::vector<uint8_t> image, std::vector<SHarnessUnit> units, int windowWidth = 64, int windowHeight = 48);
    // The same with the game's own descriptor (the real code table, variable and function names and counts): the
    // image's code indices name the game's units. The window (as the game reads its size) has the given size.
    bool BootGame(std::vector<uint8_t> image, int windowWidth = 640, int windowHeight = 480);
    // Runs up to n frames; returns how many ran before the run flag was found clear.
    int RunFrames(int n);
    // Ends the run as the shell does (run flag cleared, Runner_EndGame) and restores the system clock.
    void Shutdown();

    STimeTestClock& Clock() { return m_clock; }

private:
    static void Fill(SCompiledGameInfo* info);

    std::vector<uint8_t> m_image;
    std::vector<SHarnessUnit> m_units;
    std::vector<SCodeEntry> m_entries;
    STimeTestClock m_clock = {};
    MCHiddenGLSurface m_surface;
    bool m_booted = false;
    bool m_savedNoMessageBox = false;
    bool m_gameFill = false;
};
