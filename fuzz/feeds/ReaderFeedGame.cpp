// Readers that work in a running game: images and fonts loaded at run time, saved games, the debugger's packets, and
// the development-host download's archive expander.
#include "fuzz/feeds/ReaderFeed.h"

#include "Files/Buffer/IBuffer.h"
#include "Files/Debug/Debug_Protocol.h"
#include "Files/Debug/Debug_State.h"
#include "Files/Runner/CommandLine.h"
#include "Files/Runner/Paths.h"
#include "MacCompat/MCWindow.h"
#include "Mac_Runner/Mac_RunnerAppDelegate.h"
#include "Mac_Runner/TKGLView.h"

#include <cstring>
#include <filesystem>
#include <memory>

namespace
{
struct SInput
{
    const uint8_t* data;
    size_t size;
};

void AddImage(void* context)
{
    const SInput& input = *static_cast<SInput*>(context);
    if (!ReaderFeed_WriteSaveFile("fuzz.img", input.data, input.size)) return;
    // A strip of one to three frames, by the input's length.
    const double frames = 1 + double(input.size % 3);
    const double sprite = ReaderFeed_Call("sprite_add", {"fuzz.img", frames, 0.0, 0.0, 0.0, 0.0});
    if (sprite < 0) return;
    ReaderFeed_Call("sprite_get_width", {sprite});
    ReaderFeed_Call("sprite_get_number", {sprite});
    ReaderFeed_Call("sprite_collision_mask", {sprite, 1.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0});
    ReaderFeed_Call("sprite_delete", {sprite});
}

void AddFont(void* context)
{
    const SInput& input = *static_cast<SInput*>(context);
    if (!ReaderFeed_WriteSaveFile("fuzz.ttf", input.data, input.size)) return;
    const double font = ReaderFeed_Call("font_add", {"fuzz.ttf", 12.0, 0.0, 0.0, 32.0, 127.0});
    if (font < 0) return;
    ReaderFeed_Call("draw_set_font", {font});
    ReaderFeed_Call("string_width", {"Fuzz {}|~"});
    ReaderFeed_Call("string_height_ext", {"Line one#line two", -1.0, 40.0});
    ReaderFeed_Call("draw_text", {4.0, 4.0, "Ag"});
    ReaderFeed_Call("draw_set_font", {-1.0});
    ReaderFeed_Call("font_delete", {font});
}

void LoadGame(void* context)
{
    const SInput& input = *static_cast<SInput*>(context);
    // The load happens at the start of the run's frame.
    if (ReaderFeed_WriteSaveFile("fuzz.sav", input.data, input.size)) ReaderFeed_Call("game_load", {"fuzz.sav"});
}

class CNoConnection final : public IDebugConnection
{
public:
    bool Send(const uint8_t*, int) override { return true; }
};

void ProcessPackets(void* context)
{
    const SInput& input = *static_cast<SInput*>(context);
    // Something of every kind the debugger can look at, taken away again after the packets: what an input leaves
    // behind would make libFuzzer look for leaks after every input, which costs most of a run.
    const double list = ReaderFeed_Call("ds_list_create", {});
    ReaderFeed_Call("ds_list_add", {list, 1.0});
    const double map = ReaderFeed_Call("ds_map_create", {});
    ReaderFeed_Call("ds_map_add", {map, "k", "v"});
    const double grid = ReaderFeed_Call("ds_grid_create", {2.0, 2.0});
    const double stack = ReaderFeed_Call("ds_stack_create", {});
    const double queue = ReaderFeed_Call("ds_queue_create", {});
    const double priority = ReaderFeed_Call("ds_priority_create", {});
    const double buffer = ReaderFeed_Call("buffer_create", {64.0, 1.0, 1.0});

    CNoConnection connection;
    Buffer_Standard reply(1024, BUFFER_GROW, 1);
    Debug_SetConnected(true);
    // The input is the stream of packets: each one's total size says where the next one begins.
    size_t at = 0;
    while (at < input.size)
    {
        const uint8_t* packet = input.data + at;
        const size_t left = input.size - at;
        uint32_t total = 0;
        if (left >= 12) std::memcpy(&total, packet + 8, 4);
        ProcessDebugPacket(&connection, &reply, packet, static_cast<int>(left));
        if (total < static_cast<uint32_t>(DEBUG_HEADER_BYTES) || total > left) break;
        at += total;
    }
    // A disconnect resumes the game and clears breakpoints and stepping.
    Debug_SetConnected(false);
    g_DebugRun.quitRequested = false;
    ReaderFeed_Call("ds_list_destroy", {list});
    ReaderFeed_Call("ds_map_destroy", {map});
    ReaderFeed_Call("ds_grid_destroy", {grid});
    ReaderFeed_Call("ds_stack_destroy", {stack});
    ReaderFeed_Call("ds_queue_destroy", {queue});
    ReaderFeed_Call("ds_priority_destroy", {priority});
    ReaderFeed_Call("buffer_delete", {buffer});
}

bool InGame(void (*during)(void*), const uint8_t* data, size_t size)
{
    SInput input{data, size};
    ReaderFeed_InGame(during, &input);
    return true;
}
} // namespace

bool ReaderFeed_Image(const uint8_t* data, size_t size)
{
    return InGame(AddImage, data, size);
}

bool ReaderFeed_Font(const uint8_t* data, size_t size)
{
    return InGame(AddFont, data, size);
}

bool ReaderFeed_SavedGame(const uint8_t* data, size_t size)
{
    return InGame(LoadGame, data, size);
}

bool ReaderFeed_DebugPackets(const uint8_t* data, size_t size)
{
    return InGame(ProcessPackets, data, size);
}

bool ReaderFeed_Download(const uint8_t* data, size_t size)
{
    ReaderFeed_Setup();
    // The application's window and view live as long as the process.
    static std::unique_ptr<MCWindow> window = MCWindow::Create(64, 48, "download", true);
    static TKGLView* view = window != nullptr ? new TKGLView(*window) : nullptr;
    if (view == nullptr) return true;
    const std::string gamePath = g_pszGamePath != nullptr ? g_pszGamePath : "";
    const std::string archive = ReaderFeed_Root() + "/download.zip";
    {
        FILE* file = std::fopen(archive.c_str(), "wb");
        if (file == nullptr) return true;
        std::fwrite(data, 1, size, file);
        std::fclose(file);
    }
    {
        // A zip given with -game is expanded as a downloaded one is.
        Mac_RunnerAppDelegate app(*window, *view);
        app.expandGivenArchive = true;
        Runner_SetStringOption(&g_pszGamePath, archive.c_str());
        app.expandArchive();
    }
    Runner_SetStringOption(&g_pszGamePath, gamePath.c_str());
    Runner_ForgetWorkingDirectory();
    std::error_code ignored;
    std::filesystem::remove_all(std::string(GetSaveDirectory()) + "game", ignored);
    return true;
}
