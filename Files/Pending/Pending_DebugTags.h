// Placeholder for the debugger's tags until the debugger link is built: no debugger receives them.
#pragma once

// Records a tag of the category with its text for the debugger.
void Debug_AddTag(int category, const char* text);
