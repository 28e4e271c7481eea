// The stack-trace list: every running compiled unit (and every built-in call of the interpreter) pushes one record
// on entry and pops it on every way out; error reports and the debugger read it from the head outward.
#pragma once

struct SStackTraceFrame
{
    SStackTraceFrame* pPrev; // the caller's record, null at the bottom
    const char* pName;       // unit name of the running code, e.g. "ovl_Script_scr_go_back_menu"
    int line;                // source line of the running statement; negative when unknown
};

// Innermost record; null when no code runs.
extern SStackTraceFrame* StackTraceHead;
