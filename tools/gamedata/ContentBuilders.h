#pragma once
// What the game data builder (GameBuilder.cpp) runs: the build context with the code table as the builder sees it,
// and the builders of each kind of content. Each adds its messages to the context and returns what it made.
#include "gamedata/BackgroundWriter.h"
#include "gamedata/FontWriter.h"
#include "gamedata/GameBuilder.h"
#include "gamedata/GameManifest.h"
#include "gamedata/ImagePacker.h"
#include "gamedata/ObjectWriter.h"
#include "gamedata/RoomWriter.h"
#include "gamedata/ScriptWriter.h"
#include "gamedata/ShaderWriter.h"
#include "gamedata/SoundWriter.h"
#include "gamedata/SpriteWriter.h"
#include "gamedata/TimeLineWriter.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

struct SGDBuildContext
{
    const SGDManifest& manifest;
    std::string assetDir;
    const std::vector<SGDUnit>& units;
    std::vector<std::string>& errors;
    std::map<std::string, int32_t> unitIndex; // unit name -> code index

    std::string Path(const std::string& relative) const;
    void Error(int line, const std::string& message) const { errors.push_back(manifest.Where(line) + message); }
    void TableError(const SGDUnit& unit, const std::string& message) const;
};

// Images that go onto the texture pages: frames of the sprites, backgrounds, font atlases. Each element of a
// resource's page list is an index into the image list.
struct SGDMedia
{
    std::vector<SGDPackImage> images;
    std::vector<std::optional<SGDSprite>> sprites;
    std::vector<std::vector<size_t>> spriteImages;
    std::vector<std::optional<SGDBackground>> backgrounds;
    std::vector<size_t> backgroundImages;
    std::vector<std::optional<SGDFont>> fonts;
    std::vector<size_t> fontImages;
};

// Sprites, backgrounds and fonts with their images (page entries are set once the images are packed).
void GD_BuildSprites(SGDBuildContext& ctx, SGDMedia& media);
void GD_BuildBackgrounds(SGDBuildContext& ctx, SGDMedia& media);
void GD_BuildFonts(SGDBuildContext& ctx, SGDMedia& media);
// The sounds with their WAVE files (one AUDO entry per sound index), the shaders.
void GD_BuildSounds(SGDBuildContext& ctx, std::vector<SGDSound>& sounds, std::vector<std::vector<uint8_t>>& waves);
std::vector<std::optional<SGDShader>> GD_BuildShaders(SGDBuildContext& ctx);
// Objects with their events from the code table; scripts; time lines; rooms with the instances of their maps.
std::vector<std::optional<SGDObject>> GD_BuildObjects(SGDBuildContext& ctx);
std::vector<std::optional<SGDScript>> GD_BuildScripts(SGDBuildContext& ctx);
std::vector<SGDTimeLine> GD_BuildTimeLines(SGDBuildContext& ctx);
std::vector<std::optional<SGDRoom>> GD_BuildRooms(SGDBuildContext& ctx, int32_t& lastInstanceId);

inline bool GD_StartsWith(const std::string& s, const std::string& prefix)
{
    return s.compare(0, prefix.size(), prefix) == 0;
}

// Reads a whole file; false when it cannot be read.
bool GD_ReadFile(const std::string& path, std::vector<uint8_t>& out);
