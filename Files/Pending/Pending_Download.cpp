/*
 * Reports failure from both entry points, without reading the archive path.
 */
#include "Files/Pending/Pending_Download.h"

bool Download_StartGameRequest()
{
    return false;
}

bool Download_ExpandArchive(const char*)
{
    return false;
}
