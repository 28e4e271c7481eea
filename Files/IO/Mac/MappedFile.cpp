#include "Files/IO/Mac/MappedFile.h"

#include <cstdint>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

bool MappedFile_Open(const char* path, SMappedFile* out)
{
    *out = SMappedFile();
    if (path == nullptr || path[0] == '\0') return false;
    // Non-blocking, so that a FIFO or a device is refused by the check below instead of waiting for a writer.
    const int fd = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    struct stat info;
    void* data = MAP_FAILED;
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0 && info.st_size <= INT32_MAX)
        data = mmap(nullptr, static_cast<size_t>(info.st_size), PROT_READ | PROT_WRITE, MAP_PRIVATE, fd, 0);
    // The mapping keeps its own reference to the file.
    close(fd);
    if (data == MAP_FAILED) return false;
    out->data = static_cast<uint8_t*>(data);
    out->length = static_cast<size_t>(info.st_size);
    return true;
}

void MappedFile_Close(SMappedFile* file)
{
    if (file->length > 0) munmap(file->data, file->length);
    *file = SMappedFile();
}
