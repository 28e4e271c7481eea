// Expansion of a zip archive into a folder (the development-host download's game archive).
#pragma once

// Whether an entry name stays inside the folder it is expanded into: not empty, not absolute, and no ".." part.
bool Runner_IsSafeArchiveEntryName(const char* name);

// Writes every entry of the archive below the folder (creating the folders of each file). Entries whose names are
// not safe are skipped; no permission bits are taken from the archive. Returns the number of entries expanded
// (empty entries count without a file), 0 when the archive cannot be opened.
int Runner_ExpandArchive(const char* archivePath, const char* folder);
