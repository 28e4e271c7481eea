#include "Files/Code/Builtins.h"
#include "Files/Function/Function_Sound.h"
#include "Files/Option/Options.h"
#include "Files/Room/Room_Class.h"
#include "Files/Run/RunState.h"
#include "Files/Runner/CommandLine.h"
#include "Files/Runner/HeaderChunk.h"
#include "Files/Sound/SoundHardware.h"
#include "Files/Sound/Sound_Main.h"
#include "Files/Support/FrameTimer.h"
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

// A sound's bytes as its chunk entry holds them: the wave's length, then the wave.
std::vector<uint8_t> SoundEntry(const std::vector<uint8_t>& wave)
{
    std::vector<uint8_t> entry(4);
    const uint32_t size = static_cast<uint32_t>(wave.size());
    std::memcpy(entry.data(), &size, 4);
    entry.insert(entry.end(), wave.begin(), wave.end());
    return entry;
}

TEST(LegacySound, ChunkReadersFillTheTable)
{
    SGDSound shot{true, "snd_shot", 0, ".wav", "shot.wav", 6, 0.5f, -0.25f, 0, 1};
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
    EXPECT_EQ(s->m_effects, 6);
    EXPECT_DOUBLE_EQ(s->m_pan, -0.25);
    EXPECT_EQ(s->m_kind, 0);
    EXPECT_EQ(Sound_Data(2)->m_kind, 1);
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
    const std::vector<uint8_t> entry = SoundEntry(Beep());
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
    const std::vector<uint8_t> entry = SoundEntry(PcmWave(1, 48000, 16, std::string(96000, '\x10')));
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

// A fade counts in frames of the game's own rate: the speed timer's for games of the new format, else the room's
// speed, else thirty a second; a fade of no length, or shorter than a frame, takes one frame.
TEST(LegacySound, FadesCountInFramesOfTheGamesRate)
{
    CALTestContext al;
    const std::vector<uint8_t> entry = SoundEntry(Beep());
    const int slot = SND_AddFromMemory(entry.data(), 0);
    ASSERT_NE(SND_GetRecord(slot), nullptr);
    const bool savedFormat = g_bNewFormatData;
    CRoom* savedRoom = g_CurrentRoom;
    const SFrameTimer savedTimer = g_GameSpeedTimer;
    CRoom room;
    FrameTimer_SetFPS(&g_GameSpeedTimer, 50);
    const struct
    {
        bool newFormat;
        int roomSpeed; // 0: no room
        int milliseconds, ticks;
    } cases[] = {
        {false, 0, 1000, 30}, {false, 60, 1000, 62}, {true, 60, 1000, 50},    {true, 0, 1000, 50},
        {false, 0, 0, 1},     {false, 0, 20, 1},     {false, 2000, 100, 100},
    };
    for (const auto& c : cases)
    {
        g_bNewFormatData = c.newFormat;
        room.m_speed = c.roomSpeed;
        g_CurrentRoom = c.roomSpeed > 0 ? &room : nullptr;
        SND_GetRecord(slot)->volume = 1.0f;
        SND_SetVolume(slot, c.milliseconds, 0.5);
        EXPECT_EQ(SND_GetRecord(slot)->fadeTicks, c.ticks)
            << c.newFormat << " " << c.roomSpeed << " " << c.milliseconds;
        EXPECT_FLOAT_EQ(SND_GetRecord(slot)->fadeStep, -0.5f / static_cast<float>(c.ticks)) << c.milliseconds;
    }
    g_bNewFormatData = savedFormat;
    g_CurrentRoom = savedRoom;
    g_GameSpeedTimer = savedTimer;
    SND_ReleaseSlotData(slot);
}

// Bytes that are no wave take their slot without a record, and say so; a stop by slot stops that slot's sound only.
TEST(LegacySound, UnreadableWaveAndStopBySlot)
{
    CALTestContext al;
    CDebugConsoleCapture console;
    std::vector<uint8_t> junk = {8, 0, 0, 0, 'n', 'o', 't', 'a', 'w', 'a', 'v', 'e'};
    const int unreadable = SND_AddFromMemory(junk.data(), 0);
    ASSERT_GE(unreadable, 0);
    EXPECT_EQ(SND_GetRecord(unreadable), nullptr);
    EXPECT_EQ(console.m_Text, "error on loading sfx\n");

    const std::vector<uint8_t> entry = SoundEntry(Beep());
    const int first = SND_AddFromMemory(entry.data(), 0);
    const int second = SND_AddFromMemory(entry.data(), 0);
    SND_Play(nullptr, first, true);
    SND_Play(nullptr, second, true);
    al.Mix(100);
    ASSERT_TRUE(SND_IsPlaying(nullptr, first));
    SND_Stop(nullptr, first);
    EXPECT_FALSE(SND_IsPlaying(nullptr, first));
    EXPECT_TRUE(SND_IsPlaying(nullptr, second));
    SND_StopAll();
    for (int slot : {unreadable, first, second})
        SND_ReleaseSlotData(slot);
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
    const std::vector<uint8_t> entry = SoundEntry(Beep());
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
    // The output device goes with the layer, so a later test can open its own.
    SND_Quit();
}

// Preparing the game loads each preloaded sound into a slot: a sound of any kind but 0 whose extension begins ".mp3",
// and every kind-3 sound, get a slot without data (the music player plays them); the others load their wave data
// into a buffer named after the file, and a sound without data gets no slot. A record fades to the sound's volume.
TEST(LegacySound, PreparedSoundsLoadByKindAndExtension)
{
    CALTestContext al;
    const struct
    {
        uint32_t kind;
        const char* extension;
        uint32_t wave; // 0: the empty entry
        uint32_t preload;
        bool slot, record;
    } cases[] = {
        {0, ".wav", 1, 1, true, true},   {0, ".mp3", 1, 1, true, true},   {2, ".mp3", 1, 1, true, false},
        {2, ".mp3x", 1, 1, true, false}, {2, ".mp", 1, 1, true, true},    {2, ".MP3", 1, 1, true, true},
        {3, ".wav", 1, 1, true, false},  {1, ".wav", 1, 1, true, false},  {0, ".wav", 0, 1, false, false},
        {2, ".mp3", 0, 1, true, false},  {0, ".wav", 1, 0, false, false},
    };
    std::vector<SGDSound> sounds;
    for (const auto& c : cases)
        sounds.push_back(SGDSound{true, "snd", c.kind, c.extension, "clip.snd", 0, 0.25f, 0.0f, c.preload, c.wave});
    CLegacySounds table(sounds, {{}, Beep()});
    EXPECT_TRUE(Sound_Prepare());
    SoundHardware::Tick(1.0f);
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        const auto& c = cases[i];
        const CSound* s = Sound_Data(static_cast<int>(i));
        ASSERT_NE(s, nullptr) << i;
        EXPECT_EQ(s->m_slot >= 0, c.slot) << i;
        const SEffectRecord* record = SND_GetRecord(s->m_slot);
        EXPECT_EQ(record != nullptr, c.record) << i;
        if (record == nullptr) continue;
        EXPECT_FLOAT_EQ(record->volume, 0.25f) << i;
        EXPECT_STREQ(AL_FindBuffer(al.Context(), record->buffer)->name, "clip.snd") << i;
    }
    // A sound left unloaded is loaded when it is first asked for.
    CSound* later = Sound_Data(static_cast<int>(std::size(cases)) - 1);
    const int slot = later->GetSoundId();
    EXPECT_GE(slot, 0);
    EXPECT_EQ(later->GetSoundId(), slot);
    EXPECT_NE(SND_GetRecord(slot), nullptr);
}

// A sound added from a file keeps its kind, extension and file name; it is loaded at once only when asked to be
// preloaded (preparing the game leaves the others alone), and its file is read as a stream, so a kind-1 sound
// of a wave file gets its record while a kind-1 ".mp3" and any kind-3 sound go to the music player.
TEST(LegacySound, AddedSoundsLoadAtOnceOnlyWhenPreloaded)
{
    CALTestContext al;
    CLegacySounds table({}, {});
    CTempSaveArea area;
    const std::vector<uint8_t> wave = Beep();
    const struct
    {
        const char* file;
        int kind;
        bool preload, record;
    } cases[] = {
        {"later.wav", 0, false, true}, {"now.wav", 0, true, true},     {"theme.wav", 1, true, true},
        {"theme.mp3", 1, true, false}, {"player.wav", 3, true, false},
    };
    for (const auto& c : cases)
        CTempSaveArea::Write(area.InSave(c.file), std::string(wave.begin(), wave.end()));
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        const auto& c = cases[i];
        ASSERT_EQ(Sound_Add(area.InSave(c.file).c_str(), c.kind, c.preload), static_cast<int>(i)) << c.file;
        EXPECT_STREQ(Sound_GetName(static_cast<int>(i)), area.InSave(c.file).c_str());
        if (i == 0)
        {
            EXPECT_TRUE(Sound_Prepare()); // the sound added without preloading stays unloaded
        }
    }
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        const auto& c = cases[i];
        CSound* s = Sound_Data(static_cast<int>(i));
        EXPECT_EQ(s->m_kind, c.kind) << c.file;
        EXPECT_STREQ(s->m_pFileName, c.file);
        EXPECT_STREQ(s->m_pExtension, std::strrchr(c.file, '.'));
        EXPECT_EQ(s->m_slot >= 0, c.preload) << c.file;
        const int slot = s->GetSoundId();
        ASSERT_GE(slot, 0) << c.file;
        EXPECT_EQ(SND_GetRecord(slot) != nullptr, c.record) << c.file;
    }
}

// Deleting and replacing take only indices inside the table. A deleted sound leaves its slot empty (the table keeps
// its size); a replaced one reads its new file under its old name.
TEST(LegacySound, DeleteAndReplaceTakeOnlyIndicesInTheTable)
{
    CALTestContext al;
    CTempSaveArea area;
    const std::vector<uint8_t> wave = Beep();
    CTempSaveArea::Write(area.InSave("fresh.wav"), std::string(wave.begin(), wave.end()));
    const std::string fresh = area.InSave("fresh.wav");
    CLegacySounds table({SGDSound{true, "snd_a", 0, ".wav", "a.wav", 0, 1.0f, 0.0f, 0, 1},
                         SGDSound{true, "snd_b", 0, ".wav", "b.wav", 0, 1.0f, 0.0f, 0, 1}},
                        {{}, wave});
    for (int outside : {-1, 2, 1000})
    {
        EXPECT_FALSE(Sound_Delete(outside)) << outside;
        EXPECT_FALSE(Sound_Replace(outside, fresh.c_str(), 0, true)) << outside;
    }
    EXPECT_EQ(Sound_Count(), 2);
    EXPECT_TRUE(Sound_Delete(0));
    EXPECT_FALSE(Sound_Exists(0));
    EXPECT_STREQ(Sound_GetName(0), "<undefined>");
    EXPECT_EQ(Sound_Find("snd_a"), -1);
    EXPECT_EQ(Sound_Count(), 2);
    EXPECT_TRUE(Sound_Replace(1, fresh.c_str(), 0, true));
    EXPECT_STREQ(Sound_GetName(1), "snd_b");
    EXPECT_STREQ(Sound_Data(1)->m_pFileName, "fresh.wav");
    EXPECT_NE(SND_GetRecord(Sound_Data(1)->m_slot), nullptr);
}

} // namespace
