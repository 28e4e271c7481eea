/*
 * Answers motion-grid calls as if no grid existed. Creation returns -1, queries return their
 * failure values, and editing and drawing calls have no effect.
 */
#include "Files/Pending/Pending_MotionGrid.h"

#include "Files/Code/ErrorReport.h"

void MPGrid_FreeAll() {}

int Motion_GridCreate(int, int, int, int, int, int)
{
    return -1;
}
void Motion_GridDestroy(int) {}
void Motion_GridClearAll(int) {}
void Motion_GridClearCell(int, int, int) {}
void Motion_GridAddCell(int, int, int) {}
int Motion_GridGetCell(int, int, int)
{
    return -1;
}
void Motion_GridClearRectangle(int, int, int, int, int) {}
void Motion_GridAddRectangle(int, int, int, int, int) {}
void Motion_GridAddInstance(int, CInstance*, bool) {}
bool Motion_GridPath(int, CPath*, int, int, int, int, bool)
{
    return false;
}
void Motion_GridDraw(int) {}
bool Motion_GridToDSGrid(int, int)
{
    // Reported before the return, so a failed copy gives a message where the other grid calls fail
    // silently.
    Error_ReportWithContext("Invalid source or destination grid", false);
    return false;
}
