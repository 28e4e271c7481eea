// Modal message boxes of the desktop (SDL's message boxes): they block the calling thread until answered.
#pragma once

#include <string>
#include <vector>

// Shows the text with the buttons (the first is the default, chosen by Return) and returns the index of the button
// chosen, or -1 when no box could be shown or it was closed without a choice.
int MCAlert_Run(const char* title, const char* text, const std::vector<std::string>& buttons);

// While a responder is set (tests answering in place of the user), it is called instead of showing a box and its
// answer is returned; null shows real boxes again.
using TMCAlertResponder = int (*)(const char* title, const char* text, const std::vector<std::string>& buttons);
void MCAlert_SetResponder(TMCAlertResponder responder);
