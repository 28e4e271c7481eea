// Run-time error reports: composing the context of the running code (event, object or time line, source line, call
// stack), showing it in the error window or to the debugger, and the process-wide error state.
#pragma once

#include "Files/Base/RValue.h"

// Set by the first fatal error that is shown; never cleared. Further errors are composed but not shown.
extern bool g_bErrorAbort;
// Error flag of the current code run: cleared at the start of every code run, set by VM errors.
extern bool g_bVMErrorFlag;
// Set while the debugger evaluates code for the user: VM errors neither report nor exit.
extern bool g_bErrorsSuppressed;
// The built-in variables error_occurred and error_last.
extern bool g_bErrorOccurred;
extern RValue g_LastError;
// Text of the last compile error (nothing in this system stores one).
extern RValue g_LastCompileError;
// Process-wide action number; nothing increments it.
extern int g_ActionNumber;

// The text the error window showed last and whether it offered an abort choice.
struct SErrorForm
{
    char* pText;
    bool abortChoice;
};
extern SErrorForm g_ErrorForm;

constexpr int ERROR_HEADER_SIZE = 32768;
constexpr int ERROR_RULE_WIDTH = 92;
// Event type a time-line moment runs under.
constexpr int EVENT_TYPE_TIMELINE_MOMENT = 100000;

// Composes a report of message (null reads as empty) in the context of the running code and shows it, unless a fatal
// error has already been shown.
void Error_ReportWithContext(const char* message, bool fatal);
// Composes the report text without showing it; the caller frees the result with MemoryManager::Free.
char* Error_ComposeReport(const char* message, bool fatal);
// Shows a composed report: error window (or debugger), error console, error_last, error_occurred; a fatal error
// sets the abort flag and makes the frame loop quit.
void Error_Show(const char* text, bool fatal);
// Reformats the text for the error window and shows it there (or hands it to an attached debugger). True when the
// game must abort.
bool Error_ShowMessageBox(const char* text, bool abortChoice);
// The text as the error window shows it: a rule, lines ended by "\r\n", tabs as seven spaces. Free with
// MemoryManager::Free.
char* Error_FormatForWindow(const char* text);
