/*
 * Builds code objects and keeps them on a doubly linked list. The constructor takes its code from
 * the compiled table when there is one and otherwise decodes the entry in the code chunk; an index
 * outside either leaves an object with nothing to run. It then copies the loaded fields into
 * m_vmCode, so loading has to come first. The destructor unlinks the object and deletes its
 * buffers.
 */
#include "Files/Code/Code.h"

#include "Files/Runner/CodeLink.h"
#include "Files/Runner/CompiledGameInfo.h"
#include "Files/Runner/GameFile.h"
#include "Files/Runner/HeaderChunk.h"

CCode* g_pFirstCode = nullptr;
int g_TotalCodeBlocks = 0;

namespace
{
const char kEmptyText[] = "";

// Reads code chunk entry #index (already checked against the image by the loader) into the code object.
void LoadBytecode(CCode* code, int index)
{
    const SGameImage& image = g_GameFile.view;
    const uint32_t entryOffset = GameImage_U32(g_CodeChunk.entries + 4 * index);
    const uint8_t* entry = image.base + entryOffset;
    code->m_pName = GameImage_String(image, GameImage_U32(entry));
    const int32_t length = static_cast<int32_t>(GameImage_U32(entry + 4));
    if (g_GameHeader.newCodeFormat)
    {
        const uint16_t locals = static_cast<uint16_t>(entry[8] | entry[9] << 8);
        const uint16_t argWord = static_cast<uint16_t>(entry[10] | entry[11] << 8);
        const int32_t distance = static_cast<int32_t>(GameImage_U32(entry + 12));
        // The distance is signed and counts from its own field at entry + 12, so the bytecode may
        // lie before or after the entry: an entry at 1000 with distance -200 has its code at 812.
        uint8_t* bytecode = image.base + entryOffset + 12 + distance;
        code->m_pVMInstructions = new VMBuffer(bytecode, length, locals, argWord);
        code->m_locals = locals;
        code->m_entryOffset = GameImage_U32(entry + 16);
        // One word carries both values, the low 13 bits for m_args and the top 3 for m_flags:
        // 0x6002 gives 2 and 3.
        code->m_args = argWord & 0x1FFFu;
        code->m_flags = argWord >> 13;
    }
    else
    {
        // In the older format the bytecode follows the 8-byte entry head directly, and m_locals,
        // m_args and m_flags stay 0.
        code->m_pVMInstructions = new VMBuffer(image.base + entryOffset + 8, length, 0, 0);
    }
}
} // namespace

CCode::CCode(int index, int kind)
{
    m_index = index;
    SCompiledGameInfo* compiled = g_GameFile.compiled;
    if (compiled != nullptr && compiled->codes != nullptr)
    {
        if (index >= 0 && static_cast<uint32_t>(index) < compiled->codeCount)
        {
            m_pCompiledEntry = &compiled->codes[index];
            m_pName = m_pCompiledEntry->name;
        }
        m_pText = m_pSource = kEmptyText;
    }
    else if (index < 0 || index >= g_CodeChunk.count || g_CodeChunk.entries == nullptr)
    {
        m_pText = m_pSource = kEmptyText;
    }
    else
    {
        LoadBytecode(this, index);
        m_pText = m_pSource = kEmptyText;
    }
    m_vmCode.buffer = m_pVMInstructions;
    m_vmCode.name = m_pName != nullptr ? m_pName : "";
    m_vmCode.lines = nullptr;
    m_vmCode.source = m_pSource;
    m_vmCode.entryOffset = static_cast<int32_t>(m_entryOffset);
    m_vmCode.localCount = g_CodeVariables.locals;
    m_vmCode.codeFlags = static_cast<uint32_t>(m_flags);
    m_marker = 1;
    // Stored one higher than passed: kind 0 becomes 1, kind 2 becomes CODE_KIND_CONSTANT.
    m_kind = kind + 1;
    m_value.v64 = 0;
    m_value.flags = 0;
    m_value.kind = KIND_REAL;
    if (index >= 0)
    {
        m_pNext = g_pFirstCode;
        if (g_pFirstCode != nullptr) g_pFirstCode->m_pPrev = this;
        g_pFirstCode = this;
        ++g_TotalCodeBlocks;
    }
}

CCode::~CCode()
{
    // An object built with a negative index has no newer neighbour and is not the head, so it must
    // not lower the count.
    if (!m_unlisted && (m_pPrev != nullptr || g_pFirstCode == this))
    {
        (m_pPrev != nullptr ? m_pPrev->m_pNext : g_pFirstCode) = m_pNext;
        if (m_pNext != nullptr) m_pNext->m_pPrev = m_pPrev;
        --g_TotalCodeBlocks;
    }
    delete m_pVMInstructions;
    delete m_pVMDebugInfo;
    RValue_Release(&m_value);
}
