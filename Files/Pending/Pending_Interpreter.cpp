#include "Files/Pending/Pending_Interpreter.h"

int VM_GetOperandSize(uint32_t type)
{
    static const int kSizes[] = {8, 4, 4, 8, 4, 4, 4};
    return type < 7 ? kSizes[type] : 0;
}
