/*
 * Builds complete game images in memory, one chunk after another, from a few switches and a
 * bytecode text. The chunks refer to each other by position: sprites, the background and the font
 * take the targets returned when the page entries are written, while objects, rooms, the script
 * and the time line name sprites, objects and codes by index. The page entries therefore come
 * before their users, and a change to the order of a list has to be followed wherever its indices
 * are used. The public function calls the builder once per variant and names the results.
 */
#include "support/LoaderSeeds.h"

#include "gamedata/Assembler.h"
#include "gamedata/BackgroundWriter.h"
#include "gamedata/FontWriter.h"
#include "gamedata/HeaderWriter.h"
#include "gamedata/ObjectWriter.h"
#include "gamedata/OptionWriter.h"
#include "gamedata/PathWriter.h"
#include "gamedata/RoomWriter.h"
#include "gamedata/ScriptWriter.h"
#include "gamedata/ShaderWriter.h"
#include "gamedata/SpriteWriter.h"
#include "gamedata/TexturePageWriter.h"
#include "gamedata/TimeLineWriter.h"

#include "Skeleton/SkeletonFixture.h"
#include "support/SmallGame.h"
#include "Vector/VectorFixture.h"

namespace
{
// Object 0's create, step and draw events, a script and a time-line moment, in bytecode.
constexpr const char* kSeedCode = R"(
.code ovl_Object_obj_a_Create_0 locals=1
    push.d 3
    pop.v.d local.hp
    exit
.code ovl_Object_obj_a_Step_0 locals=1
    push.d 2
    pop.v.d local.hp
    push.v local.hp
    push.d 1
    add.d.v
    pop.v.v local.hp
    exit
.code ovl_Object_obj_a_Draw_0
    exit
.code ovl_Script_scr_seed
    push.d 7
    ret.d
.code ovl_Timeline_tl_seed_0
    exit
)";

// The same codes leaving items on the stack every way a level can: the create event returns above a string item and
// a string value and calls the script, which exits above both; the step event's subtraction of a string always
// fails and stops the frame above both; the draw event runs off its end with a string item on top.
constexpr const char* kLeftItemsCode = R"(
.code ovl_Object_obj_a_Create_0 locals=1
    push.d 3
    pop.v.d local.hp
    push.s "kept"
    push.s "kept"
    conv.s.v
    call 100000 0
    popz.v
    push.d 1
    ret.d
.code ovl_Object_obj_a_Step_0 locals=1
    push.s "kept"
    conv.s.v
    push.s "left"
    push.s "a"
    push.d 1
    sub.d.s
    exit
.code ovl_Object_obj_a_Draw_0
    push.s "left"
.code ovl_Script_scr_seed
    push.s "kept"
    conv.s.v
    push.s "left"
    exit
.code ovl_Timeline_tl_seed_0
    exit
)";

// Fills the RGBA bytes with a repeating pattern that wraps at 256, so neighbouring pixels differ:
// byte 0 is 11, byte 1 is 48 and byte 7 is 270 - 256 = 14.
std::vector<uint8_t> SeedPNG(int width, int height)
{
    std::vector<uint8_t> rgba(static_cast<size_t>(width * height * 4));
    for (size_t i = 0; i < rgba.size(); ++i)
        rgba[i] = static_cast<uint8_t>(i * 37 + 11);
    return GD_EncodePNG(width, height, rgba);
}

// withDrawnKinds adds a vector sprite and a skeleton sprite, each with an object placed in the first room.
std::vector<uint8_t> MakeSeed(uint8_t version, int32_t major, bool withLayers, bool withDrawnKinds = false,
                              const char* code = kSeedCode)
{
    // This one flag goes to the writers whose chunks differ between the formats, so they agree
    // with the major version in the header.
    const bool newFormat = major > 1;
    CGameDataWriter writer;
    SGDHeader header;
    header.version = version;
    header.majorVersion = major;
    header.windowWidth = 64;
    header.windowHeight = 48;
    // Both indices must exist in the room list written near the end, which holds exactly two
    // rooms.
    header.roomOrder = {0, 1};
    GD_WriteHeader(writer, header);

    SGDOptions options;
    options.newFormat = newFormat;
    options.constants = {{"@@DrawColour", "4294967295"}, {"seed_constant", "12"}};
    GD_WriteOptions(writer, options);

    SGDAssembly assembly;
    std::string error;
    // Bytecode that does not assemble gives an empty image instead of a partly written one, and
    // the error text is dropped here.
    if (!GD_Assemble(writer, code, &assembly, &error)) return {};
    GD_WriteAssembly(writer, assembly);

    // The four rectangles share the 32 x 64 page without overlapping: two 16 x 16 sprite frames in
    // the top row, a 32 x 16 strip for the font below them, and 32 x 32 for the background from y
    // = 32 down to the page's end.
    std::vector<SGDPageEntry> entries = {{0, 0, 16, 16, 0, 0, 16, 16, 16, 16, 0},
                                         {16, 0, 16, 16, 0, 0, 16, 16, 16, 16, 0},
                                         {0, 16, 32, 16, 0, 0, 32, 16, 32, 16, 0},
                                         {0, 32, 32, 32, 0, 0, 32, 32, 32, 32, 0}};
    std::vector<SGDTarget> pages = GD_WriteTpag(writer, entries);

    SGDSprite sprite;
    sprite.name = "spr_seed";
    sprite.width = sprite.height = 16;
    sprite.bboxRight = sprite.bboxBottom = 15;
    sprite.collisionKind = 1;
    sprite.xOrigin = sprite.yOrigin = 8;
    sprite.frames = {pages[0], pages[1]};
    std::vector<uint8_t> mask(16 * 16, 0);
    // Sets the diagonal of a mask with one byte per pixel: pixel (2, 2) is byte 2 * 16 + 2 = 34.
    for (int i = 0; i < 16; ++i)
        mask[static_cast<size_t>(i * 16 + i)] = 1;
    sprite.masks = {mask, mask};
    sprite.extended = newFormat;
    // The empty second slot gives the image an absent sprite and keeps index 1 taken, so the
    // vector sprite becomes index 2 and the skeleton sprite index 3.
    std::vector<std::optional<SGDSprite>> sprites = {sprite, std::nullopt};
    if (withDrawnKinds)
    {
        sprites.push_back(
            VectorSpriteEntry(OneFrame({SquareShape(1, 2, 2, 14, 14, SolidFill(0xFF00FF00))}, 16, 16, 8), true));
        sprites.push_back(SkeletonSpriteEntry(true));
    }
    GD_WriteSprt(writer, sprites, newFormat);

    SGDBackground background;
    background.name = "bg_seed";
    background.pageEntry = pages[3];
    if (newFormat)
    {
        // Tiles of 16 x 16 in two columns cut the 32 x 32 entry into exactly four, matching the
        // count and the ids.
        background.tileWidth = background.tileHeight = 16;
        background.tileColumns = 2;
        background.framesPerTile = 1;
        background.tileCount = 4;
        background.tileIds = {0, 1, 2, 3};
    }
    GD_WriteBgnd(writer, {background}, newFormat);

    SGDPath path;
    path.name = "pth_seed";
    path.kind = 1;
    path.points = {{0, 0, 100}, {32, 0, 100}, {32, 32, 50}};
    SGDPath absent;
    absent.present = false;
    GD_WritePaths(writer, {path, absent});

    // Code 3 is the fourth .code block in the bytecode text, counting from 0, so each text passed
    // in must keep the order create, step, draw, script, time line. The empty slot after it is an
    // absent script.
    GD_WriteScripts(writer, {SGDScript{"scr_seed", 3}, std::nullopt});

    GD_WriteShdr(writer, {Test_WhiteShader("sh_seed")});

    SGDFont font;
    font.name = "fnt_seed";
    font.faceName = "Seed";
    font.pageEntry = pages[2];
    font.glyphs = {{'A', 0, 0, 8, 16, 8, 0}, {'B', 8, 0, 8, 16, 8, 0}};
    std::vector<uint16_t> table(256, 0);
    table['A'] = 'A';
    table['B'] = 'B';
    GD_WriteFont(writer, {font}, table);

    // Two moments, at steps 0 and 5, share code 4, the last block of the bytecode text.
    GD_WriteTimeLines(writer, {SGDTimeLine{true, "tl_seed", {{0, 4}, {5, 4}}}});

    SGDObject parent;
    parent.name = "obj_parent";
    SGDObject object;
    object.name = "obj_a";
    object.sprite = 0;
    object.parent = 1;
    object.mask = 0;
    // The last number of each event is its code index: create, step and draw use 0, 1 and 2, and
    // the fourth event shares the draw code. The parent index 1 set above is the second entry of
    // the object list below.
    object.events = {{0, 0, 0}, {3, 0, 1}, {8, 0, 2}, {4, 1, 2}};
    std::vector<std::optional<SGDObject>> objects = {object, parent};
    // With two objects already in the list, kind is both the sprite index and the index the new
    // object gets, which the extra room instances rely on.
    if (withDrawnKinds)
        for (int kind = 2; kind <= 3; ++kind)
        {
            SGDObject drawn;
            drawn.name = kind == 2 ? "obj_vector" : "obj_skeleton";
            drawn.sprite = kind;
            objects.push_back(drawn);
        }
    GD_WriteObjt(writer, objects, header.version);

    SGDRoom first;
    first.name = "rm_first";
    first.width = 64;
    first.height = 48;
    first.viewsEnabled = true;
    SGDRoomBackground floor;
    floor.visible = true;
    floor.index = 0;
    first.backgrounds = {floor};
    SGDRoomView view;
    view.visible = true;
    view.wview = view.wport = 64;
    view.hview = view.hport = 48;
    view.object = 0;
    first.views = {view};
    // Each entry is a position, an object index and an instance id; the ids are distinct within
    // the room and the instance layer below refers to them.
    first.instances = {{8, 8, 0, 100001}, {24, 8, 1, 100002}, {40, 30, 0, 100003}};
    if (withDrawnKinds) first.instances.insert(first.instances.end(), {{16, 24, 2, 100004}, {32, 24, 3, 100005}});
    first.tiles = {{0, 0, 0, 0, 0, 16, 16, 10, 10000001}};
    if (withLayers)
    {
        first.formatLevel = 2;
        SGDLayer instances;
        instances.name = "Instances";
        instances.id = 1;
        // Lists the three basic instances by id. The two instances added for drawn kinds are not
        // listed, so a seed combining both switches would need their ids here too.
        instances.instanceIds = {100001, 100002, 100003};
        SGDLayer assets;
        assets.name = "Assets";
        assets.id = 2;
        assets.type = 3;
        assets.depth = 100;
        assets.sprites = std::vector<SGDLayerSprite>{{std::string("s"), 0, 4, 4}};
        assets.tiles = std::vector<SGDRoomTile>{{0, 0, 0, 0, 0, 16, 16, 100, 10000002}};
        SGDLayer tiles;
        tiles.name = "Tiles";
        tiles.id = 3;
        tiles.type = 4;
        tiles.depth = 200;
        tiles.tileSet = 0;
        tiles.width = 4;
        tiles.height = 3;
        // The grid is 4 x 3, so there must be 12 cells; at 16 pixels a tile it covers the 64 x 48
        // room. Two cells also set a bit above the tile number: 0x10000001 is tile 1 with bit 28
        // set.
        tiles.cells = {1, 2, 3, 0x10000001u, 0x20000002u, 0, 0, 1, 2, 3, 1, 2};
        SGDLayer back;
        back.name = "Background";
        back.id = 4;
        back.type = 1;
        back.depth = 300;
        back.sprite = 0;
        back.htiled = back.vtiled = true;
        first.layers = {instances, assets, tiles, back};
    }
    // A full copy, so the second room repeats the views, tiles, layers and even the instance ids
    // of the first; it differs in its name and in being persistent.
    SGDRoom second = first;
    second.name = "rm_second";
    second.persistent = true;
    GD_WriteRoom(writer, {first, second});

    GD_WriteTxtr(writer, {SGDTexturePage{0, 0, SeedPNG(32, 64)}}, newFormat);
    writer.AddStringChunk();
    return writer.Build();
}
} // namespace

// The first two images differ in the major version alone; each of the other three adds one thing
// to the new format: layers, drawn kinds or the code that leaves items. A failure can so be traced
// to one feature by the seed's name.
std::vector<std::pair<std::string, std::vector<uint8_t>>> LoaderSeeds_All()
{
    std::vector<std::pair<std::string, std::vector<uint8_t>>> seeds;
    seeds.push_back({"old-format", MakeSeed(15, 1, false)});
    seeds.push_back({"new-format", MakeSeed(15, 2, false)});
    seeds.push_back({"new-format-layers", MakeSeed(15, 2, true)});
    seeds.push_back({"new-format-vector-skeleton", MakeSeed(15, 2, false, true)});
    seeds.push_back({"new-format-code-leaves-items", MakeSeed(15, 2, false, false, kLeftItemsCode)});
    return seeds;
}
