#include "Files/Pending/Pending_DataStructures.h"

int32_t CsvGrid_Create(int32_t, int32_t)
{
    return -1;
}

bool CsvGrid_SetText(int32_t, int32_t, int32_t, const char*)
{
    return false;
}

void CsvGrid_Destroy(int32_t) {}
