#pragma once
// Runs of the game's own program (Kestrova.app with its game.ios) driven by the playback scripts of tests/e2e/runs:
// each script is turned into a playback file by tools/playback/make_playback.py (its pad events into a pad file of
// their own), the program is started with -playback and -output on a private X server and the dummy audio driver,
// with the runner's test switches on (fixed random seed, one "room N" line per room start, screenshots after listed
// frames, virtual pads driven from the pad file), and the test waits for the game to quit through its own quit path
// for as long as it keeps reading its playback. The X server's screen has the test's window size; its window manager
// honours the game's full-screen request unless the test says otherwise. Runs of one test share its save area
// (XDG_DATA_HOME), so a story of several runs continues where the last one ended; every test starts from an empty
// one.
#include "tests/support/ProgramRun.h"
#include "tests/support/XServer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace e2e
{
// What a run left behind.
struct SRunResult
{
    std::string name;
    bool ended = false;     // false: killed, still running after its playback or stalled
    bool stalled = false;   // killed while reading no playback frame
    int status = -1;        // the wait status when it ended
    std::vector<int> rooms; // the rooms started, in order
    std::string output;     // the -output log
    int frames = 0;         // frames in the playback file
    double seconds = 0;     // from the start to the exit (or the kill)
    int windowWidth = 0, windowHeight = 0;
    std::map<int, std::filesystem::path> shots; // frame -> PNG written after it

    bool QuitWithStatusZero() const;
    int LastRoom() const { return rooms.empty() ? -1 : rooms.back(); }
    // For failure messages: how the run ended, its room trace and the end of its log.
    std::string Describe() const;
};

// A window (and screen) size for the runs.
struct SWindowSize
{
    int width = 1024, height = 768;
};
std::ostream& operator<<(std::ostream& out, const SWindowSize& size);
// The name of a size in test names ("1024x768").
std::string SizeName(const ::testing::TestParamInfo<SWindowSize>& info);

// The sections of an ini text: section -> key -> value (quotes removed).
using SIni = std::map<std::string, std::map<std::string, std::string>>;

// A decoded PNG: RGBA rows, top row first.
struct SImage
{
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;

    bool Load(const std::filesystem::path& file);
    const uint8_t* At(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
    // Distinct colours inside the rectangle (the whole image by default).
    size_t Colours(int x0 = 0, int y0 = 0, int x1 = -1, int y1 = -1) const;
    // Pixels of the rectangle within tolerance of the colour.
    size_t Count(uint8_t r, uint8_t g, uint8_t b, int tolerance, int x0 = 0, int y0 = 0, int x1 = -1,
                 int y1 = -1) const;
};

class CGameRunTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Plays tests/e2e/runs/<name>.txt in this test's save area, with shots after the listed frames. The program is
    // killed when it has not quit the given seconds after reading its last playback frame (by default two minutes),
    // or when it reads none for five minutes. The script's mouse positions are scaled from the window size it names
    // to the test's.
    SRunResult Play(const std::string& name, const std::vector<int>& shotFrames = {}, double afterEndSeconds = 0);
    // While the next Play runs: once its log holds the line, the action is called (once).
    void WhenLogged(const std::string& line, std::function<void()> action);
    // Checks a run quit with status 0 through the game's own path, after exactly the expected rooms, and reports its
    // frames and seconds.
    void ExpectRun(const SRunResult& run, const std::vector<int>& rooms);

    // The game's save folder, whether a save file exists there, and a save file decoded (base64 of an ini text).
    std::filesystem::path SaveFolder() const;
    bool SaveExists(const std::string& file) const;
    SIni ReadSave(const std::string& file) const;

    // The sanity checks of a screenshot: it decodes, has the run's window size (the screen's when full screen is
    // honoured), and has more than 20 colours.
    void ExpectSaneShot(const SRunResult& run, int frame, SImage& image);

    // Set before SetUp: the screen's size and whether a window manager honours full-screen requests.
    SWindowSize m_window;
    bool m_fullScreenHonoured = true;
    CXServer m_x;

    std::filesystem::path m_dir;
    // The save area's folder under m_dir (XDG_DATA_HOME): a test that needs a second, empty one switches it.
    std::string m_area = "data";
    SProgramRun m_program;
    int m_runs = 0;
    std::string m_watchLine;
    std::function<void()> m_watchAction;
};

// Share of the shot's pixels (every fourth in each direction) within tolerance of the picture's pixel at the same
// place, the picture stretched over the whole shot: how much of a level shot shows its map's floor.
double MatchingShare(const SImage& shot, const SImage& picture, int tolerance);
// Share of the pixels of row y that are white (each channel at least 235).
double WhiteShare(const SImage& image, int y);
// The floor picture of a map as the asset generators wrote it into the build folder (640 x 480).
bool LoadFloor(const std::string& map, SImage& floor);

// Value of a key, or "<none>" when the section or key is missing.
std::string IniValue(const SIni& ini, const std::string& section, const std::string& key);
} // namespace e2e
