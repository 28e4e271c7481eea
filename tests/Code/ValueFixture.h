// Helpers for tests of values, readers and errors: value makers, and a capture that turns fatal run-time errors into
// recorded reports (headless, chained game: the game ends instead of the process) so their texts can be checked.
#pragma once

#include "Files/Base/RValue.h"
#include "Files/Base/StringValue.h"
#include "Files/Base/ValueString.h"
#include "Files/Code/ErrorReport.h"
#include "Files/Code/ErrorStreamConsole.h"
#include "Files/Runner/CompiledGameInfo.h"
#include "Files/Run/RunState.h"
#include "Files/Runner/Startup.h"
#include "Files/Runner/CommandLine.h"
#include "Files/Support/Console.h"

#include <cstdint>
#include <string>

inline RValue MakeReal(double v)
{
    RValue r;
    r.val = v;
    r.flags = 0;
    r.kind = KIND_REAL;
    return r;
}

inline RValue MakeKind(RValueKind kind, int64_t payload = 0)
{
    RValue r;
    r.v64 = payload;
    r.flags = 0;
    r.kind = kind;
    return r;
}

inline RValue MakeBool(bool b)
{
    RValue r = MakeReal(b ? 1.0 : 0.0);
    r.kind = KIND_BOOL;
    return r;
}

inline RValue MakeInt32(int32_t v)
{
    RValue r = MakeKind(KIND_INT32);
    r.v32 = v;
    return r;
}

inline RValue MakeInt64(int64_t v)
{
    return MakeKind(KIND_INT64, v);
}

inline RValue MakeString(const char* text)
{
    RValue r = MakeKind(KIND_UNDEFINED);
    RValue_CreateString(&r, text);
    return r;
}

inline std::string TextOf(const RValue& v)
{
    return (v.Kind() == KIND_STRING && v.pString != nullptr && v.pString->m_pText != nullptr) ? v.pString->m_pText : "";
}

class ErrorCapture
{
public:
    ErrorCapture()
        : m_pSavedConsole(ErrorConsole), m_bSavedHeadless(g_bErrorsNoMessageBox),
          m_bSavedChained(Runner_IsChainedGame())
    {
        ErrorConsole = &m_Console;
        g_bErrorsNoMessageBox = true;
        Runner_SetChainedGame(true);
        g_bErrorAbort = false;
    }
    ~ErrorCapture()
    {
        ErrorConsole = m_pSavedConsole;
        g_bErrorsNoMessageBox = m_bSavedHeadless;
        Runner_SetChainedGame(m_bSavedChained);
        g_bErrorAbort = false;
        g_bErrorOccurred = false;
        RoomChangeCode = -1;
        RValue_Release(&g_LastError);
    }
    // Everything the error console received; each error is re-armed so later ones are shown too.
    std::string Text() const { return m_Console.Text(); }
    bool Contains(const std::string& part) const { return Text().find(part) != std::string::npos; }
    void Clear()
    {
        m_Console.m_Length = 0;
        m_Console.m_pText[0] = '\0';
        g_bErrorAbort = false;
    }

private:
    TErrStreamConsole m_Console;
    tagIConsole* m_pSavedConsole;
    bool m_bSavedHeadless;
    bool m_bSavedChained;
};
