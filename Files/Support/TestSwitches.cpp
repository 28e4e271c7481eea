/*
 * Parses test settings from environment variables into one process-wide record. TestSwitches_Read
 * fills it and TestSwitches_Get returns a reference to the same object, so a reference taken
 * earlier shows the new values after a read. Before the first read the record holds its defaults.
 */
#include "Files/Support/TestSwitches.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace
{
STestSwitches& Switches()
{
    static STestSwitches switches;
    return switches;
}

bool ParseWhole(const char* text, int64_t min, int64_t max, int64_t& out)
{
    if (text == nullptr || *text == '\0') return false;
    char* end = nullptr;
    // strtoll sets errno on overflow but does not clear it on success, so a leftover error would
    // reject a good number.
    errno = 0;
    const long long value = std::strtoll(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || value < min || value > max) return false;
    out = value;
    return true;
}
} // namespace

bool TestSwitches_ParseFrames(const char* text, std::vector<int64_t>& frames)
{
    frames.clear();
    if (text == nullptr) return false;
    std::string item;
    // The added comma ends the last item, so it needs no handling after the loop: "5, 2,5"
    // collects 5, 2, 5 and ends as 2, 5.
    const std::string all = std::string(text) + ",";
    for (char c : all)
    {
        if (c != ',' && c != ' ')
        {
            item += c;
            continue;
        }
        if (item.empty()) continue;
        int64_t frame = 0;
        if (!ParseWhole(item.c_str(), 0, INT64_MAX, frame))
        {
            frames.clear();
            return false;
        }
        frames.push_back(frame);
        item.clear();
    }
    std::sort(frames.begin(), frames.end());
    frames.erase(std::unique(frames.begin(), frames.end()), frames.end());
    return !frames.empty();
}

void TestSwitches_Read()
{
    STestSwitches& s = Switches();
    // Drops the results of an earlier read, since an unset variable may write nothing below.
    s = STestSwitches();
    int64_t seed = 0;
    if (ParseWhole(std::getenv("TK_TEST_RANDOM_SEED"), INT32_MIN, UINT32_MAX, seed))
    {
        s.seedGiven = true;
        // Values above INT32_MAX wrap to negative ones: 4294967295 is stored as -1.
        s.seed = static_cast<int32_t>(static_cast<uint32_t>(seed));
    }
    const char* roomLog = std::getenv("TK_TEST_ROOM_LOG");
    s.roomLog = roomLog != nullptr && std::strcmp(roomLog, "1") == 0;
    const char* folder = std::getenv("TK_TEST_SHOT_FOLDER");
    if (folder != nullptr && *folder != '\0' &&
        TestSwitches_ParseFrames(std::getenv("TK_TEST_SHOT_FRAMES"), s.shotFrames))
        s.shotFolder = folder;
    else
        s.shotFrames.clear();
    if (const char* pads = std::getenv("TK_TEST_PAD_SCRIPT")) s.padScript = pads;
}

const STestSwitches& TestSwitches_Get()
{
    return Switches();
}
