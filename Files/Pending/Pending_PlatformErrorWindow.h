// Placeholder for the platform layer's error window; the platform work replaces it.
#pragma once

// Shows the text in the application's error window; until that exists, on standard error.
void ShowMessageM(const char* text);
