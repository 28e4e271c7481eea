#include "Files/Pending/Pending_Gestures.h"

void GestureManager_Update() {}
void InitGestureFunctions() {}
