// Placeholder for the save-area and working-directory helpers until that work lands.
#pragma once

#include <string>

// The save area: the bundle identifier's folder under $XDG_DATA_HOME (created).
std::string GetSaveAreaPath();
void Runner_ForgetWorkingDirectory();
