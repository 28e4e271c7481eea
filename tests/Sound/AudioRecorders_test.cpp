#include "support/ConsoleCapture.h"
#include "tests/Sound/AudioEngineFixture.h"
#include "tests/Sound/DiskAudio.h"

#include "Files/Sound/Audio_Runtime.h"
#include "Files/Sound/VUZoviVA/ALC.h"
#include "Files/Sound/VUZoviVA/ALCdevice.h"

#include <cstdlib>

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
} // namespace
