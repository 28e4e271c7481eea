// Placeholders for the platform layer's error window and input reset; the platform and input work replaces them.
#pragma once

// Shows the text in the application's error window; until that exists, on standard error.
void ShowMessageM(const char* text);

// Forgets every held key and button; no input state exists yet.
void IO_Clear();
