// Placeholder for the debugger link until the networking and debugger work lands: no debugger ever connects.
#pragma once

bool Debug_IsConnected();
// Queues console text for the connected debugger client.
void Debug_AddConsoleOutput(const char* text);
