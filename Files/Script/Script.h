// Scripts: the game's named functions. The script chunk lists them by name with their code index; each becomes a
// CScript of the global script table, prepared into a compiled entry or a bytecode code object.
#pragma once

#include <cstdint>

class CCode;
class CInstance;
class CStream;
class TKObjectBase;
struct RValue;
struct SCodeEntry;

class CScript
{
public:
    CScript() = default;
    virtual ~CScript();
    CScript(const CScript&) = delete;
    CScript& operator=(const CScript&) = delete;

    // Sets the name and the code index (or a private copy of the source text when the game has no code) from an
    // entry at a file offset of the game image; false when the entry does not fit the image.
    bool LoadFromChunk(uint32_t entryOffset);
    // Gives the script its compiled entry or its code object; false without a code chunk and without compiled code.
    bool Prepare();
    CCode* GetCode() const { return m_pCode; }

    CStream* m_pStream = nullptr;
    CCode* m_pCode = nullptr;
    SCodeEntry* m_pCompiledEntry = nullptr;
    union
    {
        int64_t m_codeIndex;
        char* m_pText;
    };
    const char* m_pName = nullptr;
    int32_t m_secondIndex = 0;
    bool m_holdsText = false;
};

// The argument list of a script call: only its values are used.
struct SScriptArgs
{
    int32_t count;
    RValue* values;
};

bool Script_Load(uint8_t* data, uint32_t size, uint8_t* base);
bool Script_Prepare();
bool Script_Execute(int index, CInstance* self, CInstance* other, int argc, RValue* result, SScriptArgs* args);
// Compiled code's call of script number index: the result becomes real 0, then the script's compiled function runs
// when it has one (self, other, result, argc, args). Bytecode scripts are not run from here.
RValue& Script_CallByIndex(CInstance* self, CInstance* other, RValue& result, int argc, int index, RValue** args);
// The index of the last present script with that name, or -1.
int Script_Find(const char* name);
CScript* Script_FindByCodeIndex(int codeIndex);
// The script that owns the code of a function declared inside the named script, or null.
CScript* Script_FindOwner(const char* name);
// The owner's name for a code name of the form "ovl_Script_<name>" or a script name, or null.
const char* Script_FindOwnerName(const char* codeName);
bool Script_Exists(int index);
CScript* Script_Data(int index);
const char* Script_GetName(int index);
int Script_GetCount();
// A new tracked copy of the script's source text ("" when it holds none); free it with MemoryManager::Free.
char* Script_GetText(CScript* script);
void Script_Free();
void Script_Clear();
// A plain script object with room for n variables, the locals of a call made by the runtime or the debugger.
TKObjectBase* VM_CreateLocals(int n);
