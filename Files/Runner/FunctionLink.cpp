/*
 * Links a game's function references to the runtime's builtins. Each 12-byte entry names a
 * function; its id is looked up and written along the entry's chain of uses in the image. The
 * newer format puts a count before the entries and a code-locals table after them, which is
 * checked in full before the variable code loads it.
 */
#include "Files/Runner/CodeLink.h"

#include "Files/Code/Builtins.h"
#include "Files/Code/ErrorReport.h"
#include "Files/Runner/LoadFailure.h"
#include "Files/Variable/VariableNames.h"

#include <cstdio>

namespace
{
// The code-locals table {count; count records {n, code name, n {local index, local name}}} must lie inside the chunk
// and name texts inside the image.
bool LocalsTableFits(const uint8_t* table, uint64_t available, const SGameImage& image)
{
    if (available < 4) return false;
    const uint32_t codes = GameImage_U32(table);
    uint64_t pos = 4;
    for (uint32_t c = 0; c < codes; ++c)
    {
        // pos never exceeds available, so the unsigned subtraction cannot wrap.
        if (available - pos < 8) return false;
        const uint32_t locals = GameImage_U32(table + pos);
        if (GameImage_String(image, GameImage_U32(table + pos + 4)) == nullptr) return false;
        pos += 8;
        // Dividing the space left, instead of multiplying the count, keeps a huge count from
        // overflowing.
        if (locals > (available - pos) / 8) return false;
        for (uint32_t l = 0; l < locals; ++l, pos += 8)
            if (GameImage_String(image, GameImage_U32(table + pos + 4)) == nullptr) return false;
    }
    return true;
}
} // namespace

bool Function_LinkChunk(uint8_t* data, uint32_t size, const SGameImage& image, bool newFormat)
{
    uint32_t count;
    const uint8_t* entries;
    if (newFormat)
    {
        // With size 44, at most (44 - 4) / 12 = 3 entries fit, and the locals table then starts at
        // byte 40.
        if (size < 4 || GameImage_U32(data) > (size - 4) / 12) return false;
        count = GameImage_U32(data);
        entries = data + 4;
    }
    else
    {
        count = size / 12;
        entries = data;
    }
    for (uint32_t i = 0; i < count; ++i)
    {
        const uint8_t* entry = entries + 12 * i;
        const char* name = GameImage_String(image, GameImage_U32(entry));
        if (name == nullptr) return false;
        int id = -1;
        Builtin_FindByName(name, &id);
        // An unknown function ends the load, since its uses would have no id to call.
        if (id < 0)
        {
            char message[1024];
            std::snprintf(message, sizeof(message), "Error on load\nUnable to find function %s\n", name);
            Error_Show(message, true);
            Load_EndAfterError();
            return false;
        }
        if (!CodeLink_WriteChain(image, GameImage_U32(entry + 8), GameImage_U32(entry + 4), id, EChainKind::Function))
            return false;
    }
    if (newFormat)
    {
        const uint8_t* table = entries + 12ull * count;
        if (!LocalsTableFits(table, data + size - table, image)) return false;
        Code_Variable_LoadLocals(table, image.base);
    }
    return true;
}
