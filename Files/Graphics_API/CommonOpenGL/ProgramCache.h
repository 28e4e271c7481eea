// Linked GL programs kept on disk, so that a program built once is not compiled again by a later run on the same
// driver: the driver's own binary of each linked program, in the cache area's "programs" folder, one file a program,
// named by a digest of the driver's identity and the program's sources and holding both in full, so that a file is
// taken only for exactly the program and driver it was made by. A file that is unreadable, stale or refused by the
// driver is passed over and the program is compiled as usual; a program that does not build is never kept, so its
// errors are reported at every build.
#pragma once

#include <cstdint>

// A linked program made from the kept binary of these sources, or 0 when there is none the driver takes.
uint32_t ProgramCache_Load(const char* vertexSource, const char* fragmentSource);
// Asks the driver to keep the program's binary retrievable; called before linking.
void ProgramCache_PrepareLink(uint32_t program);
// Keeps the binary of a program just linked from these sources; nothing happens when the driver gives none or the
// folder cannot be written.
void ProgramCache_Store(uint32_t program, const char* vertexSource, const char* fragmentSource);
