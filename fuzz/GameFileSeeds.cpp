// Writes valid game images (new and old formats, every chunk the loader reads) as seeds for the loader's
// fuzz target: tk_fuzz_gamefile_seeds <folder>. Some writers run the runtime's code (the skeleton writer's scrambler),
// so the program installs the runtime's and the shell's tables first, as every program that links the runtime does.
#include "gamedata/CodeWriter.h"
#include "gamedata/FuncWriter.h"
#include "gamedata/GlobWriter.h"
#include "gamedata/HeaderWriter.h"
#include "gamedata/TexturePageWriter.h"
#include "gamedata/VariWriter.h"
#include "support/LoaderSeeds.h"

#include "Files/Runner/CoreHooksInstall.h"
#include "Mac_Runner/ShellInstall.h"

#include <cstdio>
#include <string>

namespace
{
std::vector<uint8_t> MakeSeed(uint8_t version, int32_t major, bool headerLast)
{
    const bool newFormat = version > 14;
    CGameDataWriter writer;
    SGDHeader header;
    header.version = version;
    header.majorVersion = major;
    header.roomOrder = {0, 1};
    if (!headerLast) GD_WriteHeader(writer, header);
    std::vector<SGDCode> codes(2);
    codes[0].name = "ovl_Script_a";
    codes[0].code.CallFunc(0xD9020000, "instance_create");
    codes[0].code.RefVar(0xC0050000, "x", 0xA0000000);
    codes[0].code.Op(0x9E000000);
    codes[1].name = "ovl_Script_b";
    codes[1].code.RefVar(0xC0050000, "x", 0xA0000000);
    codes[1].code.RefVar(0xC0050000, "arguments");
    codes[1].code.CallFunc(0xD9020000, "draw_text");
    codes[1].code.Op(0x93000000);
    const SGDCodeRefs refs = GD_WriteCode(writer, codes, newFormat);
    GD_WriteFunc(writer, GD_FuncEntries(refs), newFormat, {{"ovl_Script_a", {{0, "i"}, {1, "j"}}}});
    GD_WriteVari(writer, {1, 0, 2}, {GD_VariEntry(refs, "x", -1, 0), GD_VariEntry(refs, "arguments", -1, -6)},
                 newFormat);
    GD_WriteGlob(writer, {0, 1});
    GD_WriteTpag(writer, {SGDPageEntry{.w = 16, .h = 16, .tex = 0}});
    GD_WriteTxtr(writer, {SGDTexturePage{1, 7, {0x89, 'P', 'N', 'G'}}}, major > 1);
    writer.AddStringChunk();
    if (headerLast) GD_WriteHeader(writer, header);
    return writer.Build();
}
} // namespace

int main(int argc, char** argv)
{
    Runner_InstallCoreHooks();
    MacRunner_InstallShell();
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    int n = 0;
    for (uint8_t version : {7, 11, 13, 14, 15})
        for (int32_t major : {1, 2})
            for (bool headerLast : {false, true})
            {
                const std::string path = std::string(argv[1]) + "/seed" + std::to_string(n++) + ".ios";
                if (!GD_SaveImage(path, MakeSeed(version, major, headerLast))) return 1;
            }
    for (const auto& [name, image] : LoaderSeeds_All())
        if (!GD_SaveImage(std::string(argv[1]) + "/" + name + ".ios", image)) return 1;
    return 0;
}
