/*
 * One process-wide registry numbers member names in order of first use. Adding looks the name up
 * first, so a known name keeps its slot, and the object argument plays no part.
 */
#include "Files/Pending/Pending_VariableSlots.h"

#include "Files/Base/HashMap.h"

#include <cstring>
#include <string>
#include <vector>

namespace
{
struct SNames
{
    CHashMap<const char*, int> slots{128};
    std::vector<std::string*> names;
    ~SNames()
    {
        for (std::string* name : names)
            delete name;
    }
};

SNames& Names()
{
    static SNames names;
    return names;
}
} // namespace

int Code_Variable_FindSlot(TKObjectBase*, const char* name)
{
    int* slot = Names().slots.Find(name);
    return slot == nullptr ? -1 : *slot;
}

int Code_Variable_FindOrAddSlot(TKObjectBase* object, const char* name)
{
    int slot = Code_Variable_FindSlot(object, name);
    if (slot >= 0) return slot;
    SNames& names = Names();
    // The key is the text of this heap copy, whose address stays put when the vector grows.
    names.names.push_back(new std::string(name));
    slot = static_cast<int>(names.names.size()) - 1;
    names.slots.Insert(names.names.back()->c_str(), slot);
    return slot;
}
