/*
 * Keeps the game's scripts in two parallel arrays, script objects and duplicated names, that share
 * one index and one length. Loading fills the arrays from the chunk; preparing then gives each
 * script its code, hands bytecode to the interpreter's table and runs the global code entries.
 * Searches by name go through a sorted list of indices, which has to be rebuilt after the arrays
 * change because its order depends on the names. A call by index ends either in the bytecode
 * interpreter or in a compiled function.
 */
#include "Files/Base/ObjectBase.h"
#include "Files/Base/ObjectRecycle.h"
#include "Files/Base/RValue.h"
#include "Files/Base/StringValue.h"
#include "Files/Base/ValueString.h"
#include "Files/Code/Code.h"
#include "Files/Code/CodeExecute.h"
#include "Files/Code/ErrorReport.h"
#include "Files/Code/VMFormat.h"
#include "Files/Instance/Instance.h"
#include "Files/Object/ObjectAccess.h"
#include "Files/Object/ObjectEventLists.h"
#include "Files/Object/ObjectTable.h"
#include "Files/Code/VMCall.h"
#include "Files/Code/VMFrame.h"
#include "Files/Runner/CompiledGameInfo.h"
#include "Files/Runner/GameFile.h"
#include "Files/Runner/HeaderChunk.h"
#include "Files/Script/Script.h"
#include "Files/Support/MemoryManager.h"
#include "Files/Variable/GlobalObject.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

// Script_Execute points these at the running script's arguments and puts the former values back
// afterwards, so a nested call leaves the outer script's arguments in place.
RValue* CurrentArgs = nullptr;
int CurrentArgCount = 0;

namespace
{
// Both arrays have g_ScriptCount slots and own what they point to. A chunk offset of 0 leaves null
// in both, so the numbers of the scripts after it do not shift.
CScript** g_pScripts = nullptr;
char** g_pScriptNames = nullptr;
int g_ScriptCount = 0;
// The indices of the named scripts, sorted by name and, within a name, highest index first: a lookup finds the
// newest script of a name without comparing against every name. Rebuilt whenever the table changes.
std::vector<int>& ScriptsByName()
{
    static std::vector<int> indices;
    return indices;
}

void IndexScriptNames()
{
    std::vector<int>& indices = ScriptsByName();
    indices.clear();
    for (int i = 0; i < g_ScriptCount; ++i)
        if (g_pScripts[i] != nullptr && g_pScriptNames[i] != nullptr) indices.push_back(i);
    std::sort(indices.begin(), indices.end(),
              [](int a, int b)
              {
                  // With "a" at 2 and 5 and "b" at 3 the order becomes 5, 2, 3, so a search that
                  // stops at the first "a" gets 5.
                  const int order = std::strcmp(g_pScriptNames[a], g_pScriptNames[b]);
                  return order != 0 ? order < 0 : a > b;
              });
}

void DestroyAll()
{
    // The interpreter's table goes first: Script_Prepare gave it addresses inside the scripts'
    // code objects, which must not be used once the scripts are gone.
    VM_ClearScriptCodes();
    for (int i = 0; i < g_ScriptCount; ++i)
    {
        delete g_pScripts[i];
        TK_FREE(g_pScriptNames[i]);
    }
    TK_FREE(g_pScripts);
    TK_FREE(g_pScriptNames);
    g_pScripts = nullptr;
    g_pScriptNames = nullptr;
    g_ScriptCount = 0;
    ScriptsByName().clear();
}

// Compares the addresses of the bytecode, not its content: a function declared inside a script
// shares that script's block. Code without an instruction object matches nothing, not even itself.
bool SameBytecode(CCode* a, CCode* b)
{
    return a != nullptr && b != nullptr && a->m_pVMInstructions != nullptr && b->m_pVMInstructions != nullptr &&
           a->m_pVMInstructions->m_pCode == b->m_pVMInstructions->m_pCode;
}
} // namespace

// The chunk is a 32-bit count followed by that many 32-bit offsets. Only the first count slots are
// replaced and higher ones stay, so loading can grow the table but does not shrink it.
bool Script_Load(uint8_t* data, uint32_t size, uint8_t*)
{
    if (size < 4) return false;
    uint32_t count = 0;
    std::memcpy(&count, data, 4);
    // Dividing the size avoids the overflow that 4 * count could have. A 12-byte chunk has room
    // for (12 - 4) / 4 = 2 offsets, so a count of 3 is refused.
    if (count > (size - 4) / 4) return false;
    const int grown = static_cast<int>(count) > g_ScriptCount ? static_cast<int>(count) : g_ScriptCount;
    if (grown > g_ScriptCount)
    {
        TK_RESIZE(g_pScripts, sizeof(CScript*) * grown);
        TK_RESIZE(g_pScriptNames, sizeof(char*) * grown);
        // The new slots must be null before the loop below, which deletes the old content of each
        // slot it fills, and before the index is rebuilt after a bad entry.
        for (int i = g_ScriptCount; i < grown; ++i)
        {
            g_pScripts[i] = nullptr;
            g_pScriptNames[i] = nullptr;
        }
        g_ScriptCount = grown;
    }
    for (uint32_t i = 0; i < count; ++i)
    {
        uint32_t offset = 0;
        std::memcpy(&offset, data + 4 + 4 * i, 4);
        CScript* script = nullptr;
        if (offset != 0)
        {
            script = new CScript;
            if (!script->LoadFromChunk(offset))
            {
                delete script;
                // The scripts replaced so far stay: the index follows them.
                IndexScriptNames();
                return false;
            }
        }
        // The old script goes only after the new one has loaded, so a bad entry leaves its slot as
        // it was.
        delete g_pScripts[i];
        TK_FREE(g_pScriptNames[i]);
        g_pScripts[i] = script;
        g_pScriptNames[i] = script != nullptr ? String_Dup(script->m_pName) : nullptr;
    }
    IndexScriptNames();
    return true;
}

// Works in passes: all scripts get their code before any global code runs, so that code can call a
// script of any index. The first script that fails is reported and ends the work with false.
bool Script_Prepare()
{
    for (int i = 0; i < g_ScriptCount; ++i)
    {
        CScript* script = g_pScripts[i];
        if (script == nullptr) continue;
        if (script->Prepare())
        {
            // Bytecode calls reach scripts by index through the interpreter's script table.
            if (script->m_pCode != nullptr) VM_SetScriptCode(i, &script->m_pCode->m_vmCode);
            continue;
        }
        const char* compileError = g_LastCompileError.Kind() == KIND_STRING && g_LastCompileError.pString != nullptr &&
                                           g_LastCompileError.pString->m_pText != nullptr
                                       ? g_LastCompileError.pString->m_pText
                                       : "";
        // The 64 spare bytes cover the fixed text: 29 characters up to the name, a line break and
        // the terminator make 31.
        const size_t length =
            std::strlen(script->m_pName != nullptr ? script->m_pName : "") + std::strlen(compileError) + 64;
        std::vector<char> message(length);
        std::snprintf(message.data(), length, "COMPILATION ERROR in Script: %s\n%s",
                      script->m_pName != nullptr ? script->m_pName : "", compileError);
        Error_Show(message.data(), true);
        return false;
    }
    CInstance* global = Instance_FromObject(g_pGlobalObject);
    for (uint32_t i = 0; i < g_GameFile.globCount; ++i)
    {
        int32_t codeIndex = 0;
        // Copied by bytes because the entry's address need not be aligned for a 32-bit read.
        std::memcpy(&codeIndex, g_GameFile.globEntries + 4 * i, 4);
        CCode code(codeIndex, 0);
        RValue scratch;
        scratch.kind = KIND_UNDEFINED;
        Code_Execute(global, global, &code, &scratch, false);
        RValue_Release(&scratch);
    }
    if (g_GameHeader.ecmaScript)
    {
        for (int i = 0; i < g_ScriptCount; ++i)
        {
            CScript* script = g_pScripts[i];
            // Only code that starts at offset 0 is a script's own body. Functions inside it have
            // other offsets and must not run by themselves at start-up.
            if (script == nullptr || script->m_pCode == nullptr || script->m_pCode->m_entryOffset != 0) continue;
            Script_Execute(i, global, global, 0, nullptr, nullptr);
        }
    }
    return true;
}

bool Script_Execute(int index, CInstance* self, CInstance* other, int argc, RValue* result, SScriptArgs* args)
{
    CScript* script = Script_Data(index);
    if (script == nullptr) return false;
    CCode* code = script->m_pCode;
    if (code != nullptr && (code->m_pCompiledEntry != nullptr || code->m_pVMInstructions == nullptr ||
                            code->m_pVMInstructions->m_size == 0))
        return true;
    RValue* savedArgs = CurrentArgs;
    const int savedCount = CurrentArgCount;
    RValue* values = args != nullptr ? args->values : nullptr;
    // Without values the count has to be 0, or the loops below would index a null array.
    if (values == nullptr) argc = 0;
    CurrentArgs = values;
    CurrentArgCount = argc;
    if (code != nullptr)
    {
        Code_Execute(self, other, code, result, self != nullptr);
    }
    else if (script->m_pCompiledEntry != nullptr && script->m_pCompiledEntry->function != nullptr)
    {
        // A compiled function takes an array of pointers, while the caller supplies the values in
        // one row. It also writes through a reference, so scratch stands in when the caller wants
        // no result.
        std::vector<RValue*> pointers(argc);
        for (int i = 0; i < argc; ++i)
            pointers[i] = &values[i];
        RValue scratch;
        RValue& out = result != nullptr ? *result : scratch;
        reinterpret_cast<TScriptUnitFunc>(script->m_pCompiledEntry->function)(self, other, out, argc, pointers.data());
        RValue_Release(&scratch);
    }
    // The script reads the values during the run, so they are released only now. The caller must
    // not release them again.
    for (int i = 0; i < argc; ++i)
        RValue_Release(&values[i]);
    CurrentArgs = savedArgs;
    CurrentArgCount = savedCount;
    return true;
}

RValue& Script_CallByIndex(CInstance* self, CInstance* other, RValue& result, int argc, int index, RValue** args)
{
    // The old content is released before val is overwritten, since the release needs the reference
    // stored there. The 0 is then in place for each early return.
    RValue_Release(&result);
    result.val = 0.0;
    result.kind = KIND_REAL;
    CScript* script = Script_Data(index);
    // m_holdsText is tested before m_codeIndex because the index shares a union with the text
    // pointer and means nothing while text is held.
    if (script == nullptr || script->m_holdsText || script->m_codeIndex < 0) return result;
    if (script->m_pCompiledEntry != nullptr && script->m_pCompiledEntry->function != nullptr)
        reinterpret_cast<TScriptUnitFunc>(script->m_pCompiledEntry->function)(self, other, result, argc, args);
    return result;
}

int Script_Find(const char* name)
{
    if (name == nullptr) return -1;
    const std::vector<int>& indices = ScriptsByName();
    const auto found =
        std::lower_bound(indices.begin(), indices.end(), name,
                         [](int index, const char* text) { return std::strcmp(g_pScriptNames[index], text) < 0; });
    // The search stops at the first name not less than the wanted one, which may be a different
    // name or the end, so equality is checked again.
    return found != indices.end() && std::strcmp(g_pScriptNames[*found], name) == 0 ? *found : -1;
}

CScript* Script_FindByCodeIndex(int codeIndex)
{
    for (int i = 0; i < g_ScriptCount; ++i)
        if (g_pScripts[i] != nullptr && g_pScripts[i]->m_pCode != nullptr &&
            g_pScripts[i]->m_pCode->m_index == codeIndex)
            return g_pScripts[i];
    return nullptr;
}

// The owner is the script at entry offset 0 that shares the function's bytecode. Going from the
// highest index down makes the newest such script win; a script without a code object gives null.
CScript* Script_FindOwner(const char* name)
{
    const int index = Script_Find(name);
    if (index < 0) return nullptr;
    CCode* code = g_pScripts[index]->m_pCode;
    for (int i = g_ScriptCount - 1; i >= 0; --i)
    {
        CScript* script = g_pScripts[i];
        if (script != nullptr && script->m_pCode != nullptr && script->m_pCode->m_entryOffset == 0 &&
            SameBytecode(script->m_pCode, code))
            return script;
    }
    return nullptr;
}

const char* Script_FindOwnerName(const char* codeName)
{
    if (codeName == nullptr) return nullptr;
    static const char prefix[] = "ovl_Script_";
    // The array size counts the terminator, so 11 characters are compared and skipped:
    // "ovl_Script_jump" is looked up as "jump", while a plain "jump" passes unchanged.
    if (std::strncmp(codeName, prefix, sizeof(prefix) - 1) == 0) codeName += sizeof(prefix) - 1;
    CScript* owner = Script_FindOwner(codeName);
    return owner != nullptr ? owner->m_pName : nullptr;
}

bool Script_Exists(int index)
{
    return Script_Data(index) != nullptr;
}

// Null stands both for an index out of range and for an empty slot, so callers need one test for
// the two.
CScript* Script_Data(int index)
{
    if (index < 0 || index >= g_ScriptCount) return nullptr;
    return g_pScripts[index];
}

// The result is never null. A real name belongs to the table and ends when its slot is reloaded or
// the table is freed.
const char* Script_GetName(int index)
{
    CScript* script = Script_Data(index);
    return script != nullptr && g_pScriptNames[index] != nullptr ? g_pScriptNames[index] : "<undefined>";
}

int Script_GetCount()
{
    return g_ScriptCount;
}

void Script_Free()
{
    DestroyAll();
}

void Script_Clear()
{
    DestroyAll();
}

TKObjectBase* VM_CreateLocals(int n)
{
    TKObjectBase* locals = ObjectBase_AllocateFast(n, KIND_UNSET);
    locals->m_pClassName = "Locals";
    return locals;
}
