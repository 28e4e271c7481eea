/*
 * Keeps the release flag and the checking forms of the built-ins in step, passing both setters the
 * negated flag.
 */
#include "Files/Runner/ReleaseMode.h"

#include "Files/Function/Function_Data_Structures.h"
#include "Files/Buffer/Buffer_Vertex.h"

bool g_bReleaseMode = false;

void Runner_SetReleaseMode(bool release)
{
    g_bReleaseMode = release;
    DS_SetGridChecks(!release);
    VertexBuilder_SetMode(!release);
}
