/*
 * Loads a script's name and code reference from the game image and binds it to runnable code.
 * LoadFromChunk comes first, since Prepare relies on the code index it stores; Prepare then
 * prefers the compiled program's table over a bytecode object. Without either, the script keeps
 * only its source text.
 */
#include "Files/Script/Script.h"

#include "Files/Base/Scramble.h"
#include "Files/Base/Stream.h"
#include "Files/Base/StringValue.h"
#include "Files/Code/Code.h"
#include "Files/Runner/CodeLink.h"
#include "Files/Runner/CompiledGameInfo.h"
#include "Files/Runner/GameFile.h"
#include "Files/Support/MemoryManager.h"

#include <cstring>

CScript::~CScript()
{
    delete m_pStream;
    delete m_pCode;
    if (m_holdsText) TK_FREE(m_pText);
    TK_FREE(const_cast<char*>(m_pName));
}

bool CScript::LoadFromChunk(uint32_t entryOffset)
{
    const SGameImage& image = g_GameFile.view;
    uint32_t nameOffset = 0;
    uint32_t code = 0;
    // Both words are read before any member changes, so a failed read leaves the script as it was.
    if (!GameImage_ReadU32(image, entryOffset, &nameOffset) ||
        !GameImage_ReadU32(image, uint64_t(entryOffset) + 4, &code))
        return false;
    TK_FREE(const_cast<char*>(m_pName));
    m_pName = String_Dup(GameImage_String(image, nameOffset));
    if (g_GameFile.compiled != nullptr || g_CodeChunk.present)
    {
        m_codeIndex = static_cast<int32_t>(code);
    }
    else
    {
        m_pText = String_Dup(GameImage_String(image, code));
        m_holdsText = true;
    }
    return true;
}

bool CScript::Prepare()
{
    SCompiledGameInfo* compiled = g_GameFile.compiled;
    if (compiled != nullptr && compiled->codes != nullptr)
    {
        // An index outside the table still counts as success but sets no compiled entry.
        if (m_codeIndex >= 0 && m_codeIndex < compiled->codeCount) m_pCompiledEntry = &compiled->codes[m_codeIndex];
        return true;
    }
    if (!g_CodeChunk.present) return false;
    delete m_pCode;
    m_pCode = new CCode(static_cast<int>(m_codeIndex), 0);
    return true;
}

// The result is a new string the caller must free, even when it is empty.
char* Script_GetText(CScript* script)
{
    if (script != nullptr && script->m_holdsText) return String_Dup(script->m_pText != nullptr ? script->m_pText : "");
    if (script != nullptr && script->m_pStream != nullptr)
    {
        // The stored text is scrambled: work on a copy of its bytes.
        CStream copy(0);
        copy.Write(script->m_pStream->GetMemory(), script->m_pStream->GetSize());
        Scramble_Decode(&copy, SCRAMBLE_SCRIPT_SEED, 0, 0);
        // Writing left the position at the end; ReadString has to start from the first byte.
        copy.SetPosition(0);
        char* text = copy.ReadString();
        return text != nullptr ? text : String_Dup("");
    }
    return String_Dup("");
}
