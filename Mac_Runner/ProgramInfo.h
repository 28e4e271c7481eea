// What main keeps for the rest of the program: the process arguments and the bundle's version and identifier.
#pragma once

extern int g_Argc;
extern char** g_Argv;
extern char* g_pszBundleVersion;    // CFBundleShortVersionString, UTF-8
extern char* g_pszBundleIdentifier; // CFBundleIdentifier, UTF-8

// Stores the arguments and reads the bundle strings of the main bundle.
void ProgramInfo_Init(int argc, char** argv);
void ProgramInfo_Free();
