// tk_resource_ids: writes the header of named resource numbers (included as "game/ResourceIds.h") from the game
// manifest and the compiled-code table (built into the tool).
//   tk_resource_ids <manifest> <output header>
// The header is rewritten only when its text changes, so that an edit of the manifest that moves no number rebuilds
// nothing. Exits 1 with one message a line when the manifest is not valid or two names clash.
#include "gamedata/GameBuilder.h"
#include "gamedata/GameManifest.h"
#include "gamedata/ResourceIdWriter.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace
{
// The table's scripts by the names the game calls them (the unit name without its prefix).
std::vector<SGDScriptName> TableScripts()
{
    const std::string prefix = "ovl_Script_";
    std::vector<SGDScriptName> out;
    for (const SGDUnit& unit : GD_GameUnits())
    {
        if (unit.kind != EGDUnitKind::Script) continue;
        const std::string name = unit.name;
        out.push_back({unit.index, name.rfind(prefix, 0) == 0 ? name.substr(prefix.size()) : name});
    }
    return out;
}

bool ReadFile(const std::string& path, std::string& out)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) return false;
    std::stringstream text;
    text << file.rdbuf();
    out = text.str();
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: %s <manifest> <output header>\n", argv[0]);
        return 2;
    }
    std::string text;
    if (!ReadFile(argv[1], text))
    {
        std::fprintf(stderr, "%s: cannot read the manifest\n", argv[1]);
        return 1;
    }
    SGDManifest manifest;
    std::vector<std::string> errors;
    std::string header;
    if (!GD_ParseManifest(text, argv[1], manifest, errors) ||
        !GD_WriteResourceIds(manifest, TableScripts(), header, errors))
    {
        for (const std::string& error : errors)
            std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    const std::string out = argv[2];
    std::string old;
    if (ReadFile(out, old) && old == header) return 0;
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(out).parent_path(), ec);
    const std::string temporary = out + ".tmp";
    std::ofstream file(temporary, std::ios::binary);
    file << header;
    file.close();
    if (file) std::filesystem::rename(temporary, out, ec);
    if (!file || ec)
    {
        std::fprintf(stderr, "%s: %s\n", out.c_str(), ec ? ec.message().c_str() : "cannot write the header");
        std::filesystem::remove(temporary);
        return 1;
    }
    return 0;
}
