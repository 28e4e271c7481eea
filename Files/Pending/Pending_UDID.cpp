/*
 * Hashes the machine id file into hex text and caches it in a static buffer.
 */
#include "Files/Pending/Pending_UDID.h"

#include "Files/Support/Sha1.h"

#include <cstdio>
#include <cstring>

const char* Platform_GetUDID()
{
    static char s_Udid[41] = {};
    if (s_Udid[0] != 0) return s_Udid;
    char machine[128] = {};
    if (FILE* file = std::fopen("/etc/machine-id", "rb"))
    {
        // One byte is held back for the terminator that strlen relies on below.
        size_t n = std::fread(machine, 1, sizeof(machine) - 1, file);
        machine[n] = 0;
        std::fclose(file);
    }
    SSHA1Context sha;
    SHA1Context_Reset(&sha);
    SHA1Context_Input(&sha, machine, static_cast<int32_t>(std::strlen(machine)));
    SHA1Context_Result(&sha);
    // Five words of eight digits make 40 characters; each terminator is overwritten by the next
    // word, and the last lands at index 40.
    for (int i = 0; i < 5; ++i)
        std::snprintf(s_Udid + 8 * i, 9, "%08x", sha.digest[i]);
    return s_Udid;
}
