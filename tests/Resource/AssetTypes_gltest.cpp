// asset_get_type in a running game that holds one named asset of every kind: each name answers its own kind, with
// sounds found in the legacy table or among the audio engine's assets, and a name two kinds share answers the kind
// looked up first.
#include "tests/support/GameHarness.h"

#include "Files/Option/Options.h"
#include "gamedata/BackgroundWriter.h"
#include "gamedata/FontWriter.h"
#include "gamedata/GameDataWriter.h"
#include "gamedata/OptionWriter.h"
#include "gamedata/PathWriter.h"
#include "gamedata/ScriptWriter.h"
#include "gamedata/SoundWriter.h"
#include "gamedata/SpriteWriter.h"
#include "gamedata/TexturePageWriter.h"
#include "gamedata/TimeLineWriter.h"
#include "support/BuiltinCall.h"
#include "support/SmallGame.h"
#include "tests/Sound/WaveImage.h"

#include <gtest/gtest.h>

namespace
{

// Gives Boot a compiled function to work with; the body is empty because the test makes its
// lookups itself.
void AssetTypes_Nothing(CInstance*, CInstance*) {}

// The game: one asset of each kind named after it, and two names that two kinds share ("shared_script_room",
// "shared_background_room"). newAudio puts the sound in the audio engine's assets instead of the legacy table.
std::vector<uint8_t> AssetTypes_Game(bool newAudio)
{
    CGameDataWriter writer;
    const SGDHeader header = Test_SmallHeader();
    GD_WriteHeader(writer, header);
    SGDOptions options;
    // The same flag also decides groupOrPreload of the sound further down, so both have to follow
    // newAudio.
    if (newAudio) options.flags |= kOptionFlagNewAudio;
    GD_WriteOptions(writer, options);

    // The sprite, the backgrounds and the font all refer to the entry returned here, so this chunk
    // is written before theirs.
    const std::vector<SGDTarget> pages = GD_WriteTpag(writer, {{0, 0, 16, 16, 0, 0, 16, 16, 16, 16, 0}});
    SGDSprite sprite;
    sprite.name = "a_sprite";
    sprite.width = sprite.height = 16;
    // The right and bottom edges are inclusive: 16 pixels run from 0 to 15.
    sprite.bboxRight = sprite.bboxBottom = 15;
    sprite.frames = {pages[0]};
    sprite.masks = {std::vector<uint8_t>(16 * 16, 1)};
    GD_WriteSprt(writer, {sprite}, false);

    SGDBackground background;
    background.name = "a_background";
    background.pageEntry = pages[0];
    // Copied before renaming, so the shared background differs from the plain one in its name
    // alone.
    SGDBackground sharedBackground = background;
    sharedBackground.name = "shared_background_room";
    GD_WriteBgnd(writer, {background, sharedBackground}, false);

    SGDPath path;
    path.name = "a_path";
    path.points = {{0, 0, 100}, {16, 0, 100}};
    GD_WritePaths(writer, {path});

    GD_WriteScripts(writer, {SGDScript{"a_script", 0}, SGDScript{"shared_script_room", 0}});

    GD_WriteShdr(writer, {Test_WhiteShader("a_shader")});

    SGDFont font;
    font.name = "a_font";
    font.faceName = "Face";
    font.pageEntry = pages[0];
    font.glyphs = {{'A', 0, 0, 8, 16, 8, 0}};
    std::vector<uint16_t> table(256, 0);
    // The one filled place belongs to 'A', the font's single glyph.
    table['A'] = 'A';
    GD_WriteFont(writer, {font}, table);

    GD_WriteTimeLines(writer, {SGDTimeLine{true, "a_timeline", {{0, 0}}}});

    SGDObject object;
    object.name = "a_object";
    GD_WriteObjt(writer, {object}, header.version);

    SGDRoom room;
    room.name = "a_room";
    SGDRoom sharedWithScript = room;
    sharedWithScript.name = "shared_script_room";
    SGDRoom sharedWithBackground = room;
    sharedWithBackground.name = "shared_background_room";
    GD_WriteRoom(writer, {room, sharedWithScript, sharedWithBackground});

    SGDSound sound;
    sound.name = "a_sound";
    sound.fileName = "a_sound.wav";
    sound.groupOrPreload = newAudio ? 0 : 1;
    GD_WriteSounds(writer, {sound});
    GD_WriteWaves(writer, {PcmWave(1, 22050, 16, std::string(200, '\x10'))});

    std::vector<uint8_t> rgba(16 * 16 * 4, 0xFF);
    GD_WriteTxtr(writer, {SGDTexturePage{0, 0, GD_EncodePNG(16, 16, rgba)}}, false);
    // Comes after the chunks above, once their names have been handed to the writer.
    writer.AddStringChunk();
    return writer.Build();
}

// Asks for the kind through the built-in, as a game would. An answer that is not a real number
// becomes -999, which no case expects, so it cannot pass for the -1 of an unknown name.
double AssetTypes_Of(const char* name)
{
    RValue result = Test_CallBuiltinValue("asset_get_type", {std::string(name)});
    // The number is taken out before the result is released.
    const double kind = result.Kind() == KIND_REAL ? result.val : -999;
    RValue_Release(&result);
    return kind;
}

TEST(AssetTypes, EveryKindOfAssetAnswersItsOwnKind)
{
    // The two shared names show the lookup order: script (6) and background (4) each win over room
    // (3), so the order does not follow the kind numbers.
    const struct
    {
        const char* name;
        double kind;
    } cases[] = {
        {"a_object", 0},
        {"a_sprite", 1},
        {"a_sound", 2},
        {"a_room", 3},
        {"a_background", 4},
        {"a_path", 5},
        {"a_script", 6},
        {"a_font", 7},
        {"a_timeline", 8},
        {"a_shader", 10},
        {"shared_script_room", 6},
        {"shared_background_room", 4},
        {"no_such_asset", -1},
    };
    // The expected kinds are the same in both passes; what differs is where "a_sound" has to be
    // found.
    for (bool newAudio : {false, true})
    {
        SCOPED_TRACE(newAudio ? "audio engine" : "legacy sound table");
        CGameHarness game;
        // Each pass boots a game of its own and shuts it down, so no asset of the first pass can
        // answer in the second. Without a booted game the lookups mean nothing, hence the
        // assertion.
        ASSERT_TRUE(game.Boot(AssetTypes_Game(newAudio), {{"nothing", &AssetTypes_Nothing}}));
        for (const auto& c : cases)
            EXPECT_EQ(AssetTypes_Of(c.name), c.kind) << c.name;
        game.Shutdown();
    }
}

} // namespace
