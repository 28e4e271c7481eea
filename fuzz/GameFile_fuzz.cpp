// Feeds arbitrary images to the game data loader. A failed load must end cleanly; the sanitizers report any access
// outside the image. Failures end a chained game instead of the process, so one run tries many images.
#include "Files/Graphics/TextureTable.h"
#include "Files/Code/Builtins.h"
#include "Files/Runner/Startup.h"
#include "Files/Runner/CodeLink.h"
#include "Files/Runner/GameFile.h"
#include "Files/Runner/HeaderChunk.h"

#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool initialised = false;
    if (!initialised)
    {
        initialised = true;
        Runner_SetChainedGame(true);
        for (const char* name : {"instance_create", "draw_text", "f", "g"})
            Builtin_Register(name, nullptr, 0, 0);
    }
    if (size > (1u << 20)) return 0;
    // An exactly sized copy: the loader writes ids into the image.
    auto* image = static_cast<uint8_t*>(std::malloc(size > 0 ? size : 1));
    if (size > 0) std::memcpy(image, data, size);
    g_GameFile = SGameFile();
    g_GameHeader = SGameHeader();
    g_bNewFormatData = false;
    g_CodeChunk = SCodeChunk();
    g_CodeVariables = SCodeVariables();
    if (ReadHeaderChunks(image, static_cast<uint32_t>(size))) ProcessChunks(image, static_cast<uint32_t>(size));
    // Textures made from one image must not pile up over millions of runs.
    GR_Texture_FreeAll();
    std::free(image);
    return 0;
}
