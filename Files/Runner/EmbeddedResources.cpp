/*
 * Looks up entries of a resource table in place, once EmbeddedResources_Init has set it; without a
 * table or with an index out of range, the size is 0 and the data null.
 */
#include "Files/Runner/EmbeddedResources.h"

namespace
{

const unsigned char* g_Table = nullptr;

int32_t ReadInt32(const unsigned char* p)
{
    uint32_t value = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    return static_cast<int32_t>(value);
}

bool IsEntry(int32_t n)
{
    return g_Table != nullptr && n >= 0 && n < ReadInt32(g_Table);
}

} // namespace

void EmbeddedResources_Init(const void* table)
{
    g_Table = static_cast<const unsigned char*>(table);
}

int32_t EmbeddedResources_GetSize(int32_t n)
{
    return IsEntry(n) ? ReadInt32(g_Table + 4 + 8 * n) : 0;
}

const void* EmbeddedResources_GetData(int32_t n)
{
    // For entry 17 the offset word is at 8 + 8 * 17 = 144.
    return IsEntry(n) ? g_Table + ReadInt32(g_Table + 8 + 8 * n) : nullptr;
}

const void* Runner_GetSplashData(int32_t* size)
{
    *size = EmbeddedResources_GetSize(EMBEDDED_SPLASH_ENTRY);
    return EmbeddedResources_GetData(EMBEDDED_SPLASH_ENTRY);
}
