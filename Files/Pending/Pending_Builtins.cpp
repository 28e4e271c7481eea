/*
 * Keeps names in registration order, so a name's position serves as its id.
 */
#include "Files/Pending/Pending_Builtins.h"

#include <string>
#include <vector>

namespace
{
std::vector<std::string>& Names()
{
    static std::vector<std::string> names;
    return names;
}
} // namespace

void Builtin_Register(const char* name, void*, int, int)
{
    // The name is copied into a std::string and so must not be null.
    Names().emplace_back(name);
}

bool Builtin_FindByName(const char* name, int* id)
{
    *id = -1;
    if (name == nullptr || *name == '\0') return false;
    const auto& names = Names();
    // Scanning from the front lets the earliest duplicate win: a name registered at 0 and 3 gives
    // 0.
    for (size_t i = 0; i < names.size(); ++i)
    {
        if (names[i] == name)
        {
            *id = static_cast<int>(i);
            return true;
        }
    }
    return false;
}
