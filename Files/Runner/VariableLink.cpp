#include "Files/Runner/CodeLink.h"

#include "Files/Support/Console.h"
#include "Files/Code/ErrorRaise.h"
#include "Files/Code/ErrorReport.h"
#include "Files/Runner/LoadFailure.h"
#include "Files/Variable/VariableNames.h"

#include <cstdio>
#include <cstring>

SCodeVariables g_CodeVariables;

int Code_GetInstanceVariableCount()
{
    return g_CodeVariables.instances;
}

namespace
{
constexpr int kArgumentsIndex = 10000000;
constexpr int32_t kLargestIndex = 0x0FFFFFFF - 100000;
constexpr uint32_t kLargestLocals = 0xFFFF;

bool LinkNewFormat(uint8_t* data, uint32_t size, const SGameImage& image)
{
    // The registry is sized by the head's counts, and every variable has an entry: a count beyond the entries the
    // chunk holds is damage (and would size the registry from a number the file made up).
    const uint32_t entryCapacity = (size - 12) / 20;
    if (GameImage_U32(data) > entryCapacity || GameImage_U32(data + 4) > entryCapacity) return false;
    // Every call allocates the game's largest locals count, and a code entry holds its count in 16 bits: more is
    // damage.
    if (GameImage_U32(data + 8) > kLargestLocals) return false;
    SCodeVariables& vars = g_CodeVariables;
    vars.globals = static_cast<int32_t>(GameImage_U32(data));
    vars.instances = static_cast<int32_t>(GameImage_U32(data + 4));
    if (vars.instances == 0) vars.instances = 2;
    vars.locals = static_cast<int32_t>(GameImage_U32(data + 8));
    Code_Variable_Init(vars.globals, vars.instances);
    vars.namesRegistered = true;
    TraceConsole->Output("got %d global variables\n", vars.globals);
    TraceConsole->Output("got %d instance variables\n", vars.instances);
    TraceConsole->Output("got %d local variables\n", vars.locals);
    Code_Variable_Add("arguments", -1, kArgumentsIndex);

    for (uint32_t pos = 12; size - pos >= 20; pos += 20)
    {
        const uint8_t* entry = data + pos;
        const uint32_t nameOffset = GameImage_U32(entry);
        if (nameOffset == 0) break;
        const char* name = GameImage_String(image, nameOffset);
        if (name == nullptr) return false;
        const int32_t kind = static_cast<int32_t>(GameImage_U32(entry + 4));
        const int32_t index = static_cast<int32_t>(GameImage_U32(entry + 8));
        // Ids are 100000 + the index and must fit the 28 bits a reference keeps.
        if (index != -6 && (index < 0 || index > kLargestIndex)) return false;
        int id;
        if (index == -6)
            id = std::strcmp(name, "arguments") == 0 ? Code_Variable_Add(name, -1, kArgumentsIndex)
                                                     : Code_Variable_Add(name, -6, -6);
        else
            id = Code_Variable_Add(name, kind, index);
        if (id < 0)
        {
            VM_Error("Error on load\nUnable to find variable %s\n", name);
            return false;
        }
        if (!CodeLink_WriteChain(image, GameImage_U32(entry + 16), GameImage_U32(entry + 12), id, EChainKind::Variable))
            return false;
    }
    return true;
}

bool LinkOldFormat(uint8_t* data, uint32_t size, const SGameImage& image)
{
    g_CodeVariables.globals = g_CodeVariables.instances = g_CodeVariables.locals = 0;
    for (uint32_t pos = 0; size - pos >= 12; pos += 12)
    {
        const uint8_t* entry = data + pos;
        const char* name = GameImage_String(image, GameImage_U32(entry));
        if (name == nullptr) return false;
        const int id = Code_Variable_FindOrAdd(name);
        if (id < 0)
        {
            char message[1024];
            std::snprintf(message, sizeof(message), "Error on load\nUnable to find variable %s\n", name);
            Error_Show(message, true);
            Load_EndAfterError();
            return false;
        }
        if (!CodeLink_WriteChain(image, GameImage_U32(entry + 8), GameImage_U32(entry + 4), id,
                                 EChainKind::OldVariable))
            return false;
    }
    return true;
}
} // namespace

bool Variable_LinkChunk(uint8_t* data, uint32_t size, const SGameImage& image, bool newFormat)
{
    g_CodeVariables.chunk = data;
    g_CodeVariables.words = size / 4;
    if (!newFormat) return LinkOldFormat(data, size, image);
    // A new-format chunk this short holds no entry and is ignored.
    if (size < 32) return true;
    return LinkNewFormat(data, size, image);
}
