/*
 * Both input hooks are empty, so events have no effect.
 */
#include "Files/Pending/ViewInputPending.h"

void ViewInput_UpdateEvents() {}

void ViewInput_HandleEvent(const MCEvent&) {}
