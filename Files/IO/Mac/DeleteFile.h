#pragma once
// The platform's file removal under the save-area and game-folder mapping (LoadSave.h).

// Removes the file at a UTF-8 path; nothing for a null or empty path, and nothing is reported when it fails.
void Mac_DeleteFile(const char* path);
