// tk_build_game: makes the game's data file from the manifest, the generated asset folder and the compiled-code
// table.
//   tk_build_game <manifest> <asset folder> <output file>    builds game.ios
//   tk_build_game --check <manifest> <asset folder>          only checks
// Exits 1 with one message a line ("file:line: ...") when the inputs are inconsistent; no output file is left then.
#include "gamedata/GameBuilder.h"
#include "gamedata/GameDataWriter.h"

#include "Files/Runner/CoreHooksInstall.h"
#include "Mac_Runner/ShellInstall.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

int main(int argc, char** argv)
{
    // The builder runs the runtime's code, which may reach the core's and the shell's tables.
    Runner_InstallCoreHooks();
    MacRunner_InstallShell();
    const bool check = argc > 1 && std::strcmp(argv[1], "--check") == 0;
    const int first = check ? 2 : 1;
    if (argc != first + (check ? 2 : 3))
    {
        std::fprintf(stderr,
                     "usage: %s <manifest> <asset folder> <output file>\n"
                     "       %s --check <manifest> <asset folder>\n",
                     argv[0], argv[0]);
        return 2;
    }
    SGDBuildInput input;
    input.manifestPath = argv[first];
    input.assetDir = argv[first + 1];
    std::vector<uint8_t> image;
    std::vector<std::string> errors;
    if (!GD_BuildGame(input, image, errors))
    {
        // A refused build leaves no data file behind, not even the one of an earlier build.
        if (!check) std::filesystem::remove(argv[first + 2]);
        for (const std::string& error : errors)
            std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    if (check) return 0;
    // Written beside the target first, so that a failed write never leaves half a file under the real name.
    const std::string out = argv[first + 2];
    const std::string temporary = out + ".tmp";
    if (!GD_SaveImage(temporary, image))
    {
        std::fprintf(stderr, "%s: cannot write the data file\n", out.c_str());
        std::filesystem::remove(temporary);
        return 1;
    }
    std::error_code ec;
    std::filesystem::rename(temporary, out, ec);
    if (ec)
    {
        std::fprintf(stderr, "%s: %s\n", out.c_str(), ec.message().c_str());
        std::filesystem::remove(temporary);
        return 1;
    }
    return 0;
}
