// The temporary files a whole-file write goes through: named after the target with a mark and six random characters,
// so that one left by a process that was killed mid-write is recognised and removed at the next start.
#pragma once

#include <string>

// The mkstemp template of the temporary beside the target path.
std::string LoadSave_TemporaryTemplate(const char* path);
// Whether a file name is one of those temporaries.
bool LoadSave_IsTemporaryName(const std::string& name);
// Removes the temporaries below the folder (links are not followed) that have not been written to for a minute: a
// younger one may belong to a write still going on in another process.
void LoadSave_RemoveStaleTemporaries(const std::string& folder);
