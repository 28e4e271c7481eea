// Placeholder for the development-host download until that work lands: no host is configured.
#pragma once

// Starts the game download; false when no development host is configured.
bool Download_StartGameRequest();
// Expands a downloaded or given archive into the save area and finds the game file; false on failure.
bool Download_ExpandArchive(const char* archivePath);
