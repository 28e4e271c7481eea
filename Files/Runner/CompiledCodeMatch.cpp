#include "Files/Runner/CompiledCodeMatch.h"

#include "Files/Code/Code.h"
#include "Files/Runner/CodeLink.h"
#include "Files/Runner/CompiledGameInfo.h"
#include "Files/Runner/GameFile.h"
#include "Files/Script/Script.h"

#include <cstring>

namespace
{
constexpr const char kScriptUnitPrefix[] = "ovl_Script_";

bool IsScriptUnit(const SCompiledGameInfo* info, int64_t index)
{
    const char* name = info->codes[index].name;
    return name != nullptr && std::strncmp(name, kScriptUnitPrefix, sizeof(kScriptUnitPrefix) - 1) == 0;
}

// The name the code chunk gives entry i (the pre-pass checked that every entry and its name lie in the image).
const char* EntryName(int32_t i)
{
    const uint32_t entry = GameImage_U32(g_CodeChunk.entries + 4 * static_cast<size_t>(i));
    return GameImage_String(g_GameFile.view, GameImage_U32(g_GameFile.view.base + entry));
}

// A use of code index n as a script (true) or as code run with (self, other); an index the file's code chunk does
// not have, or a unit of the other convention, is a mismatch.
bool UseFits(const SCompiledGameInfo* info, int64_t n, bool asScript, const char* what, std::string* reason)
{
    if (n < 0) return true;
    if (n >= g_CodeChunk.count)
    {
        *reason = std::string(what) + " names code " + std::to_string(n) + ", which the file's code chunk lacks";
        return false;
    }
    if (IsScriptUnit(info, n) == asScript) return true;
    *reason = std::string(what) + " names code " + std::to_string(n) + " (" + info->codes[n].name + "), " +
              (asScript ? "which is no script" : "which is a script");
    return false;
}
} // namespace

bool CompiledGameInfo_MatchesFile(const SCompiledGameInfo* info, std::string* reason)
{
    if (info == nullptr || info->codes == nullptr || !g_CodeChunk.present) return true;
    if (g_CodeChunk.count > 0 && static_cast<uint32_t>(g_CodeChunk.count) > info->codeCount)
    {
        *reason = "the file has " + std::to_string(g_CodeChunk.count) + " code entries, the program " +
                  std::to_string(info->codeCount) + " compiled units";
        return false;
    }
    for (int32_t i = 0; i < g_CodeChunk.count; ++i)
    {
        const char* unit = info->codes[i].name != nullptr ? info->codes[i].name : "";
        const char* entry = EntryName(i);
        if (entry != nullptr && std::strcmp(entry, unit) == 0) continue;
        *reason = "code entry " + std::to_string(i) + " is \"" + (entry != nullptr ? entry : "") +
                  "\", the program's unit " + std::to_string(i) + " is \"" + unit + "\"";
        return false;
    }
    for (int i = 0; i < Script_GetCount(); ++i)
        if (const CScript* script = Script_Data(i))
            if (!UseFits(info, script->m_codeIndex, true, ("script " + std::to_string(i)).c_str(), reason))
                return false;
    // Every other code of the file (object events, time-line moments, room and instance creation code) has its code
    // object by now.
    for (const CCode* code = g_pFirstCode; code != nullptr; code = code->m_pNext)
        if (!UseFits(info, code->m_index, false, "an event, a moment or creation code", reason)) return false;
    for (uint32_t i = 0; i < g_GameFile.globCount; ++i)
    {
        int32_t n = 0;
        std::memcpy(&n, g_GameFile.globEntries + 4 * static_cast<size_t>(i), 4);
        if (!UseFits(info, n, false, "global initialisation code", reason)) return false;
    }
    return true;
}
