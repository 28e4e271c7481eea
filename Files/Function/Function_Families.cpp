/*
 * Calls the registration functions of the built-in families in a fixed order, grouped under two
 * entry points, and leaves one family out depending on the run's Steam flags.
 */
#include "Files/Function/Function_Families.h"

#include "Files/Function/Function_Date.h"
#include "Files/Function/Function_Debug.h"
#include "Files/Function/Function_Event.h"
#include "Files/Function/Function_External.h"
#include "Files/Function/Function_Math.h"
#include "Files/Function/Function_String.h"
#include "Files/Function/Function_Type.h"
#include "Files/Runner/CommandLine.h"
#include "Files/Runner/HeaderChunk.h"

void InitMathFunctions()
{
    InitTypeFunctions();
    InitStringFunctions();
    InitMathNumberFunctions();
}

void InitMiscFunctions()
{
    InitEventFunctions();
    InitDateFunctions();
    InitDebugFunctions();
    // Without Steam only: the Steam build offers no external calls.
    if (!g_bSteam && !g_GameHeader.steam) InitExternalFunctions();
}
