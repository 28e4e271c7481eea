/*
 * Turns a run-time error message into a full report and delivers it. Error_ReportWithContext
 * composes the text from the running frame, the current event and the stack-trace list, then
 * passes it to Error_Show. That shows a window or calls the debugger, stores the text in
 * g_LastError and, for a fatal error, starts the end of the game. g_bErrorAbort ties the calls
 * together: once it is set, Error_Show returns at once.
 */
#include "Files/Code/ErrorReport.h"

#include "Files/Base/StringValue.h"
#include "Files/Code/ErrorStreamConsole.h"
#include "Files/Code/VMFrame.h"
#include "Files/Debug/Debug_Link.h"
#include "Files/Code/Event.h"
#include "Files/Code/EventNames.h"
#include "Files/Code/StackTrace.h"
#include "Files/Code/VMFrame.h"
#include "Files/Graphics_API/CommonOpenGL/Device.h"
#include "Files/IO/InputState.h"
#include "Files/Shell/Shell.h"
#include "Files/Object/ObjectTable.h"
#include "Files/Option/Options.h"
#include "Files/Run/RunState.h"
#include "Files/Runner/Startup.h"
#include "Files/Runner/CommandLine.h"
#include "Files/TimeLine/TimeLineTable.h"
#include "Files/Support/Console.h"
#include "Files/Support/MemoryManager.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

bool g_bErrorAbort = false;
bool g_bVMErrorFlag = false;
bool g_bErrorsSuppressed = false;
bool g_bErrorOccurred = false;
RValue g_LastError;
RValue g_LastCompileError;
int g_ActionNumber = 0;
// pText is owned here: null until the first Error_ShowMessageBox, then freed and replaced by each
// further one.
SErrorForm g_ErrorForm = {nullptr, false};

static void Error_OutputRule(TErrStreamConsole& console, char c)
{
    char rule[ERROR_RULE_WIDTH + 1];
    std::memset(rule, c, ERROR_RULE_WIDTH);
    rule[ERROR_RULE_WIDTH] = '\0';
    console.Output("%s\n", rule);
}

// Code of an object event is named "ovl_Object_<object>_<event>_<sub-type>"; the sub-type is the action number.
static bool Error_ActionNumberFromName(const char* name, int* number)
{
    static const char prefix[] = "ovl_Object_";
    if (name == nullptr || std::strncmp(name, prefix, sizeof(prefix) - 1) != 0) return false;
    // The digits are read back from the end, so digits in the object name do no harm:
    // "ovl_Object_ball2_Step_1" gives 1. Without trailing digits the caller's number stays as it
    // was.
    const char* end = name + std::strlen(name);
    const char* digits = end;
    while (digits > name && digits[-1] >= '0' && digits[-1] <= '9')
        --digits;
    if (digits == end) return false;
    *number = std::atoi(digits);
    return true;
}

char* Error_ComposeReport(const char* message, bool fatal)
{
    if (message == nullptr) message = "";

    SErrorFrameContext frame = {};
    bool frameRunning = VM_GetCurrentFrameContext(&frame);
    // Fallback, 0 + 1 = 1 while g_ActionNumber is 0, used unless the running frame's name supplies
    // a number.
    int actionNumber = g_ActionNumber + 1;
    if (frameRunning) Error_ActionNumberFromName(frame.pCodeName, &actionNumber);

    TErrStreamConsole callStack;
    Error_OutputRule(callStack, '-');
    for (SStackTraceFrame* record = StackTraceHead; record != nullptr; record = record->pPrev)
    {
        if (record->line < 0)
            callStack.Output("called from - %s\n", record->pName);
        else
            callStack.Output("called from - %s (line %d)\n", record->pName, record->line);
    }

    // A header longer than 32767 characters is cut off by snprintf. The call stack is added
    // separately, so a long message cannot push it out.
    char* header = static_cast<char*>(TK_ALLOC(ERROR_HEADER_SIZE));
    const char* prefix = fatal ? "FATAL " : "";
    if (g_CurrentEventType == EVENT_TYPE_TIMELINE_MOMENT)
        std::snprintf(header, ERROR_HEADER_SIZE,
                      "%sERROR in\naction number %d\nat time step%d\nof time line %s:\n\n\n%s", prefix, actionNumber,
                      g_CurrentEventSubType, TimeLine_GetName(g_CurrentEventObject), message);
    else
        std::snprintf(header, ERROR_HEADER_SIZE, "%sERROR in\naction number %d\nof %s\nfor object %s:\n\n\n%s", prefix,
                      actionNumber, Event_GetName(g_CurrentEventType, g_CurrentEventSubType),
                      Object_GetName(g_CurrentEventObject), message);

    TErrStreamConsole report;
    Error_OutputRule(report, '#');
    report.Output("%s\n", header);
    if (frameRunning)
    {
        if (frame.pLineText != nullptr)
            report.Output(" at %s (line %d) - %s\n", frame.pCodeName != nullptr ? frame.pCodeName : frame.pFrameName,
                          frame.line, frame.pLineText);
        else
            report.Output("at %s\n", frame.pFrameName);
    }
    Error_OutputRule(report, '#');
    report.Output("%s", callStack.Text());
    TK_FREE(header);

    // report is local to this function, so the text is copied out, with its terminator as the
    // extra byte.
    char* text = static_cast<char*>(TK_ALLOC(report.m_Length + 1));
    std::memcpy(text, report.Text(), report.m_Length + 1);
    return text;
}

void Error_ReportWithContext(const char* message, bool fatal)
{
    char* text = Error_ComposeReport(message, fatal);
    if (!g_bErrorAbort) Error_Show(text, fatal);
    TK_FREE(text);
}

void Error_Show(const char* text, bool fatal)
{
    if (g_bErrorAbort) return;
    if (text == nullptr) text = "";
    // Raised before the window is chosen, so such an error is shown without the abort choice.
    if (g_bAbortOnAllErrors) fatal = true;

    // -headless shows no window; -noerrors keeps the window away but still reports.
    bool headless = g_bErrorsNoMessageBox;
    if (!headless)
    {
        GR_D3D_PrepareForMessage();
        // For a non-fatal error the return value decides: true after the error window, which makes
        // the error fatal, false when the debugger took it.
        if (g_bShowErrors)
        {
            if (fatal)
                Error_ShowMessageBox(text, false);
            else
                fatal = Error_ShowMessageBox(text, true);
        }
    }
    IO_Clear();
    RValue_SetString(&g_LastError, text);
    if (!g_bErrorsSuppressed) ErrorConsole->Output("ERROR!!! :: %s\n", text);
    g_bErrorOccurred = true;

    if (fatal)
    {
        // Set before Runner_OnGameEnd, so an error reported while the game ends stops at the check
        // at the top and cannot start a second ending.
        g_bErrorAbort = true;
        RoomChangeCode = -400;
        Runner_OnGameEnd();
    }
}

char* Error_FormatForWindow(const char* text)
{
    static const char opening[] = "\r\n___________________________________________\r\n";
    static const char tabSpaces[] = "       ";

    // Every source byte grows to at most seven (a tab), so this always fits.
    size_t length = std::strlen(text);
    // For "a\tb" the body needs 1 + 7 + 1 = 9 characters, and 3 * 7 = 21 are reserved.
    size_t capacity = sizeof(opening) + length * 7 + 1;
    char* out = static_cast<char*>(TK_ALLOC(capacity));
    char* p = out;
    std::memcpy(p, opening, sizeof(opening) - 1);
    p += sizeof(opening) - 1;

    for (const char* s = text; *s != '\0'; ++s)
    {
        char c = *s;
        if (c == '\r' || c == '\n')
        {
            // A second line-end character right after the first belongs to the same line end.
            if (s[1] == '\r' || s[1] == '\n') ++s;
            *p++ = '\r';
            *p++ = '\n';
        }
        else if (c == '\t')
        {
            std::memcpy(p, tabSpaces, 7);
            p += 7;
        }
        else
        {
            *p++ = c;
        }
    }
    *p = '\0';
    return out;
}

bool Error_ShowMessageBox(const char* text, bool abortChoice)
{
    GR_D3D_PrepareForMessage();
    // Formatted before the old text is freed, so text may even be g_ErrorForm.pText itself.
    char* formatted = Error_FormatForWindow(text != nullptr ? text : "");
    TK_FREE(g_ErrorForm.pText);
    g_ErrorForm.pText = formatted;
    g_ErrorForm.abortChoice = abortChoice;

    if (Debug_IsConnected())
    {
        Debug_BreakAtError(formatted);
        return false;
    }
    Shell().ShowMessageM(formatted);
    return true;
}
