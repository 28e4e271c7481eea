#include "support/ConsoleCapture.h"
#include "tests/Sound/AudioEngineFixture.h"
#include "tests/Sound/DiskAudio.h"

#include "Files/Sound/Audio_Runtime.h"
#include "Files/Sound/VUZoviVA/ALC.h"
#include "Files/Sound/VUZoviVA/ALCdevice.h"
#include "MacCompat/MCAudio.h"

#include <cstdlib>
#include <vector>

namespace
{
using AudioRecorders = CAudioEngineTest;

// The listed recording device describes itself; a recorder stopped gives its slot to the next start; one still
// recording when the engine stops is closed with it.
TEST_F(AudioRecorders, DeviceInfoSlotReuseAndCloseAtQuit)
{
    CDiskAudio disk("AudioRecorders.raw");
    const std::string input = disk.Path() + ".in";
    std::ofstream(input, std::ios::binary).write(std::string(64000, '\0').data(), 64000);
    setenv("SDL_DISKAUDIOFILEIN", input.c_str(), 1);
    ASSERT_EQ(Audio_GetRecorderCount(), 1);
    const char* listed = alcGetString(nullptr, ALC_CAPTURE_DEVICE_SPECIFIER);
    ASSERT_NE(listed, nullptr);
    const int map = Audio_GetRecorderInfo(0);
    ASSERT_GE(map, 0);
    const RValue* name = DS_MapFind(map, "name");
    ASSERT_NE(name, nullptr);
    ASSERT_EQ(name->Kind(), KIND_STRING);
    EXPECT_STREQ(name->pString->m_pText, listed);
    const std::pair<const char*, double> fields[] = {
        {"index", 0.0}, {"data_format", 4.0}, {"sample_rate", 16000.0}, {"channels", 0.0}};
    for (const auto& [key, value] : fields)
    {
        const RValue* v = DS_MapFind(map, key);
        ASSERT_NE(v, nullptr) << key;
        EXPECT_EQ(v->val, value) << key;
    }
    DS_MapDestroy(map);

    // The one capture device: recording holds the input unit, a stop gives it back.
    const auto* capture =
        static_cast<const ALCdevice_capture_coreaudio*>(alcCaptureOpenDevice(nullptr, 16000, AL_FORMAT_MONO16, 32000));
    CDebugConsoleCapture console;
    EXPECT_EQ(Audio_StartRecording(0), 0);
    EXPECT_NE(capture->m_pUnit, nullptr);
    EXPECT_EQ(Audio_StopRecording(0), 0);
    EXPECT_EQ(capture->m_pUnit, nullptr);
    EXPECT_FALSE(capture->m_recording.load());
    EXPECT_EQ(Audio_StartRecording(0), 0); // the freed slot, not a new one
    EXPECT_NE(capture->m_pUnit, nullptr);
    EXPECT_EQ(Audio_StopRecording(1), -1);
    console.Clear();
    Quit(); // the recorder still recording is closed, and says nothing
    EXPECT_EQ(console.m_Text.find("is not currently recording"), std::string::npos) << console.m_Text;
    EXPECT_EQ(capture->m_pUnit, nullptr);
    unsetenv("SDL_DISKAUDIOFILEIN");
    std::remove(input.c_str());
}
// A recorder hands its samples over only once more than a tenth of a second waits: exactly 1600 samples stay in the
// device, one more and all of them go out in one buffer, in the order they were recorded.
TEST_F(AudioRecorders, DeliversOnlyMoreThanATenthOfASecond)
{
    CDiskAudio disk("AudioRecorders_Tenth.raw");
    const std::string input = disk.Path() + ".in";
    std::ofstream(input, std::ios::binary).write(std::string(64000, '\0').data(), 64000);
    setenv("SDL_DISKAUDIOFILEIN", input.c_str(), 1);
    ASSERT_EQ(Audio_GetRecorderCount(), 1);
    auto* capture =
        static_cast<ALCdevice_capture_coreaudio*>(alcCaptureOpenDevice(nullptr, 16000, AL_FORMAT_MONO16, 32000));
    ASSERT_EQ(Audio_StartRecording(0), 0);
    ASSERT_EQ(capture->m_ratio, 1.0f);
    // The input unit is held still, so only what the test feeds the device waits in it.
    ASSERT_TRUE(MCAudio_StopInput(capture->m_pUnit));
    std::vector<int16_t> drained(size_t(capture->availableSamples()) + 1);
    capture->captureSamples(drained.data(), capture->availableSamples());
    ASSERT_EQ(capture->availableSamples(), 0);
    TakePosted();

    std::vector<int16_t> fed(1601);
    for (size_t i = 0; i < fed.size(); ++i)
        fed[i] = static_cast<int16_t>(7 * i - 5000);
    capture->OnInput(fed.data(), 1600 * 2);
    Audio_TickRecorders();
    EXPECT_TRUE(TakePosted().empty());
    EXPECT_EQ(capture->availableSamples(), 1600);
    capture->OnInput(fed.data() + 1600, 2);
    Audio_TickRecorders();
    const std::vector<SPostedAsync> posted = TakePosted();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].subType, 73);
    EXPECT_EQ(posted[0].numbers.at("channel_index"), 0.0);
    EXPECT_EQ(posted[0].numbers.at("data_len"), 1601.0 * 2);
    ASSERT_EQ(posted[0].bytes.size(), 1601u * 2);
    std::vector<int16_t> got(1601);
    std::memcpy(got.data(), posted[0].bytes.data(), posted[0].bytes.size());
    EXPECT_EQ(got[0], fed[0]);
    for (size_t i = 1; i < got.size(); ++i)
        ASSERT_EQ(got[i], fed[i - 1]) << i;
    EXPECT_EQ(capture->availableSamples(), 0);
    Audio_TickRecorders(); // nothing waits now
    EXPECT_TRUE(TakePosted().empty());
    EXPECT_EQ(Audio_StopRecording(0), 0);
    unsetenv("SDL_DISKAUDIOFILEIN");
    std::remove(input.c_str());
}
} // namespace
