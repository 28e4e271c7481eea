// A play queue in an engine without sounds of its own, where its buffer sound holds the device's first buffer.
#include "tests/Sound/AudioEngineFixture.h"

#include "Files/Buffer/Buffer_Manager.h"
#include "Files/Buffer/IBuffer.h"
#include "Files/Sound/Audio_Runtime.h"

#include <cmath>
#include <cstring>

namespace queuealone
{
class AudioQueueAlone : public CAudioEngineImage
{
protected:
    void SetUp() override { Load({}, {}); }
    void TearDown() override { Quit(); }

    CALTestContext m_al;
};

// A queued buffer plays whatever number the device gave its buffer, the first of all (1) too.
TEST_F(AudioQueueAlone, TheDevicesFirstBufferIsQueuedAndPlayed)
{
    const int queue = Audio_CreatePlayQueue(4, 48000, 0);
    ASSERT_EQ(queue, AUDIO_QUEUE_BASE);
    constexpr int kFrames = 480;
    const int buffer = Buffer_Create(2 * kFrames, BUFFER_GROW, 1);
    IBuffer* data = Buffer_Get(buffer);
    for (int i = 0; i < kFrames; ++i)
    {
        data->m_pData[2 * i] = 0x00;
        data->m_pData[2 * i + 1] = 0x20; // 8192
    }
    data->m_UsedSize = 2 * kFrames;
    ASSERT_GE(Audio_QueueSound(queue, buffer, 0, 2 * kFrames), AUDIO_VOICE_BASE);
    ASSERT_GE(Audio_PlaySimpleSound(queue, 0, 0), AUDIO_VOICE_BASE);
    const std::vector<float> out = m_al.Mix(64);
    EXPECT_NEAR(out[2 * 10], 8192.0f / 32768 * std::sqrt(0.5f), 1e-4);
    Quit();
    Buffer_Free(buffer);
}
} // namespace queuealone
