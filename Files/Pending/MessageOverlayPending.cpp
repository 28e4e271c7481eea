/*
 * Holds the message-mode flag, initially false, beside a window update that does nothing.
 */
#include "Files/Pending/MessageOverlayPending.h"

bool g_bIsInMessageMode = false;

void Message_UpdateRenderMessageWindow() {}
