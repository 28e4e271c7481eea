/*
 * Accepts a camera script index and returns without running anything.
 */
#include "Files/Pending/Pending_Scripts.h"

void Pending_Scripts_RunCameraScript(int) {}
