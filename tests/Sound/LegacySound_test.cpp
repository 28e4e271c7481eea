#include "Files/Code/Builtins.h"
#include "Files/Function/Function_Sound.h"
#include "Files/Option/Options.h"
#include "Files/Runner/CommandLine.h"
#include "Files/Sound/SoundHardware.h"
#include "Files/Sound/Sound_Main.h"
#include "gamedata/SoundWriter.h"
#include "tests/Sound/ALTestContext.h"
#include "tests/Sound/WaveImage.h"
#include "support/ConsoleCapture.h"
#include "support/RefusedArguments.h"
#include "support/TempSaveArea.h"

#include <cstring>

namespace
{
// A game image with the sounds and their data, loaded through the two chunk readers.
class CLegacySounds
{
public:
    CLegacySounds(const std::vector<SGDSound>& sounds, const std::vector<std::vector<uint8_t>>& waves)
    {
        CGameDataWriter writer;
        GD_WriteSounds(writer, sounds);
        GD_WriteWaves(writer, waves);
        m_image = writer.Build();
        Sound_ResetTable();
        Load(writer, "SOND",
             [](uint8_t* data, uint32_t size, uint8_t* base, size_t imageSize)
             { return Sound_Init(data, size, base, imageSize); });
        Load(writer, "AUDO", Wave_Init);
    }
    ~CLegacySounds() { Sound_FreeAll(); }

private:
    void Load(CGameDataWriter& writer, const char* tag, bool (*reader)(uint8_t*, uint32_t, uint8_t*, size_t))
    {
        const uint32_t at = writer.ChunkDataOffset(tag);
        uint32_t size;
        std::memcpy(&size, m_image.data() + at - 4, 4);
        EXPECT_TRUE(reader(m_image.data() + at, size, m_image.data(), m_image.size()));
    }
    std::vector<uint8_t> m_image;
};

std::vector<uint8_t> Beep()
{
    return PcmWave(1, 48000, 16, std::string(2000, '\x10'));
}

TEST(LegacySound, ChunkReadersFillTheTable)
{
    SGDSound shot{true, "snd_shot", 0, ".wav", "shot.wav", 0, 0.5f, 0.0f, 0, 1};
    SGDSound music{true, "snd_music", 1, ".mp3", "music.mp3", 0, 1.0f, 0.0f, 1, 0};
    SGDSound empty;
    empty.present = false;
    CDebugConsoleCapture console;
    CLegacySounds table({shot, empty, music}, {{}, Beep()});
    EXPECT_EQ(console.m_Text.find("Sound_Init()\n"), 0u) << console.m_Text; // each reader says when it starts
    EXPECT_EQ(console.Count("Wave_Init()\n"), 1u) << console.m_Text;
    EXPECT_LT(console.m_Text.find("Sound_Init()"), console.m_Text.find("Wave_Init()"));
    EXPECT_EQ(Sound_Count(), 3);
    EXPECT_TRUE(Sound_Exists(0));
    EXPECT_FALSE(Sound_Exists(1));
    EXPECT_STREQ(Sound_GetName(1), "<undefined>");
    EXPECT_EQ(Sound_Find("snd_music"), 2);
    EXPECT_EQ(Sound_Find("nothing"), -1);
    CSound* s = Sound_Data(0);
    ASSERT_NE(s, nullptr);
    EXPECT_STREQ(s->m_pFileName, "shot.wav");
    EXPECT_STREQ(s->m_pExtension, ".wav");
    EXPECT_DOUBLE_EQ(s->m_volume, 0.5);
    EXPECT_EQ(s->m_preload, 0);
    ASSERT_NE(s->m_pWaveData, nullptr);
    uint32_t size;
    std::memcpy(&size, s->m_pWaveData, 4);
    EXPECT_EQ(size, Beep().size());
    EXPECT_EQ(Sound_Data(2)->m_pWaveData, nullptr); // entry 0 is empty
}

TEST(LegacySound, FifthPlayRestartsTheFirstSource)
{
    CALTestContext al;
    std::vector<uint8_t> entry(4);
    const std::vector<uint8_t> wave = Beep();
    const uint32_t size = static_cast<uint32_t>(wave.size());
    std::memcpy(entry.data(), &size, 4);
    entry.insert(entry.end(), wave.begin(), wave.end());
    SND_SetBufferName("beep.wav");
    const int slot = SND_AddFromMemory(entry.data(), 0);
    SEffectRecord* record = SND_GetRecord(slot);
    ASSERT_NE(record, nullptr);
    EXPECT_STREQ(AL_FindBuffer(al.Context(), record->buffer)->name, "beep.wav");

    for (int i = 0; i < 4; ++i)
    {
        SND_Play("beep.wav", slot, false);
        al.Mix(100);
    }
    ALint first = 0;
    alGetSourcei(record->sources[0], AL_SAMPLE_OFFSET, &first);
    EXPECT_EQ(first, 400);
    EXPECT_TRUE(SND_IsPlaying("beep.wav", slot));
    SND_Play("beep.wav", slot, false);
    alGetSourcei(record->sources[0], AL_SAMPLE_OFFSET, &first);
    EXPECT_EQ(first, 0);
    for (ALuint source : record->sources)
        EXPECT_EQ(al.State(source), AL_PLAYING);
    SND_StopAll();
    EXPECT_FALSE(SND_IsPlaying("beep.wav", slot));
    SND_ReleaseSlotData(slot);
}

TEST(LegacySound, FadeOverOneSecondAtThirtyFramesTakesThirtyTicks)
{
    CALTestContext al;
    std::vector<uint8_t> entry(4);
    const std::vector<uint8_t> wave = PcmWave(1, 48000, 16, std::string(96000, '\x10'));
    const uint32_t size = static_cast<uint32_t>(wave.size());
    std::memcpy(entry.data(), &size, 4);
    entry.insert(entry.end(), wave.begin(), wave.end());
    const int playing = SND_AddFromMemory(entry.data(), 0);
    const int stopped = SND_AddFromMemory(entry.data(), 0);
    SND_Play(nullptr, playing, true);
    SND_SetVolume(playing, 1000, 0.0);
    SND_SetVolume(stopped, 1000, 0.0);
    for (int tick = 0; tick < 29; ++tick)
        SoundHardware::Tick(1.0f);
    EXPECT_GT(SND_GetRecord(playing)->volume, 0.0f);
    SoundHardware::Tick(1.0f);
    EXPECT_EQ(SND_GetRecord(playing)->volume, 0.0f);
    EXPECT_EQ(SND_GetRecord(stopped)->volume, 0.0f); // a stopped effect's stored volume moves too
    EXPECT_EQ(AL_FindSource(al.Context(), SND_GetRecord(playing)->sources[0])->gain, 0.0f);
    EXPECT_EQ(AL_FindSource(al.Context(), SND_GetRecord(stopped)->sources[0])->gain, 1.0f);
    SND_ReleaseSlotData(playing);
    SND_ReleaseSlotData(stopped);
}

TEST(LegacySound, SoundAddedFromAMissingFileStillTakesItsSlot)
{
    CLegacySounds table({}, {});
    EXPECT_EQ(Sound_Add("/no/such/file.wav", 0, true), -1);
    EXPECT_EQ(Sound_Count(), 1);
    EXPECT_FALSE(Sound_Replace(5, "/no/such/file.wav", 0, true));
}

TEST(LegacySound, DeletingASoundStopsItsSourcesBeforeItsBytesGo)
{
    CALTestContext al;
    CLegacySounds table({}, {});
    // Sound files are read through the save area.
    CTempSaveArea area;
    std::filesystem::create_directories(area.SaveFolder());
    const std::string path = area.SaveFolder() + "LegacySound_added.wav";
    const std::vector<uint8_t> wave = PcmWave(1, 48000, 16, std::string(9600, '\x20'));
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(wave.data(), 1, wave.size(), f);
    std::fclose(f);

    const int index = Sound_Add(path.c_str(), 0, true);
    ASSERT_EQ(index, 0);
    const int slot = Sound_Data(index)->GetSoundId();
    SEffectRecord* record = SND_GetRecord(slot);
    ASSERT_NE(record, nullptr);
    const ALuint source = record->sources[0];
    SND_Play("LegacySound_added.wav", slot, true);
    al.Mix(10);
    EXPECT_EQ(al.State(source), AL_PLAYING);
    const ALsource* record0 = AL_FindSource(al.Context(), source); // source records are recycled, never freed
    EXPECT_TRUE(Sound_Delete(index));
    EXPECT_EQ(SND_GetRecord(slot), nullptr);
    EXPECT_EQ(record0->state, static_cast<uint32_t>(AL_STOPPED));
    EXPECT_EQ(record0->buffer, nullptr);
    al.Mix(10); // nothing reads the freed stream
    std::remove(path.c_str());
}

// Starting the sound layer again frees every slot and sets the master volume back to full; quitting frees the slots.
// Music slots hold no record; slots outside the table are refused by every call.
TEST(LegacySound, InitStartsTheSlotsOverAndQuitFreesThem)
{
    std::vector<uint8_t> entry(4);
    const std::vector<uint8_t> wave = Beep();
    const uint32_t size = static_cast<uint32_t>(wave.size());
    std::memcpy(entry.data(), &size, 4);
    entry.insert(entry.end(), wave.begin(), wave.end());
    // The gain the last play gave the slot's first source.
    auto gain = [](int slot) { return AL_FindSource(alcGetCurrentContext(), SND_GetRecord(slot)->sources[0])->gain; };

    SND_Init();
    SND_SetMasterVolume(0.5);
    const int first = SND_AddFromMemory(entry.data(), 0);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(SND_AddFromMemory(entry.data(), 0), 1);
    const int music = SND_AddFromMemory(entry.data(), 3);
    EXPECT_EQ(music, 2);
    EXPECT_EQ(SND_GetRecord(music), nullptr); // music plays through the music player
    SND_Play(nullptr, first, false);
    EXPECT_FLOAT_EQ(gain(first), 0.5f);
    EXPECT_TRUE(SND_IsPlaying(nullptr, first));
    for (int outside : {-1, 3, 1000})
    {
        SND_Play(nullptr, outside, false);
        SND_Stop(nullptr, outside);
        SND_SetVolume(outside, 100, 0.0);
        SND_ReleaseSlotData(outside);
        EXPECT_FALSE(SND_IsPlaying(nullptr, outside)) << outside;
        EXPECT_EQ(SND_GetRecord(outside), nullptr) << outside;
    }

    SND_Init();
    EXPECT_EQ(SND_GetRecord(1), nullptr);
    const int again = SND_AddFromMemory(entry.data(), 0);
    EXPECT_EQ(again, 0);
    SND_Play(nullptr, again, false);
    EXPECT_FLOAT_EQ(gain(again), 1.0f);
    SND_Quit();
    EXPECT_EQ(SND_GetRecord(again), nullptr);
}

TEST(LegacySound, CDDriveIsPresentAndIdle)
{
    EXPECT_TRUE(CD_Present());
    EXPECT_EQ(CD_Number(), 0);
    EXPECT_FALSE(CD_Playing());
}

// The legacy sound built-ins on sound 0, whose hardware slot is 0: each reads every argument from its own place
// while the legacy layer is in use. With the audio engine in use only the velocity, distance and cone forms still
// read theirs; with -noaudio none does.
TEST(LegacySound, BuiltinsReadEachArgumentFromItsPlaceWhileTheLayerIsInUse)
{
    int id = -1;
    if (!Builtin_FindByName("sound_play", &id)) InitSoundFunctions();
    SND_Init();
    SGDSound music{true, "snd_music", 1, ".mp3", "music.mp3", 0, 1.0f, 0.0f, 1, 0};
    CLegacySounds table({music}, {});
    ASSERT_EQ(Sound_Data(0)->GetSoundId(), 0);
    struct SCase
    {
        const char* name;
        int count;
        bool underEngine; // still reads its arguments while the audio engine is in use
    };
    const SCase cases[] = {
        {"sound_volume", 2, false},
        {"sound_fade", 3, false},
        {"sound_pan", 2, false},
        {"sound_background_tempo", 1, false},
        {"sound_global_volume", 1, false},
        {"sound_effect_set", 2, false},
        {"sound_effect_chorus", 8, false},
        {"sound_effect_compressor", 7, false},
        {"sound_effect_echo", 6, false},
        {"sound_effect_flanger", 8, false},
        {"sound_effect_gargle", 3, false},
        {"sound_effect_equalizer", 4, false},
        {"sound_effect_reverb", 5, false},
        {"sound_3d_set_sound_position", 4, false},
        {"sound_3d_set_sound_velocity", 4, true},
        {"sound_3d_set_sound_distance", 3, true},
        {"sound_3d_set_sound_cone", 7, true},
    };
    const bool savedEngine = g_bOptionNewAudio;
    for (const SCase& c : cases)
    {
        const std::vector<TTestArg> zeros(static_cast<size_t>(c.count), 0.0);
        g_bOptionNewAudio = false;
        EXPECT_EQ(Test_RefusedArguments(c.name, zeros), Test_EachInItsPlace(c.count)) << c.name;
        g_bOptionNewAudio = true;
        EXPECT_EQ(Test_RefusedArguments(c.name, zeros),
                  c.underEngine ? Test_EachInItsPlace(c.count) : std::vector<std::string>(zeros.size(), ""))
            << c.name << " under the engine";
        g_bOptionNewAudio = false;
        g_bNoAudio = true;
        EXPECT_EQ(Test_RefusedArguments(c.name, zeros), std::vector<std::string>(zeros.size(), ""))
            << c.name << " with -noaudio";
        g_bNoAudio = false;
    }
    g_bOptionNewAudio = false;
    // sound_volume keeps the volume with the sound; sound_fade leaves it.
    Test_CallBuiltin("sound_volume", {0, 0.25});
    EXPECT_EQ(Sound_Data(0)->m_volume, 0.25);
    Test_CallBuiltin("sound_fade", {0, 0.75, 10});
    EXPECT_EQ(Sound_Data(0)->m_volume, 0.25);
    g_bOptionNewAudio = savedEngine;
}
} // namespace
