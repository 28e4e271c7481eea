/*
 * Leaves gesture handling empty and starts EventDataMap at -1, the value for no map.
 */
#include "Files/Pending/Pending_Gestures.h"

void GestureManager_Update() {}
void InitGestureFunctions() {}
int32_t EventDataMap = -1;
