/*
 * Draws the state of one sync group as text and boxes: a box per queued buffer with a marker for
 * the play position, then a row per channel. The numbers are read afresh from the group's source
 * and channels at each call, and nothing in the group is changed.
 */
#include "Files/Graphics/DebugText.h"
#include "Files/Sound/Audio_Ogg.h"

namespace
{
constexpr uint32_t kOutline = 0xFF000000;
constexpr uint32_t kWhite = 0xFFFFFFFF;

// A group has one source, so its state colours all rows alike; only while it plays do the rows
// differ, by gain. A missing sound gets the colour of a silent one.
uint32_t ChannelColour(const CAudioSound* sound, ALint sourceState)
{
    if (sourceState == AL_INITIAL) return 0xFF00FFFF;
    if (sourceState == AL_PAUSED) return 0xFFFF0000;
    if (sourceState == AL_STOPPED) return 0xFFFF00FF;
    return sound != nullptr && sound->m_gain > 0.01f ? 0xFF00FF00 : 0xFF0000FF;
}
} // namespace

void COggAudio::DrawDebug()
{
    if (m_debugGroup == -1) return;
    OggSyncThread* g = SyncGroup(m_debugGroup);
    // The chosen index has no group, so only the count is shown.
    if (g == nullptr)
    {
        DebugText_Printf(kOutline, kWhite, 10, 100, "Audio Sync Count %d", m_groupCount);
        return;
    }
    const float line = DebugText_LineHeight();
    DebugText_Printf(kOutline, kWhite, 10, 100, "Audio Sync Count %d Debug %d, %d channels, %d fails", m_groupCount,
                     m_debugGroup, g->m_capacity, g->m_fails);
    ALint queued = 0, offset = 0, state = 0;
    alGetSourcei(g->m_source, AL_BUFFERS_QUEUED, &queued);
    alGetSourcei(g->m_source, AL_SAMPLE_OFFSET, &offset);
    alGetSourcei(g->m_source, AL_SOURCE_STATE, &state);
    const CAudioSound* first = g->m_pChannels[0].m_pSound;
    const int firstChannels = first != nullptr ? first->m_channels : 1;
    float y = 100 + 2 * line;
    for (ALint i = 0; i < queued; ++i)
    {
        DebugText_DrawRect(kWhite, 10 + 105.0f * i, y, 100, line);
        // The factor is 100 / 8192, as a 16 KB block holds 8192 samples and its box is 100 wide.
        // In stereo, frame 2048 gives 2 * 2048 * 0.012207031 = 50, the middle of the box.
        if (i == 0) DebugText_DrawRect(0xFF0000FF, 10 + firstChannels * 0.012207031f * offset, y, 1, line);
    }
    DebugText_Printf(kOutline, kWhite, 10 + 105.0f * queued, y, "%d buffers queued", queued);
    y += 2 * line;
    for (int i = 0; i < g->m_capacity; ++i, y += line)
    {
        SOggChannel& c = g->m_pChannels[i];
        const CAudioSound* sound = c.m_pSound;
        const long long total = (state != AL_INITIAL && c.m_decoderOpen) ? ov_pcm_total(&c.m_decoder, -1) : 0;
        // Keeps the modulo below from dividing by zero. With 10000 frames submitted and a length
        // of 4096, the row shows 1808.
        const long long frames = c.m_totalFrames > 0 ? c.m_totalFrames : 1;
        DebugText_Printf(kOutline, ChannelColour(sound, state), 10, y,
                         "Channel %d : %s : %lld bytes %d channels %d hz synclen %lld (%lld)", i,
                         sound != nullptr && sound->m_pName != nullptr ? sound->m_pName : "NULL", total,
                         sound != nullptr ? sound->m_channels : 1, sound != nullptr ? sound->m_sampleRate : 44100,
                         static_cast<long long>(c.m_totalFrames),
                         static_cast<long long>(g->m_framesSubmitted % frames));
    }
}
