#pragma once
// The header of named resource numbers the game's code uses in place of bare indices: one namespace per resource kind
// (Spr, Bg, Font, Snd, Shader, TimeLine, Obj, Room, Script), one constant per entry, named as the manifest or the
// compiled-code table names the entry. A reordered or renamed entry then changes or breaks the build of the code
// that names it instead of pointing it at another resource.
#include "gamedata/GameManifest.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// A script of the compiled-code table: its index and its name (the unit name without its "ovl_Script_" prefix).
struct SGDScriptName
{
    int32_t index = 0;
    std::string name;
};

// The C++ identifier of a resource name: characters other than letters, digits and '_' become '_', a leading digit
// gets a '_' before it and a C++ keyword a '_' after it.
std::string GD_ResourceIdentifier(const std::string& name);

// The header text. False with messages in errors when two entries of one kind come out as the same identifier.
bool GD_WriteResourceIds(const SGDManifest& manifest, const std::vector<SGDScriptName>& scripts, std::string& out,
                         std::vector<std::string>& errors);
