// Placeholder for the debugger link until the networking and debugger work lands: no debugger ever connects.
#pragma once

bool Debug_IsConnected();
// Queues console text for the connected debugger client.
void Debug_AddConsoleOutput(const char* text);

// Error text the debugger shows while the game is held at an error; null when none.
extern const char* Debug_ErrorText;
// Holds the game until the debugger resumes it (0) or steps (1); with no debugger there is nothing to wait for.
int Debug_Break();
