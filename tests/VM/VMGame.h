// A small game that runs bytecode through the whole runner: the assembly's first code entry is the create event of
// object "obj_main", whose one instance (id 100001) the room holds; scripts name further entries. The harness boots
// it (a *_gltest.cpp), and the code leaves its answers in the instance's variables.
#pragma once

#include "Files/Base/ObjectBase.h"
#include "Files/Instance/Instance.h"
#include "gamedata/Assembler.h"
#include "gamedata/ScriptWriter.h"
#include "support/SmallGame.h"

#include <optional>
#include <string>
#include <vector>

constexpr int32_t VM_GAME_INSTANCE = 100001;

// Empty, with the assembler's message in *error, when the code does not assemble.
inline std::vector<uint8_t> VMGame_Build(const std::string& code, const std::vector<std::optional<SGDScript>>& scripts,
                                         std::string* error, uint32_t headerFlags = 0)
{
    CGameDataWriter writer;
    SGDHeader header = Test_SmallHeader();
    header.version = 15;
    header.flags |= headerFlags;
    GD_WriteHeader(writer, header);
    SGDAssembly assembly;
    if (!GD_Assemble(writer, code, &assembly, error)) return {};
    GD_WriteAssembly(writer, assembly);
    GD_WriteObjt(writer, {Test_Object("obj_main", {{0, 0, 0}})}, header.version);
    if (!scripts.empty()) GD_WriteScripts(writer, scripts);
    GD_WriteRoom(writer, {Test_LoneInstanceRoom("rm_main")});
    return writer.Build();
}

// A variable of the game's instance, or null when the instance or the variable is missing.
inline const RValue* VMGame_Member(const char* name)
{
    CInstance* instance = Instance_Find(VM_GAME_INSTANCE);
    return instance != nullptr ? instance->FindVar(name) : nullptr;
}
