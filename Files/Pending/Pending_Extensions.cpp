#include "Files/Pending/Pending_Extensions.h"

int Extension_FindFunction(const char*)
{
    return -1;
}

int Extension_GetArgCount(int)
{
    return -100;
}
