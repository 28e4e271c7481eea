/*
 * Reports a refused physics value as a non-fatal error, and returns silently when both global
 * flags are off.
 */
#include "Files/Physics/PhysicsGuards.h"

#include "Files/Code/ErrorReport.h"
#include "Files/Runner/CommandLine.h"

#include <string>

void Physics_ReportRefused(const char* what)
{
    if (!g_bDebugMode && !g_bPhysicsAssertFatal) return;
    const std::string text = std::string(what) + ": refused a value the physics engine cannot take ";
    Error_ReportWithContext(text.c_str(), false);
}
