// Shared set-up of the gamepad tests: a cleared input state, the gamepad built-ins registered (which starts the
// devices on the game-controller road), and the connection events read back.
#pragma once

#include "Files/Base/StringValue.h"
#include "Files/Base/ValueString.h"
#include "Files/Code/ArgReaders.h"
#include "Files/Code/Builtins.h"
#include "Files/Function/Function_Gamepad.h"
#include "Files/IO/AsyncRequestList.h"
#include "Files/IO/InputRecording.h"
#include "Files/IO/InputState.h"
#include "Files/Support/Support_DS.h"
#include "Files/Run/AsyncEvents.h"
#include "Files/Runner/CommandLine.h"
#include "Files/Support/Console.h"
#include "support/BuiltinCall.h"
#include "support/ConsoleCapture.h"
#include "support/VirtualGamepad.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

struct SConnectionEvent
{
    std::string type;
    double padIndex;
    bool operator==(const SConnectionEvent&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const SConnectionEvent& e)
{
    return out << e.type << "@" << e.padIndex;
}

// Reads the posted events (sub-type 75 maps) in delivery order and delivers them, which empties the list.
inline std::vector<SConnectionEvent> TakeConnectionEvents()
{
    std::vector<SConnectionEvent> events;
    for (HTTP_REQ_CONTEXT* record = AsyncEventQueue; record != nullptr; record = record->m_pNext)
    {
        int32_t map = -1;
        if (record->m_status != HTTP_STATE_DONE || record->m_pProcess(record, record->m_pUserData, &map) != 75)
            continue;
        const RValue* type = DS_MapFind(map, "event_type");
        const RValue* pad = DS_MapFind(map, "pad_index");
        if (type == nullptr || pad == nullptr) continue;
        events.push_back({type->Kind() == KIND_STRING ? type->pString->m_pText : "?", pad->val});
    }
    Run_ProcessAsyncEvents();
    return events;
}

// Collects what the error console receives while it lives.
// Takes the error console while it lives.
class CConsoleCapture : public CDebugConsoleCapture
{
public:
    CConsoleCapture() : CDebugConsoleCapture(ErrorConsole) {}
};

class GamepadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_bRecording = g_bPlayback = false;
        g_pszIOFileName = nullptr;
        g_bErrorsNoMessageBox = true;
        std::memset(&g_IORaw, 0, sizeof g_IORaw);
        std::memset(&g_IOFrame, 0, sizeof g_IOFrame);
        IO_Init();
        InitGamepadFunctions();
        TakeConnectionEvents();
    }

    void TearDown() override
    {
        IO_Quit();
        Builtin_Free();
        TakeConnectionEvents();
        g_bErrorsNoMessageBox = false;
    }

    static double Call(const char* name, std::initializer_list<double> arguments = {})
    {
        return Test_CallBuiltin(name, arguments);
    }

    // An argument of CallText: a text or a real.
    static TTestArg Text(const char* text) { return std::string(text); }
    static TTestArg Real(double number) { return number; }

    // The result of a built-in called with text or real arguments: its text, a real in "%g" form, or "<none>".
    static std::string CallText(const char* name, std::initializer_list<TTestArg> arguments = {})
    {
        int id = -1;
        if (!Builtin_FindByName(name, &id)) return "<unregistered>";
        RValue result = Test_CallBuiltinValue(name, arguments);
        std::string text = "<none>";
        if (result.Kind() == KIND_STRING && result.pString->m_pText != nullptr) text = result.pString->m_pText;
        if (result.Kind() == KIND_REAL)
        {
            char number[32];
            std::snprintf(number, sizeof number, "%g", result.val);
            text = number;
        }
        RValue_Release(&result);
        return text;
    }
};
