#include "Files/Platform/TFont.h"

#include "Files/Base/StringValue.h"
#include "Files/Support/MemoryManager.h"

TFont::~TFont()
{
    TK_FREE(m_name);
}

void TFont::SetName(const char* name)
{
    // The copy is made first: the new name may be the old one's text.
    char* copy = String_Dup(name);
    TK_FREE(m_name);
    m_name = copy;
}

void TFont::Assign(const ITKFont* other)
{
    if (other == nullptr || other == this) return;
    m_handle = other->GetHandle();
    SetName(other->GetName());
    m_size = other->GetSize();
    m_style = other->GetStyle();
    m_data = other->GetData();
}
