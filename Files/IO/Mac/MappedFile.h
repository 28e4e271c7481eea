// A whole file mapped into memory copy-on-write: its pages are read from the file on first touch, and writes stay
// private to the process. Loading a large data file this way costs no copy of the parts that are never read.
#pragma once

#include <cstddef>
#include <cstdint>

struct SMappedFile
{
    uint8_t* data = nullptr;
    size_t length = 0; // 0 when nothing is mapped
};

// Maps the regular, non-empty file below 2 GiB at the unchanged path; false (and nothing mapped) otherwise.
bool MappedFile_Open(const char* path, SMappedFile* out);
// Unmaps the file (nothing when nothing is mapped) and clears the record.
void MappedFile_Close(SMappedFile* file);
