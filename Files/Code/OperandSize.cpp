/*
 * Looks sizes up in a table; types outside 0 to 6 give 0.
 */
#include "Files/Code/OperandSize.h"

int VM_GetOperandSize(int type)
{
    static const int kSizes[] = {8, 4, 4, 8, 4, 4, 4};
    if (type < 0 || type >= static_cast<int>(sizeof kSizes / sizeof kSizes[0])) return 0;
    return kSizes[type];
}
