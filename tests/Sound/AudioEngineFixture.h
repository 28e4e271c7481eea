// The audio engine over a test context: a writer-made image whose sound chunks go through the engine's readers, the
// engine started and prepared as the runner does, and the mixer driven block by block.
#pragma once

#include "Files/Base/ValueString.h"
#include "Files/Buffer/Buffer_Manager.h"
#include "Files/Buffer/IBuffer.h"
#include "Files/Support/Support_DS.h"
#include "Files/IO/AsyncRequestList.h"
#include "Files/Option/Options.h"
#include "Files/Runner/CommandLine.h"
#include "Files/Sound/Audio_Emitter.h"
#include "Files/Sound/Audio_Group.h"
#include "Files/Sound/Audio_Main.h"
#include "gamedata/AudioChunkWriter.h"
#include "gamedata/AudioGroupWriter.h"
#include "gamedata/SoundWriter.h"
#include "tests/Sound/ALTestContext.h"
#include "tests/Sound/SoundGameData.h"
#include "tests/Sound/WaveImage.h"

#include <cmath>
#include <cstring>
#include <map>
#include <string>

// Mono 16-bit at 48000 Hz: frames of one constant sample value.
inline std::vector<uint8_t> ConstantWave(int frames, int16_t value)
{
    std::string samples;
    for (int i = 0; i < frames; ++i)
        samples += std::string{char(value & 0xFF), char((value >> 8) & 0xFF)};
    return PcmWave(1, 48000, 16, samples);
}

// Asynchronous events posted so far, with their maps' values (the maps are destroyed and the list emptied).
struct SPostedAsync
{
    int subType;
    std::string type;
    double group;
    std::map<std::string, double> numbers;
    std::vector<uint8_t> bytes; // a delivered buffer's used bytes (the buffer goes with the event)
};

inline std::vector<SPostedAsync> TakePosted()
{
    std::vector<SPostedAsync> posted;
    for (HTTP_REQ_CONTEXT* r = AsyncEventQueue; r != nullptr; r = r->m_pNext)
    {
        int32_t map = -1;
        const int subType = r->m_pProcess(r, r->m_pUserData, &map);
        const RValue* type = DS_MapFind(map, "type");
        const RValue* group = DS_MapFind(map, "group_id");
        SPostedAsync event{subType,
                           type != nullptr && type->Kind() == KIND_STRING ? type->pString->m_pText : "",
                           group != nullptr ? group->val : -1,
                           {},
                           {}};
        for (const char* key : {"queue_id", "buffer_id", "queue_shutdown", "channel_index", "data_len"})
            if (const RValue* v = DS_MapFind(map, key)) event.numbers[key] = v->val;
        if (subType == 73)
            if (IBuffer* buffer = Buffer_Get(static_cast<int>(event.numbers["buffer_id"])))
                event.bytes.assign(buffer->m_pData, buffer->m_pData + buffer->m_UsedSize);
        posted.push_back(event);
        DS_MapDestroy(map);
        if (r->m_pCleanup != nullptr) r->m_pCleanup(r);
    }
    LoadSave_FreeAsyncEvents();
    return posted;
}

// Loads an image's sound chunks into the engine and starts it, as the runner does (the caller provides a context).
class CAudioEngineImage : public ::testing::Test
{
protected:
    void Load(const std::vector<SGDSound>& sounds, const std::vector<std::vector<uint8_t>>& waves,
              const std::vector<std::string>& groups = {})
    {
        g_bOptionNewAudio = true;
        CGameDataWriter writer;
        GD_WriteSounds(writer, sounds);
        if (!groups.empty())
        {
            std::vector<std::optional<std::string>> named(groups.begin(), groups.end());
            GD_WriteAgrp(writer, named);
        }
        GD_WriteWaves(writer, waves);
        m_image = writer.Build();
        Read(writer, "SOND", Audio_Load);
        if (!groups.empty()) Read(writer, "AGRP", AudioGroup_Load);
        const uint32_t at = writer.ChunkDataOffset("AUDO");
        EXPECT_TRUE(Audio_WAVs(m_image.data() + at, ChunkSize(at), m_image.data(), 0, m_image.size()));
        Audio_Init();
        Audio_PrepareSounds();
        m_started = true;
    }
    // The three sounds of the engine tests, 0.1 s each: sample values 8192, 16384 and 4096.
    void LoadThree()
    {
        Load({WaveSound("snd_a", 0), WaveSound("snd_b", 1), WaveSound("snd_c", 2)},
             {ConstantWave(4800, 8192), ConstantWave(4800, 16384), ConstantWave(4800, 4096)});
    }
    void Quit()
    {
        if (!m_started) return;
        Audio_Quit();
        g_bOptionNewAudio = false;
        m_started = false;
    }

    std::vector<uint8_t> m_image;
    bool m_started = false;

private:
    uint32_t ChunkSize(uint32_t at) const
    {
        uint32_t size;
        std::memcpy(&size, m_image.data() + at - 4, 4);
        return size;
    }
    void Read(CGameDataWriter& writer, const char* tag, bool (*reader)(uint8_t*, uint32_t, uint8_t*, size_t))
    {
        const uint32_t at = writer.ChunkDataOffset(tag);
        EXPECT_TRUE(reader(m_image.data() + at, ChunkSize(at), m_image.data(), m_image.size()));
    }
};

// The engine over a test context whose mixer the test drives block by block.
class CAudioEngineTest : public CAudioEngineImage
{
protected:
    void SetUp() override { LoadThree(); }
    void TearDown() override { Quit(); }

    // Mixes n frames; the peak of the left and right outputs.
    std::pair<float, float> MixPeak(int frames)
    {
        const std::vector<float> out = m_al.Mix(frames);
        float left = 0, right = 0;
        for (size_t i = 0; i + 1 < out.size(); i += 2)
        {
            left = std::max(left, std::fabs(out[i]));
            right = std::max(right, std::fabs(out[i + 1]));
        }
        return {left, right};
    }
    float MixLevel(int frames)
    {
        const auto [l, r] = MixPeak(frames);
        return std::max(l, r);
    }

    CALTestContext m_al;
};
