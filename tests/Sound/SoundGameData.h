// Sound chunks and a sound room for writer-made games.
#pragma once

#include "Files/Option/Options.h"
#include "gamedata/GameDataWriter.h"
#include "gamedata/OptionWriter.h"
#include "gamedata/RoomWriter.h"
#include "gamedata/SoundWriter.h"
#include "support/SmallGame.h"

#include <functional>
#include <string>
#include <vector>

// A WAVE sound entry whose file is <name>.wav.
inline SGDSound WaveSound(const std::string& name, uint32_t waveIndex, uint32_t group = 0, uint32_t kind = 101)
{
    SGDSound s;
    s.name = name;
    s.kind = kind;
    s.fileName = name + ".wav";
    s.volume = 1.0f;
    s.groupOrPreload = group;
    s.waveIndex = waveIndex;
    return s;
}

// The options switching the audio engine on, then one WAVE sound "snd_<n>" of audio group 0 for each wave n.
inline void Test_WriteEngineSounds(CGameDataWriter& writer, const std::vector<std::vector<uint8_t>>& waves)
{
    SGDOptions options;
    options.flags = 0x10 | kOptionFlagNewAudio;
    GD_WriteOptions(writer, options);
    std::vector<SGDSound> sounds;
    for (size_t n = 0; n < waves.size(); ++n)
        sounds.push_back(WaveSound("snd_" + std::to_string(n), static_cast<uint32_t>(n)));
    GD_WriteSounds(writer, sounds);
    GD_WriteWaves(writer, waves);
}

// A game of one room, room_sound, whose creation code is code 0; writeSounds writes the chunks between the header
// (no instances, so instance ids are left at the writer's default) and the room.
inline std::vector<uint8_t> Test_SoundRoomGame(const std::function<void(CGameDataWriter&)>& writeSounds)
{
    CGameDataWriter writer;
    GD_WriteHeader(writer, Test_SmallHeader(SGDHeader().lastInstanceId));
    writeSounds(writer);
    SGDRoom room;
    room.name = "room_sound";
    room.speed = 30;
    room.creationCode = 0;
    GD_WriteRoom(writer, {room});
    return writer.Build();
}
