// Placeholder for the in-window message overlay until that work lands: it is never shown.
#pragma once

extern bool g_bIsInMessageMode;

void Message_UpdateRenderMessageWindow();
