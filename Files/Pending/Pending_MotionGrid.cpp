#include "Files/Pending/Pending_MotionGrid.h"

void MPGrid_FreeAll() {}
