/*
 * Checking a list reports an error and fails whatever the id; appending drops the value.
 */
#include "Files/Pending/Pending_DSList.h"

#include "Files/Code/ErrorReport.h"

bool DSList_Check(int)
{
    Error_ReportWithContext("Data structure with index does not exist.", false);
    return false;
}

void DSList_AppendReal(int, double) {}
