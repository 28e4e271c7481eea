/*
 * Returns null for any name, which callers must take as not found.
 */
#include "Files/Pending/Pending_Constants.h"

RValue* Code_Constant_Find(const char*)
{
    return nullptr;
}
