/*
 * Keeps a table of named script values and turns names into values at run time. Names and values
 * sit in two parallel arrays that share one index, one count and one capacity, so they have to
 * grow and be emptied together. Init and Prepare fill the table, and their additions end in
 * Code_Constant_Add. Resolve asks the resource finders first and the table second, while Find
 * looks only in the table.
 */
#include "Files/Code/Constants.h"

#include "Files/Background/BackgroundTable.h"
#include "Files/Base/OwnerStack.h"
#include "Files/Base/StringValue.h"
#include "Files/Font/FontTable.h"
#include "Files/Option/Options.h"
#include "Files/Code/Event.h"
#include "Files/Code/EventNames.h"
#include "Files/Code/StackTrace.h"
#include "Files/Script/Script.h"
#include "Files/Graphics/Shader.h"
#include "Files/Instance/Instance.h"
#include "Files/Object/ObjectAccess.h"
#include "Files/Object/ObjectEventLists.h"
#include "Files/Object/ObjectTable.h"
#include "Files/Path/PathTable.h"
#include "Files/Function/Function_Tamrik.h"
#include "Files/Shell/Shell.h"
#include "Files/Room/RoomTable.h"
#include "Files/Sound/Audio_Main.h"
#include "Files/Sound/Sound_Main.h"
#include "Files/TimeLine/TimeLineTable.h"
#include "Files/Sprite/SpriteTable.h"
#include "Files/Support/MemoryManager.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <strings.h>

int g_ConstantCount = 0;
char** g_ConstantNames = nullptr;
RValue* g_ConstantValues = nullptr;

namespace
{
constexpr int kNameCapacity = 1024;
// Slots allocated in both arrays: they grow by doubling, since start-up adds a few thousand constants one by one.
int s_ConstantCapacity = 0;

bool IsAsciiLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Index of the resource of that name, in the order the resolution tries them; -1 when none has it.
int FindResource(const char* name)
{
    using TFind = int (*)(const char*);
    // The first finder that reports 0 or more wins, so this order decides between resources that
    // share a name. Index 0 is a valid hit.
    static const TFind kFinders[] = {Sprite_Find,     Sound_Find, Object_Find, Audio_FindSound,
                                     Background_Find, Path_Find,  Font_Find,   TimeLine_Find,
                                     Script_Find,     Room_Find,  Shader_Find};
    for (TFind find : kFinders)
    {
        const int index = find(name);
        if (index >= 0) return index;
    }
    return -1;
}
} // namespace

// value must not point into g_ConstantValues, because growing may move that array before the value
// is read.
void Code_Constant_Add(const char* name, const RValue* value)
{
    const int slot = g_ConstantCount;
    if (slot >= s_ConstantCapacity)
    {
        // Capacity runs 256, 512, 1024 and so on: with 256 entries stored, slot 256 reaches the
        // limit and both arrays grow to 512 slots before the write.
        s_ConstantCapacity = s_ConstantCapacity == 0 ? 256 : s_ConstantCapacity * 2;
        TK_RESIZE(g_ConstantNames, sizeof(char*) * size_t(s_ConstantCapacity));
        TK_RESIZE(g_ConstantValues, sizeof(RValue) * size_t(s_ConstantCapacity));
    }
    g_ConstantNames[slot] = String_Dup(name);
    // The new slot is raw memory, so it needs a constructed RValue before the assignment below can
    // treat it as a target.
    new (&g_ConstantValues[slot]) RValue();
    g_ConstantValues[slot].kind = KIND_UNDEFINED;
    VM_PushOwner(nullptr);
    g_ConstantValues[slot] = *value;
    VM_PopOwner();
    g_ConstantCount = slot + 1;
}

void Code_Constant_AddReal(const char* name, double value)
{
    RValue v;
    v.val = value;
    v.kind = KIND_REAL;
    Code_Constant_Add(name, &v);
}

void Code_Constant_AddString(const char* name, const char* text)
{
    RValue v;
    v.kind = KIND_UNDEFINED;
    RValue_CreateString(&v, text);
    Code_Constant_Add(name, &v);
    RValue_Release(&v);
}

bool Code_Constant_IsValidName(const char* name)
{
    // An empty name fails here on its terminator, so the loop can start at name + 1 without
    // passing the end.
    if (name == nullptr || !(IsAsciiLetter(name[0]) || name[0] == '_')) return false;
    for (const char* p = name + 1; *p != '\0'; ++p)
        if (!(IsAsciiLetter(*p) || (*p >= '0' && *p <= '9') || *p == '_')) return false;
    return true;
}

bool Code_Constant_Declare(const char* name)
{
    const char* begin = name != nullptr ? name : "";
    // Without the cast, bytes of 128 and up could read as negative and be trimmed as blanks.
    while (*begin != '\0' && static_cast<unsigned char>(*begin) <= ' ')
        ++begin;
    size_t length = std::strlen(begin);
    while (length > 0 && static_cast<unsigned char>(begin[length - 1]) <= ' ')
        --length;
    char trimmed[kNameCapacity];
    const bool fits = length < sizeof(trimmed);
    if (fits)
    {
        std::memcpy(trimmed, begin, length);
        trimmed[length] = '\0';
    }
    // fits is tested first because trimmed is filled only when the name fits.
    if (!fits || length == 0 || !Code_Constant_IsValidName(trimmed))
    {
        char message[kNameCapacity + 64];
        std::snprintf(message, sizeof(message), "Constant name %s  is not valid.", fits ? trimmed : begin);
        Shell().ShowMessageM(message);
        return false;
    }
    Code_Constant_AddReal(trimmed, 0.0);
    return true;
}

bool Code_Constant_Prepare()
{
    for (int i = 0; i < g_OptionConstantCount; ++i)
        if (!Code_Constant_Declare(g_OptionConstantNames[i])) return false;
    return true;
}

bool Code_Constant_Resolve(const char* name, RValue* out)
{
    RValue_Release(out);
    out->val = -1.0;
    out->kind = KIND_REAL;
    const int index = FindResource(name);
    // A resource hides a constant of the same name: an object called c_red with index 4 gives 4,
    // not 255.
    if (index >= 0)
    {
        out->val = index;
        return true;
    }
    for (int i = g_ConstantCount - 1; i >= 0; --i)
    {
        if (std::strcmp(g_ConstantNames[i], name) != 0) continue;
        VM_PushOwner(nullptr);
        *out = g_ConstantValues[i];
        VM_PopOwner();
        return true;
    }
    return false;
}

// The pointer leads into the table itself, so a later Code_Constant_Add that grows the arrays can
// leave it dangling.
RValue* Code_Constant_Find(const char* name)
{
    for (int i = g_ConstantCount - 1; i >= 0; --i)
        if (strcasecmp(g_ConstantNames[i], name) == 0) return &g_ConstantValues[i];
    return nullptr;
}

void Code_Constant_Init()
{
    Code_Constant_AddStandard();
    InitTamrikConstants();
}

void Code_Constant_Free()
{
    for (int i = 0; i < g_ConstantCount; ++i)
    {
        TK_FREE(g_ConstantNames[i]);
        RValue_Release(&g_ConstantValues[i]);
    }
    TK_FREE(g_ConstantNames);
    TK_FREE(g_ConstantValues);
    g_ConstantNames = nullptr;
    g_ConstantValues = nullptr;
    g_ConstantCount = 0;
    // With the capacity back at 0, the next Code_Constant_Add allocates again instead of writing
    // through the null arrays.
    s_ConstantCapacity = 0;
}
