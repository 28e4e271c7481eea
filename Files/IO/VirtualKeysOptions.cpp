// The virtual keys the game's options file declares.
#include "Files/Base/RValueConvert.h"
#include "Files/Base/StringValue.h"
#include "Files/IO/VirtualKeys.h"
#include "Files/Code/Constants.h"
#include "Files/Base/IniFile.h"
#include "Files/IO/Mac/LoadSave.h"
#include "Files/Support/MemoryManager.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

char* g_pVirtualKeyTexture = nullptr;

namespace
{

constexpr const char* kSection = "IO_VIRTUAL_BUTTONS";

// A missing entry reads as 0, and so does text that does not start with a number; "12px" reads as
// 12.
int ReadInt(IniFile* ini, const char* section, const char* key)
{
    const char* text = ini->ReadString(section, key, nullptr);
    return text != nullptr ? static_cast<int>(std::strtol(text, nullptr, 10)) : 0;
}

int ConstantValue(const char* name)
{
    RValue* value = Code_Constant_Find(name);
    return value != nullptr ? RValue_ToInt32(value) : 0;
}

// MB_ names give 0 here because ButtonOf handles them, and VK_ names are looked up as constants.
// Other text stands for the code of its first character, so "A" gives 65; empty text or a leading
// space gives 0.
int KeyOf(const char* text)
{
    if (text == nullptr || std::strncmp(text, "MB_", 3) == 0) return 0;
    if (std::strncmp(text, "VK_", 3) == 0) return ConstantValue(text);
    auto first = static_cast<unsigned char>(text[0]);
    return first == 0 || std::isspace(first) ? 0 : first;
}

int ButtonOf(const char* text)
{
    return text != nullptr && std::strncmp(text, "MB_", 3) == 0 ? ConstantValue(text) : 0;
}

} // namespace

void IO_LoadVirtualKeys(IniFile* ini)
{
    if (ini == nullptr) return;
    // The options are read before the input start-up; the table is made here when it does not exist yet.
    if (g_pVirtualKeys == nullptr) VirtualKeys_Init();
    int count = ReadInt(ini, kSection, "NUM_BUTTONS");
    // The old texture name is released, so the options may be loaded again. The keys, in contrast,
    // are added to those already in the table.
    MemoryManager::Free(g_pVirtualKeyTexture);
    g_pVirtualKeyTexture = String_Dup(ini->ReadString(kSection, "TEXTURE", nullptr));
    for (int n = 0; n < count; ++n)
    {
        SVirtualKey* slot = IO_VirtualKeyFindFree();
        // A full table ends the loading, and the remaining sections are ignored.
        if (slot == nullptr) break;
        char section[32];
        std::snprintf(section, sizeof section, "IO_BUTTON_%d", n);
        slot->x = ReadInt(ini, section, "X");
        slot->y = ReadInt(ini, section, "Y");
        slot->width = ReadInt(ini, section, "W");
        slot->height = ReadInt(ini, section, "H");
        slot->u = ReadInt(ini, section, "U");
        slot->v = ReadInt(ini, section, "V");
        // The hit test and the drawing use the far edges, not the size: X 10 and W 50 give right
        // 60.
        slot->right = slot->x + slot->width;
        slot->bottom = slot->y + slot->height;
        slot->key = KeyOf(ini->ReadString(section, "KEY", nullptr));
        slot->button = ButtonOf(ini->ReadString(section, "BUTTON", nullptr));
        // This claims the slot; without it the next search would return the same one. The shown
        // flag is not set, so IO_DrawVirtualKeys skips these keys.
        slot->flags = VIRTUAL_KEY_IN_USE;
    }
}
