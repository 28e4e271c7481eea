/*
 * Gives a new string record its own copy of the text, and on the last release frees that copy
 * before deleting the record, all under the reference-count lock.
 */
#include "Files/Base/ValueString.h"

#include "Files/Base/RValue.h"
#include "Files/Base/StringValue.h"
#include "Files/Support/MemoryManager.h"

#include <cstring>

CValueString::CValueString(const char* text)
{
    if (text == nullptr) return;
    m_Length = static_cast<int>(std::strlen(text));
    m_pText = String_Dup(text);
}

void CValueString::Release()
{
    RefCount_Lock();
    if (--m_Refs == 0)
    {
        MemoryManager::Free(m_pText);
        m_pText = nullptr;
        m_Length = 0;
        delete this;
    }
    RefCount_Unlock();
}
