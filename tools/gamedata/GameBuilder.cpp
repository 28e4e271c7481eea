/*
 * Turns a manifest and its assets into one game data image. GD_BuildGame first parses the manifest
 * and runs the content builders, which report into a shared error list, then packs the pictures,
 * and only if no message was added starts writing chunks. Page entries link the two halves: the
 * builders record image indexes, and these become page labels once the page chunk is written. The
 * image is filled by the last step, so a refused build leaves it empty.
 */
#include "gamedata/GameBuilder.h"

#include "gamedata/AudioGroupWriter.h"
#include "gamedata/ContentBuilders.h"
#include "gamedata/HeaderWriter.h"
#include "gamedata/OptionWriter.h"
#include "gamedata/SoundWriter.h"
#include "gamedata/TexturePageWriter.h"

namespace
{
constexpr int32_t kRoomCount = 23;
constexpr int32_t kWindowWidth = 640, kWindowHeight = 480;
constexpr uint32_t kHeaderFlags = 0xE2;  // vsync, show cursor, sizeable, full-screen switching allowed
constexpr uint64_t kOptionFlags = 0x14;  // new audio engine, show cursor; spatial index off
constexpr uint32_t kDebuggerPort = 6502; // the default port
const char* const kGameName = "Kestrova";

// Accepts only the list 0, 1, 2 ... 22. Both the length and each position are checked, so a gap, a
// repeat or a swap fails: 0,1,3 stops at position 2. It only adds a message; GD_BuildGame refuses
// the build later, after the other checks have had their say.
void CheckRoomOrder(SGDBuildContext& ctx)
{
    const auto& order = ctx.manifest.roomOrder;
    bool consecutive = order.size() == static_cast<size_t>(kRoomCount);
    for (size_t i = 0; i < order.size() && consecutive; ++i)
        consecutive = order[i] == static_cast<int32_t>(i);
    if (!consecutive)
    {
        std::string found;
        for (int32_t room : order)
            found += (found.empty() ? "" : ",") + std::to_string(room);
        ctx.errors.push_back(ctx.manifest.path + ": the room lines must give rooms 0 to 22 in order, found " +
                             (found.empty() ? "none" : found));
    }
}

// Page entries of the packed images, in image order.
std::vector<SGDPageEntry> PageEntries(const SGDMedia& media, const std::vector<SGDPackPlace>& places)
{
    std::vector<SGDPageEntry> entries;
    // places runs parallel to media.images, and the result keeps that order, so an image index
    // recorded by a builder also picks its page entry.
    for (size_t i = 0; i < media.images.size(); ++i)
    {
        const SGDPackImage& image = media.images[i];
        SGDPageEntry e;
        e.x = static_cast<int16_t>(places[i].x);
        e.y = static_cast<int16_t>(places[i].y);
        e.w = e.cropW = static_cast<int16_t>(image.width);
        e.h = e.cropH = static_cast<int16_t>(image.height);
        e.xoff = static_cast<int16_t>(image.xoff);
        e.yoff = static_cast<int16_t>(image.yoff);
        // An original size of 0 means the image was not trimmed, so its own size is used. A
        // picture 20 wide cut from a 32-wide frame gets w and cropW 20 and origW 32.
        e.origW = static_cast<int16_t>(image.origW > 0 ? image.origW : image.width);
        e.origH = static_cast<int16_t>(image.origH > 0 ? image.origH : image.height);
        e.tex = static_cast<int16_t>(places[i].page);
        entries.push_back(e);
    }
    return entries;
}
} // namespace

bool GD_BuildGame(const SGDBuildInput& input, std::vector<uint8_t>& image, std::vector<std::string>& errors)
{
    image.clear();
    // The caller's list may already hold messages, so success is judged by whether it grew, not by
    // whether it is empty.
    const size_t before = errors.size();
    std::string text;
    // This tests whether a text was given, not whether it has content: an empty string that was
    // given is still parsed, and the file is not read.
    if (input.manifestText)
        text = *input.manifestText;
    else
    {
        std::vector<uint8_t> bytes;
        if (!GD_ReadFile(input.manifestPath, bytes))
        {
            errors.push_back(input.manifestPath + ": cannot read the manifest");
            return false;
        }
        text.assign(bytes.begin(), bytes.end());
    }
    SGDManifest manifest;
    if (!GD_ParseManifest(text, input.manifestPath, manifest, errors)) return false;

    // The context holds references to the manifest, the unit table and the error list, so these
    // must outlive it. Its last member, the name index, starts empty and is filled just below; if
    // a name occurs twice, the later row wins.
    SGDBuildContext ctx{manifest, input.assetDir, input.units ? *input.units : GD_GameUnits(), errors, {}};
    for (const SGDUnit& unit : ctx.units)
        ctx.unitIndex[unit.name] = unit.index;
    CheckRoomOrder(ctx);

    SGDMedia media;
    GD_BuildSprites(ctx, media);
    GD_BuildBackgrounds(ctx, media);
    GD_BuildFonts(ctx, media);
    std::vector<SGDSound> sounds;
    std::vector<std::vector<uint8_t>> waves;
    GD_BuildSounds(ctx, sounds, waves);
    const auto shaders = GD_BuildShaders(ctx);
    const auto objects = GD_BuildObjects(ctx);
    const auto scripts = GD_BuildScripts(ctx);
    const auto timeLines = GD_BuildTimeLines(ctx);
    int32_t lastInstanceId = 0;
    const auto rooms = GD_BuildRooms(ctx, lastInstanceId);

    std::vector<SGDPackPlace> places;
    std::vector<SGDPackPage> pages;
    std::string packError;
    // Packing is tried only when the builders added no message, since a failed entry may have left
    // images out. A packing failure adds its own message, so the next test refuses the build as
    // well. Checking this late lets one run report the problems of all kinds of content.
    if (errors.size() == before && !GD_PackImages(media.images, places, pages, packError))
        errors.push_back(manifest.path + ": " + packError);
    if (errors.size() != before) return false;

    CGameDataWriter writer;
    SGDHeader header;
    header.version = 14;
    header.majorVersion = 1;
    header.lastInstanceId = lastInstanceId;
    header.lastTileId = 10000000;
    header.projectName = kGameName;
    header.displayName = kGameName;
    header.windowWidth = kWindowWidth;
    header.windowHeight = kWindowHeight;
    header.flags = kHeaderFlags;
    header.debuggerPort = kDebuggerPort;
    header.roomOrder = manifest.roomOrder;
    GD_WriteHeader(writer, header);

    // The options come before the audio chunks: their new-audio flag picks the audio readers.
    SGDOptions options;
    options.newFormat = true;
    options.flags = kOptionFlags;
    options.windowColour = 0x000000;
    GD_WriteOptions(writer, options);
    GD_WriteSounds(writer, sounds);
    GD_WriteAgrp(writer, {std::string("audiogroup_default")});

    // The page chunk must come before sprites, backgrounds and fonts, because its labels are what
    // their entries point to.
    const std::vector<SGDTarget> entries = GD_WriteTpag(writer, PageEntries(media, places));
    // Works on a copy so the media keeps its image indexes. If sprite 2 recorded images 5 and 6,
    // its frames become entries[5] and entries[6], in that order; empty slots are passed over.
    std::vector<std::optional<SGDSprite>> sprites = media.sprites;
    for (size_t i = 0; i < sprites.size(); ++i)
        if (sprites[i])
            for (size_t frame : media.spriteImages[i])
                sprites[i]->frames.push_back(entries[frame]);
    GD_WriteSprt(writer, sprites, false);
    std::vector<std::optional<SGDBackground>> backgrounds = media.backgrounds;
    for (size_t i = 0; i < backgrounds.size(); ++i)
        if (backgrounds[i]) backgrounds[i]->pageEntry = entries[media.backgroundImages[i]];
    GD_WriteBgnd(writer, backgrounds, false);
    GD_WriteScripts(writer, scripts);
    GD_WriteShdr(writer, shaders);
    std::vector<std::optional<SGDFont>> fonts = media.fonts;
    for (size_t i = 0; i < fonts.size(); ++i)
        if (fonts[i]) fonts[i]->pageEntry = entries[media.fontImages[i]];
    // An identity table: character 65 maps to 65. The counter is 16 bits wide because an 8-bit one
    // would wrap before reaching 256 and never end the loop.
    std::vector<uint16_t> charTable(256);
    for (uint16_t c = 0; c < 256; ++c)
        charTable[c] = c;
    GD_WriteFont(writer, fonts, charTable);
    GD_WriteTimeLines(writer, timeLines);
    GD_WriteObjt(writer, objects, header.version);
    GD_WriteRoom(writer, rooms);

    std::vector<SGDTexturePage> textures;
    for (const SGDPackPage& page : pages)
    {
        SGDTexturePage t;
        t.image = GD_EncodePNG(page.width, page.height, page.rgba);
        // This can fail after many chunks are written, but they exist only in the local writer, so
        // the caller's image is still empty.
        if (t.image.empty())
        {
            errors.push_back(manifest.path + ": cannot encode a texture page");
            return false;
        }
        textures.push_back(std::move(t));
    }
    GD_WriteTxtr(writer, textures, false);
    GD_WriteWaves(writer, waves);
    // Strings go in after the chunks above, which hand their texts to the writer as they are
    // written, as GD_WriteFont does with its names.
    writer.AddStringChunk();
    image = writer.Build();
    return true;
}
