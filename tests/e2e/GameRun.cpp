/*
 * Plays a scripted game run from start to finish and turns what the program leaves behind into
 * values a test can check. SetUp makes a temporary folder and a private X server. Play then builds
 * a playback file from a named script, starts the game on it, and polls the exit status and its
 * read position in that file until it exits or a time limit passes. The log it wrote is parsed
 * into an SRunResult, whose room list, window size and shot paths feed ExpectRun and
 * ExpectSaneShot. The remaining functions compare decoded screenshots and read save files.
 * TearDown ends the program and the server and removes the folder of a passed test.
 */
#include "tests/e2e/GameRun.h"

#include "Files/Graphics_API/ImageDecode.h"
#include "Files/Support/Base64.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <set>
#include <sstream>
#include <sys/wait.h>

namespace fs = std::filesystem;

namespace e2e
{
namespace
{
// A run is followed by the playback frames the program has read, not by the clock: it may take any time as long as
// it keeps reading them. A program that reads none for this long (starting up included) has hung; under the
// sanitizer build on a loaded machine a frame takes well under a second.
constexpr double kStallSeconds = 300;
// After its last playback frame a game that quits does so within a few frames and the leak check at exit.
constexpr double kAfterEndSeconds = 120;

// Gives an empty string when the file cannot be opened. Play relies on this while polling for a
// log the program may not have created yet, and SImage::Load takes it as a failure.
std::string ReadText(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string{std::istreambuf_iterator<char>(in), {}};
}

// The first line that scans decides. The leading blank in the format matches any indentation or
// none, so "  frames 900" gives 900. A script without such a line gives 0, which Play reports as a
// failure.
int FramesOf(const std::string& script)
{
    std::istringstream lines(script);
    std::string line;
    while (std::getline(lines, line))
    {
        int frames = 0;
        if (std::sscanf(line.c_str(), " frames %d", &frames) == 1) return frames;
    }
    return 0;
}

// Rooms are collected in log order, while each new size line overwrites the last, so the window
// size left in the run is the one logged last.
void ParseOutput(SRunResult& run, const fs::path& shotFolder)
{
    std::istringstream lines(run.output);
    std::string line;
    while (std::getline(lines, line))
    {
        int room = 0, frame = 0, w = 0, h = 0;
        double fw = 0, fh = 0;
        // A blank in a scanf format also matches no blank at all, so "room12" would scan as room
        // 12; the prefix test demands the real space.
        if (std::sscanf(line.c_str(), "room %d", &room) == 1 && line.rfind("room ", 0) == 0)
            run.rooms.push_back(room);
        else if (std::sscanf(line.c_str(), "window width = %lf, window height = %lf", &fw, &fh) == 2)
        {
            run.windowWidth = static_cast<int>(fw);
            run.windowHeight = static_cast<int>(fh);
        }
        else if (const size_t at = line.find("displayWidthHeight(");
                 at != std::string::npos && std::sscanf(line.c_str() + at, "displayWidthHeight(%d,%d)", &w, &h) == 2)
        {
            // A new render size logs the window's pixel size too (a window that never resizes logs only this).
            run.windowWidth = w;
            run.windowHeight = h;
        }
        else if (std::sscanf(line.c_str(), "shot %d %dx%d", &frame, &w, &h) == 3)
            run.shots[frame] = shotFolder / ("frame_" + std::to_string(frame) + ".png");
    }
}

// Clips the box to the image in place and tells whether any pixel is left. The right and bottom
// edges are exclusive, and a negative one stands for the image's own edge: 0, 0, -1, -1 on a
// 640x480 image becomes 0, 0, 640, 480.
bool InBox(const SImage& image, int& x0, int& y0, int& x1, int& y1)
{
    if (x1 < 0) x1 = image.width;
    if (y1 < 0) y1 = image.height;
    x0 = std::max(0, x0);
    y0 = std::max(0, y0);
    x1 = std::min(image.width, x1);
    y1 = std::min(image.height, y1);
    return x0 < x1 && y0 < y1;
}
} // namespace

// The status is a raw wait status, so WEXITSTATUS means something only after WIFEXITED has ruled
// out death by a signal.
bool SRunResult::QuitWithStatusZero() const
{
    return ended && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The stall is tested first because a stalled run has not ended either and would otherwise be
// described as a playback that ran out.
std::string SRunResult::Describe() const
{
    std::ostringstream out;
    out << "run " << name << ": ";
    if (stalled)
        out << "the program read no playback frame for " << kStallSeconds << " s; last room " << LastRoom();
    else if (!ended)
        out << "the playback ended before the game quit; last room " << LastRoom();
    else if (WIFEXITED(status))
        out << "exit status " << WEXITSTATUS(status);
    else
        out << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    out << "; rooms";
    for (int room : rooms)
        out << " " << room;
    // Keeps the last 3000 bytes: a log of 10000 bytes is shown from byte 7000, a shorter one
    // whole.
    const size_t tail = output.size() > 3000 ? output.size() - 3000 : 0;
    out << "\n" << output.substr(tail);
    return out.str();
}

bool SImage::Load(const fs::path& file)
{
    const std::string bytes = ReadText(file);
    if (bytes.empty()) return false;
    const uint8_t* pixels = GetPNGPixels(bytes.data(), static_cast<int>(bytes.size()), &width, &height, false);
    if (pixels == nullptr || width <= 0 || height <= 0) return false;
    // The pixels are copied, four bytes each as At() expects, before FreePNGPixels releases the
    // decoder's buffer.
    rgba.assign(pixels, pixels + static_cast<size_t>(width) * height * 4);
    FreePNGPixels();
    return true;
}

size_t SImage::Colours(int x0, int y0, int x1, int y1) const
{
    std::set<uint32_t> seen;
    if (!InBox(*this, x0, y0, x1, y1)) return 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
        {
            const uint8_t* p = At(x, y);
            // Packs the three channels into one key, so 255, 128, 0 becomes 0xFF8000. Alpha is
            // left out: pixels differing only in it count as one colour.
            seen.insert(static_cast<uint32_t>(p[0]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[2]);
        }
    return seen.size();
}

size_t SImage::Count(uint8_t r, uint8_t g, uint8_t b, int tolerance, int x0, int y0, int x1, int y1) const
{
    size_t count = 0;
    if (!InBox(*this, x0, y0, x1, y1)) return 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
        {
            const uint8_t* p = At(x, y);
            // The bytes are promoted to int before subtracting, so a difference may be negative
            // and abs works. The tolerance is inclusive and holds per channel.
            if (std::abs(p[0] - r) <= tolerance && std::abs(p[1] - g) <= tolerance && std::abs(p[2] - b) <= tolerance)
                ++count;
        }
    return count;
}

std::ostream& operator<<(std::ostream& out, const SWindowSize& size)
{
    return out << size.width << "x" << size.height;
}

std::string SizeName(const ::testing::TestParamInfo<SWindowSize>& info)
{
    return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
}

void CGameRunTest::SetUp()
{
    // mkdtemp writes the chosen name over the six X's, so it needs a writable string, which
    // afterwards holds the real path. When it fails, m_dir stays empty and TearDown has no folder
    // to remove.
    std::string pattern = (fs::temp_directory_path() / "tk_e2eXXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    m_dir = pattern;
    for (const char* folder : {"home", "config"})
        fs::create_directories(m_dir / folder);
    // The X video driver's session bus connection keeps what the bus library made for it until exit.
    std::ofstream(m_dir / "leaks.supp") << "leak:libdbus-1.so\n";
    ASSERT_TRUE(fs::exists(ProgramRun_GameBinary())) << ProgramRun_GameBinary();
    ASSERT_TRUE(m_x.Start(m_window.width, m_window.height)) << "no private X server";
    if (m_fullScreenHonoured)
    {
        ASSERT_TRUE(m_x.HonourFullScreen());
    }
}

void CGameRunTest::TearDown()
{
    // The program is a client of the X server, so it goes first.
    m_program.Kill();
    m_x.Stop();
    // A failed test keeps its folder (logs, playback files, shots, saves) for a look.
    if (!m_dir.empty() && !HasFailure()) fs::remove_all(m_dir);
    if (HasFailure()) std::cout << "[ kept   ] " << m_dir.string() << "\n";
}

// Failures are added with ADD_FAILURE or EXPECT because gtest's ASSERT macros work only in
// functions returning void. A run that could not be prepared or started comes back with ended
// false and status -1.
SRunResult CGameRunTest::Play(const std::string& name, const std::vector<int>& shotFrames, double afterEndSeconds)
{
    SRunResult run;
    run.name = name;
    const std::string script = ReadText(fs::path(TK_TEST_SOURCE_DIR) / "tests/e2e/runs" / (name + ".txt"));
    run.frames = FramesOf(script);
    EXPECT_GT(run.frames, 0) << "tests/e2e/runs/" << name << ".txt names no frame count";
    // The counter keeps a script played twice in one test apart: "1_name", then "2_name".
    const fs::path work = m_dir / (std::to_string(++m_runs) + "_" + name);
    const fs::path shots = work / "shots";
    fs::create_directories(shots);
    fs::create_directories(m_dir / m_area);
    const fs::path playback = work / (name + ".rec");
    const fs::path pads = work / "pads.txt";
    const std::string options = "--window " + std::to_string(m_window.width) + "x" + std::to_string(m_window.height) +
                                " --pads '" + pads.string() + "'";
    if (!ProgramRun_MakePlayback(work, script, playback, options))
    {
        ADD_FAILURE() << "make_playback refused tests/e2e/runs/" << name << ".txt";
        return run;
    }
    // Joins the frame numbers with commas: 60 and 120 become "60,120", and no frames give an empty
    // value.
    std::string frames;
    for (int frame : shotFrames)
        frames += (frames.empty() ? "" : ",") + std::to_string(frame);
    const fs::path output = work / "output.log";
    std::vector<std::string> env = {"XDG_DATA_HOME=" + (m_dir / m_area).string(),
                                    "XDG_CONFIG_HOME=" + (m_dir / "config").string(),
                                    "TK_TEST_RANDOM_SEED=20260",
                                    "TK_TEST_ROOM_LOG=1",
                                    "TK_TEST_SHOT_FRAMES=" + frames,
                                    "TK_TEST_SHOT_FOLDER=" + shots.string(),
                                    "SDL_VIDEODRIVER=x11",
                                    "DISPLAY=" + m_x.Display()};
    // The leak check runs at exit; driver modules stay loaded so that what they hold is not reported as the
    // program's.
    env.push_back("LD_PRELOAD=" TK_KEEP_MODULES_LIB);
    // The sanitizer's runtime normally insists on being the first library loaded; the preloaded
    // one comes before it, so that check is switched off.
    env.push_back("ASAN_OPTIONS=detect_leaks=1:verify_asan_link_order=0");
    env.push_back("LSAN_OPTIONS=suppressions=" + (m_dir / "leaks.supp").string());
    // The existence test has to come first, since file_size throws for a missing file. A script
    // without pad events sets no pad variable.
    if (fs::exists(pads) && fs::file_size(pads) > 0) env.push_back("TK_TEST_PAD_SCRIPT=" + pads.string());
    const auto started = std::chrono::steady_clock::now();
    if (!m_program.Start(ProgramRun_GameBinary(), {"-playback", playback.string(), "-output", output.string()},
                         m_dir / "home", work / "console.log", env))
    {
        ADD_FAILURE() << "the game's program did not start";
        return run;
    }
    // Zero, the parameter's default, selects the standard limit.
    if (afterEndSeconds <= 0) afterEndSeconds = kAfterEndSeconds;
    // A read position at the file's size means the last playback frame has been read.
    const int64_t end = static_cast<int64_t>(fs::file_size(playback));
    using Clock = std::chrono::steady_clock;
    const auto seconds = [](Clock::duration d) { return std::chrono::duration<double>(d).count(); };
    // No position has been seen yet. The stall clock below begins at the program's start, so
    // starting up counts towards the limit, and the largest time point marks an end not reached
    // yet.
    int64_t offset = -1;
    auto moved = started, ended = Clock::time_point::max();
    while (run.status == -1)
    {
        // This wait is also the loop's pause; it is shortened while an action is pending so that
        // the action follows its log line closely.
        run.status = m_program.WaitFor(std::chrono::milliseconds(m_watchAction ? 20 : 200));
        if (run.status != -1) break;
        if (m_watchAction && ReadText(output).find(m_watchLine) != std::string::npos)
        {
            m_watchAction();
            // Clearing it makes the action run once and returns the loop to the longer pause.
            m_watchAction = nullptr;
        }
        const auto now = Clock::now();
        const int64_t at = m_program.OpenFileOffset(playback);
        if (at != offset)
        {
            offset = at;
            moved = now;
        }
        // Set only once, so the time allowed for quitting runs from the first sight of the end,
        // whatever position is read later.
        if (offset >= end && ended == Clock::time_point::max()) ended = now;
        // One of two limits applies: before the end, the time since the position last changed;
        // after it, the time since the end was reached. The run as a whole has no limit.
        if (ended != Clock::time_point::max() ? seconds(now - ended) > afterEndSeconds
                                              : seconds(now - moved) > kStallSeconds)
        {
            run.stalled = ended == Clock::time_point::max();
            break;
        }
    }
    // An action whose line never appeared must not carry over into the next Play.
    m_watchAction = nullptr;
    // Decided before Kill, so a program stopped here is not taken for one that quit by itself.
    run.ended = run.status != -1;
    m_program.Kill();
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    run.output = ReadText(output);
    ParseOutput(run, shots);
    std::cout << "[ run    ] " << name << ": " << run.frames << " frames, " << run.seconds << " s\n";
    return run;
}

// Call it before Play, which blocks until the run is over and calls the action from its own loop.
// A second call replaces the first.
void CGameRunTest::WhenLogged(const std::string& line, std::function<void()> action)
{
    m_watchLine = line;
    m_watchAction = std::move(action);
}

void CGameRunTest::ExpectRun(const SRunResult& run, const std::vector<int>& rooms)
{
    EXPECT_TRUE(run.QuitWithStatusZero()) << run.Describe();
    // The whole sequence must match, repeats included: rooms 1, 2, 2 do not equal 1, 2.
    EXPECT_EQ(run.rooms, rooms) << run.Describe();
}

// Follows m_area, so after a test switches the area, SaveExists and ReadSave look in the new one.
fs::path CGameRunTest::SaveFolder() const
{
    return m_dir / m_area / "org.tkg.kestrova";
}

bool CGameRunTest::SaveExists(const std::string& file) const
{
    return fs::exists(SaveFolder() / file);
}

SIni CGameRunTest::ReadSave(const std::string& file) const
{
    std::string encoded = ReadText(SaveFolder() / file);
    while (!encoded.empty() && (encoded.back() == '\n' || encoded.back() == '\r'))
        encoded.pop_back();
    // Base64 turns four characters into three bytes, so the zero-filled buffer keeps zeros behind
    // the decoded text and can be read as a C string: 100 characters give at most 75 bytes in a
    // buffer of 104.
    std::vector<char> text(encoded.size() + 4, '\0');
    Base64Decode(encoded.c_str(), static_cast<int32_t>(text.size()), text.data(), true);
    SIni ini;
    std::istringstream lines(text.data());
    std::string line, section;
    while (std::getline(lines, line))
    {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() > 1 && line.front() == '[' && line.back() == ']')
        {
            section = line.substr(1, line.size() - 2);
            continue;
        }
        // The first equals sign divides the line, so "a=b=c" gives key "a" and value "b=c". Lines
        // without one are skipped.
        const size_t equals = line.find('=');
        if (equals == std::string::npos) continue;
        std::string value = line.substr(equals + 1);
        // The length test keeps a value that is a single quote mark from being treated as a quoted
        // pair.
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
        // Keys before the first header go under an empty section name, a repeated key keeps its
        // last value, and a section without keys gets no entry.
        ini[section][line.substr(0, equals)] = value;
    }
    return ini;
}

// The image is the caller's, so it can be examined further afterwards. The ASSERTs leave only this
// function: after a missing or undecodable shot the caller still continues.
void CGameRunTest::ExpectSaneShot(const SRunResult& run, int frame, SImage& image)
{
    SCOPED_TRACE(testing::Message() << run.name << " frame " << frame);
    auto shot = run.shots.find(frame);
    ASSERT_NE(shot, run.shots.end()) << "no shot logged\n" << run.Describe();
    ASSERT_TRUE(image.Load(shot->second)) << shot->second;
    EXPECT_EQ(image.width, run.windowWidth);
    EXPECT_EQ(image.height, run.windowHeight);
    if (m_fullScreenHonoured)
    {
        EXPECT_EQ(image.width, m_window.width);
        EXPECT_EQ(image.height, m_window.height);
    }
    EXPECT_GT(image.Colours(), 20u);
}

double MatchingShare(const SImage& shot, const SImage& picture, int tolerance)
{
    size_t matching = 0, total = 0;
    if (shot.width == 0 || picture.width == 0) return 0;
    for (int y = 0; y < shot.height; y += 4)
        for (int x = 0; x < shot.width; x += 4)
        {
            const uint8_t* a = shot.At(x, y);
            // Scales the position to the picture: with a 1024-wide shot and a 640-wide picture, x
            // 512 reads column 320.
            const uint8_t* b = picture.At(x * picture.width / shot.width, y * picture.height / shot.height);
            ++total;
            matching += std::abs(a[0] - b[0]) <= tolerance && std::abs(a[1] - b[1]) <= tolerance &&
                        std::abs(a[2] - b[2]) <= tolerance;
        }
    return static_cast<double>(matching) / static_cast<double>(total);
}

double WhiteShare(const SImage& image, int y)
{
    // The row test matters for negative rows: y = -5 would pass -4 as the bottom edge, which InBox
    // takes to mean the whole height.
    if (y < 0 || y >= image.height || image.width == 0) return 0;
    return static_cast<double>(image.Count(255, 255, 255, 20, 0, y, image.width, y + 1)) / image.width;
}

bool LoadFloor(const std::string& map, SImage& floor)
{
    // The environment variable takes precedence over the build folder compiled in.
    const char* build = std::getenv("TK_BUILD_DIR");
    return floor.Load(fs::path(build != nullptr ? build : TK_TEST_BUILD_DIR) / "assets/backgrounds" /
                      ("bg_" + map + ".png"));
}

// Looks up with find, so asking for a missing key does not add it, and a key with an empty value
// stays distinct from a missing one.
std::string IniValue(const SIni& ini, const std::string& section, const std::string& key)
{
    auto s = ini.find(section);
    if (s == ini.end()) return "<none>";
    auto k = s->second.find(key);
    return k == s->second.end() ? "<none>" : k->second;
}
} // namespace e2e
