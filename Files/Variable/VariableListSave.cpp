/*
 * Writes a variable list to a buffer as a count followed by name and value pairs, and rebuilds the
 * list from that form. Names are stored instead of ids, so loading asks the name registry for the
 * id each name has now. Save and Load must keep to the same order of fields.
 */
#include "Files/Variable/VariableList.h"

#include "Files/Buffer/RValueBuffer.h"
#include "Files/Base/ValueString.h"
#include "Files/Buffer/BufferValues.h"
#include "Files/Buffer/IBuffer.h"
#include "Files/Support/Console.h"
#include "Files/Support/MemoryManager.h"
#include "Files/Variable/VariableNames.h"

void CVariableList::Save(IBuffer* buffer) const
{
    Buffer_WriteS32(buffer, m_count);
    for (CVariable* bucket : m_buckets)
        for (CVariable* node = bucket; node != nullptr; node = node->m_pNext)
        {
            const char* name = nullptr;
            if (node->m_key.Kind() == KIND_STRING)
                name = node->m_key.pString != nullptr ? node->m_key.pString->m_pText : nullptr;
            else
                name = Code_Variable_GetName(nullptr, VARIABLE_KIND_INSTANCE, node->m_key.v32);
            buffer->WriteString(name);
            RValue_WriteToBuffer(&node->m_value, buffer);
        }
}

void CVariableList::Load(IBuffer* buffer)
{
    Clear();
    const int32_t n = Buffer_ReadS32(buffer);
    // A buffer that ends early stops the loop, so a count larger than the pairs present does no
    // harm to those already read.
    for (int32_t i = 0; i < n && !Buffer_AtEnd(buffer); ++i)
    {
        char* name = buffer->ReadString();
        const int id = name != nullptr ? Code_Variable_Lookup(name, VARIABLE_SCOPE_INSTANCE) : -1;
        if (id < 0)
        {
            DebugConsole->Output("WARNING: Load game failed to find variable \"%s\"\n", name != nullptr ? name : "");
            // The value is read and dropped even for an unknown name, because the next pair starts
            // right after it.
            RValue scratch;
            RValue_ReadFromBuffer(&scratch, buffer);
            RValue_Release(&scratch);
        }
        else
        {
            CVariable* node = CreateById(id);
            RValue_Release(&node->m_value);
            RValue_ReadFromBuffer(&node->m_value, buffer);
            Link(node);
        }
        MemoryManager::Free(name);
    }
}
