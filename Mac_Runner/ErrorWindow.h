// The application's error window.
#pragma once

// Logs the text and shows it in the error window, titled with the window caption, until it is answered; without
// the window (headless runs, or before launch) it goes to standard error.
void ShowMessageM(const char* text);
