#include "Files/Runner/ReleaseMode.h"

#include "Files/Pending/Pending_DataStructures.h"
#include "Files/Pending/Pending_Graphics.h"

bool g_bReleaseMode = false;

void Runner_SetReleaseMode(bool release)
{
    g_bReleaseMode = release;
    DS_SetGridChecks(!release);
    VertexBuilder_SetMode(!release);
}
