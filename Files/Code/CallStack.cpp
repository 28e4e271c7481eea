#include "Files/Code/CallStack.h"

namespace
{
char g_CallStackText[1] = {'\0'};
}

const char* VM_GetCallStack()
{
    return g_CallStackText;
}
