/*
 * Loads a game's resources from its image in the main pass. ProcessChunks first empties the
 * resource tables and restores option defaults, then walks the chunks; Dispatch finds the reader
 * for each tag in kDispatch, and the readers fill the tables or record pointers into the image in
 * g_GameFile. Work that needs several chunks, such as resolving names, waits until the walk is
 * over. The pre-pass must have run before, because g_bNewFormatData and the header's newCodeFormat
 * and ecmaScript steer this pass.
 */
#include "Files/Runner/GameFile.h"

#include "Files/Base/GCGenerations.h"
#include "Files/Support/Console.h"
#include "Files/Javascript/JS_Runtime.h"
#include "Files/Javascript/JS_Realm.h"
#include "Files/Extension/Extension_Main.h"
#include "Files/Graphics/Camera.h"
#include "Files/Graphics/Shader.h"
#include "Files/Graphics/ViewRect.h"
#include "Files/Graphics/EmbeddedImages.h"
#include "Files/Language/LanguageManager.h"
#include "Files/Particle/Particle.h"
#include "Files/Path/PathTable.h"
#include "Files/Room/RoomTable.h"
#include "Files/Script/Script.h"
#include "Files/Sound/Audio_Main.h"
#include "Files/Sound/Sound_Main.h"
#include "Files/TimeLine/TimeLineTable.h"
#include "Files/Background/BackgroundTable.h"
#include "Files/Option/Options.h"
#include "Files/Runner/ChunkWalk.h"
#include "Files/Runner/CodeLink.h"
#include "Files/Runner/CompiledGameInfo.h"
#include "Files/Runner/HeaderChunk.h"
#include "Files/Runner/TextureChunk.h"
#include "Files/Font/FontTable.h"
#include "Files/Object/ObjectTable.h"
#include "Files/Sprite/SpriteTable.h"
#include "Files/Support/MemoryManager.h"

#include <cstring>

namespace
{
using TChunkReader = bool (*)(const SChunkHeader& chunk, const SGameImage& image);

bool ReadHeader(const SChunkHeader& c, const SGameImage& image)
{
    return Header_ReadMainPass(c.data, c.size, image);
}

// Overwrites the 800 that the pre-pass stored, and does so before the header is read again, so
// that code called from there already sees 700.
bool ReadOldHeader(const SChunkHeader& c, const SGameImage& image)
{
    g_GameHeader.formatCode = 700;
    return Header_ReadMainPass(c.data, c.size, image);
}

// The sound chunks go to one of two audio systems. The option is asked afresh for each chunk, so
// the choice depends on the options in force when that chunk is reached.
bool ReadSounds(const SChunkHeader& c, const SGameImage& image)
{
    return Options_UseNewAudio() ? Audio_Load(c.data, c.size, image.base, image.size)
                                 : Sound_Init(c.data, c.size, image.base, image.size);
}

// Groups are loaded for the new audio system only; with the old one the chunk is accepted unread.
bool ReadAudioGroups(const SChunkHeader& c, const SGameImage& image)
{
    return Options_UseNewAudio() ? AudioGroup_Load(c.data, c.size, image.base, image.size) : true;
}

bool ReadAudio(const SChunkHeader& c, const SGameImage& image)
{
    return Options_UseNewAudio() ? Audio_WAVs(c.data, c.size, image.base, 0, image.size)
                                 : Wave_Init(c.data, c.size, image.base, image.size);
}

bool ReadGlobalCode(const SChunkHeader& c, const SGameImage&)
{
    // The size test comes first because c.size - 4 is unsigned and would wrap for a shorter chunk.
    // Dividing the size instead of multiplying the count avoids overflow: 16 bytes leave room for
    // (16 - 4) / 4 = 3 entries, so a count of 4 is refused.
    if (c.size < 4 || GameImage_U32(c.data) > (c.size - 4) / 4) return false;
    g_GameFile.globCount = GameImage_U32(c.data);
    // Points into the image rather than at a copy, so the image must stay in memory as long as the
    // entries are used.
    g_GameFile.globEntries = c.data + 4;
    return true;
}

// When EMBI_Load refuses a chunk shorter than 4 bytes, the load fails too, as there is no version
// word to excuse it.
bool ReadEmbeddedImages(const SChunkHeader& c, const SGameImage& image)
{
    // A chunk of another version is ignored; a version-1 chunk that points outside the image fails the load.
    return EMBI_Load(c.data, c.size, image) || (c.size >= 4 && GameImage_U32(c.data) != 1);
}

bool ReadTextures(const SChunkHeader& c, const SGameImage& image)
{
    return Texture_LoadChunk(c.data, c.size, image, g_bNewFormatData);
}

// The pre-pass has already read this chunk's head through Code_ReadChunkHead; linking is left to
// this pass.
bool ReadCode(const SChunkHeader& c, const SGameImage& image)
{
    return Code_LinkChunk(c.data, c.size, image, g_GameHeader.newCodeFormat);
}

bool ReadFunctions(const SChunkHeader& c, const SGameImage& image)
{
    return Function_LinkChunk(c.data, c.size, image, g_GameHeader.newCodeFormat);
}

bool ReadRooms(const SChunkHeader& c, const SGameImage& image)
{
    return Room_LoadChunk(c.data, c.size, image);
}

// Accepts a chunk without reading it. VARI and STRG were handled in the pre-pass; the other tags
// bound to it are listed so that they do not count as unknown.
bool Skip(const SChunkHeader&, const SGameImage&)
{
    return true;
}

// A resource reader that checks its own offsets against the image: (data, size, image, image size).
template <bool (*Reader)(const uint8_t*, uint32_t, const uint8_t*, size_t)>
bool Checked(const SChunkHeader& c, const SGameImage& image)
{
    return Reader(c.data, c.size, image.base, image.size);
}

// A chunk reader of a resource table: (data, size, image base).
template <bool (*Reader)(uint8_t*, uint32_t, uint8_t*)> bool Resource(const SChunkHeader& c, const SGameImage& image)
{
    return Reader(c.data, c.size, image.base);
}

struct SDispatch
{
    const char* tag;
    TChunkReader reader;
};

// Tags missing here make the load fail when their chunk is not empty, so a chunk that may be
// ignored still needs an entry with Skip.
const SDispatch kDispatch[] = {
    {"GEN8", ReadHeader},
    {"GEN7", ReadOldHeader},
    {"GENL", ReadOldHeader},
    {"OPTN", Checked<Options_LoadChunk>},
    {"LANG", Checked<LanguageManager_LoadChunk>},
    {"EXTN", Checked<Extension_Load>},
    {"SOND", ReadSounds},
    {"AGRP", ReadAudioGroups},
    {"AUDO", ReadAudio},
    {"SPRT", Checked<Sprite_LoadChunk>},
    {"BGND", Checked<Background_LoadChunk>},
    {"PATH", Checked<Path_LoadChunk>},
    {"SCPT", Resource<Script_Load>},
    {"GLOB", ReadGlobalCode},
    {"SHDR", Checked<Shader_LoadChunk>},
    {"FONT", Checked<Font_LoadChunk>},
    {"TMLN", Checked<TimeLine_LoadChunk>},
    {"OBJT", Checked<Object_LoadChunk>},
    {"ROOM", ReadRooms},
    {"EMBI", ReadEmbeddedImages},
    {"TPAG",
     [](const SChunkHeader& c, const SGameImage& image) { return TexturePage_RecordChunk(c.data, c.size, image); }},
    {"TXTR", ReadTextures},
    {"CODE", ReadCode},
    {"FUNC", ReadFunctions},
    {"VARI", Skip},
    {"STRG", Skip},
    {"HELP", Skip},
    {"STAT", Skip},
    {"RASP", Skip},
    {"DAFL", Skip},
    {"PSPS", Skip},
};

struct SPassState
{
    SGameImage image;
    // Turns false on the first problem and is never set back, so one bad chunk decides the result
    // of the whole pass.
    bool ok = true;
};

// Returns false to stop the walk. An empty chunk calls no reader and raises no error, even under
// an unknown tag, so its table stays as ProcessChunks reset it.
bool Dispatch(const SChunkHeader& chunk, void* context)
{
    auto* state = static_cast<SPassState*>(context);
    TraceConsole->Output("Process Chunk: %s   %d\n", chunk.tag, static_cast<int>(chunk.size));
    // Paired with the PopTag at the end; a failing reader clears keepGoing instead of returning
    // early, so the tags stay balanced.
    MemoryManager::PushTag(chunk.tag);
    bool keepGoing = true;
    if (chunk.size != 0)
    {
        const SDispatch* entry = nullptr;
        for (const auto& d : kDispatch)
            if (std::strcmp(d.tag, chunk.tag) == 0) entry = &d;
        if (entry == nullptr)
        {
            DebugConsole->Output("unknown Chunk %s:%d\n", chunk.tag, static_cast<int>(chunk.tagValue));
            // An unknown chunk fails the load but does not stop the walk, so the remaining chunks
            // are still read and reported.
            state->ok = false;
        }
        else if (!entry->reader(chunk, state->image))
        {
            // A damaged chunk stops the pass: later readers may rely on what it should have set up.
            ErrorConsole->Output("Game file damaged: chunk %s does not fit the file\n", chunk.tag);
            state->ok = false;
            keepGoing = false;
        }
    }
    MemoryManager::PopTag();
    return keepGoing;
}
} // namespace

// Returns true only if every chunk was accepted and the walk was not truncated. A failure leaves
// the tables with whatever was read up to then.
bool ProcessChunks(uint8_t* image, uint32_t size)
{
    TraceConsole->Output("initialise everything!\n");
    // What the last image's chunks pointed at is gone with it (a chained game, a restart): only this image's own
    // chunks may set these again.
    g_GameFile.tpag = nullptr;
    g_GameFile.tpagSize = 0;
    Texture_ForgetIndexMap();
    g_GameFile.globCount = 0;
    g_GameFile.globEntries = nullptr;
    Sound_ResetTable();
    Sprite_Clear();
    Background_Clear();
    Path_Clear();
    Script_Clear();
    Font_Clear();
    TimeLine_Init();
    Object_InitTable();
    Room_ResetTables();
    Shader_FreeAll();
    Options_SetDefaults();
    // The flag comes from this image's pre-pass; the main pass does not set it.
    if (g_bNewFormatData)
    {
        Camera_FreeAll();
        Room_CreateWorkCamera();
    }
    CompiledGameInfo_PrepareVariables(g_GameFile.compiled);
    GC_NumberGenerations();
    // Without an image the tables have still been reset, so a failed call does not leave the last
    // game's resources in them.
    if (image == nullptr) return false;

    SPassState state;
    state.image = {image, size};
    // Only truncation is taken from the walk's result; a stop asked for by Dispatch is already
    // recorded in state.ok.
    if (ChunkWalk_Run(image, size, Dispatch, &state) == EChunkWalk::Truncated)
    {
        ErrorConsole->Output("Game file damaged: a chunk runs past the end of the file\n");
        state.ok = false;
    }
    // The embedded images may come in any chunk order: the particle shapes are looked up once all are read.
    Particle_FindShapeImages();
    // The steps from here on also run after a failed walk, and the failure is reported only by the
    // return value.
    if (g_GameHeader.ecmaScript) JS_InitResources();
    CompiledGameInfo_ResolveNames(g_GameFile.compiled);
    return state.ok;
}

// Expects g_GameFile.image and size to be filled in and ReadHeaderChunks to have run on the same
// image.
bool LoadGameData()
{
    TraceConsole->Output("LoadGameData()\n");
    return ProcessChunks(g_GameFile.image, g_GameFile.size);
}
