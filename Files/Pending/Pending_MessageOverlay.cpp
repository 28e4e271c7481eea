/*
 * Starts the message-mode flag as false and gives the window update an empty body.
 */
#include "Files/Pending/Pending_MessageOverlay.h"

bool g_bIsInMessageMode = false;

void Message_UpdateRenderMessageWindow() {}
