// Shared set-up of the platform-service tests: the platform-service, interaction and push families registered, the
// input state open, errors kept out of message boxes, a scratch game folder and save area, and calls of built-ins
// with real or text arguments.
#pragma once

#include "Files/Base/RValue.h"
#include "Files/Base/StringValue.h"
#include "Files/Base/ValueString.h"
#include "Files/Code/ArgReaders.h"
#include "Files/Code/Builtins.h"
#include "Files/Code/ErrorReport.h"
#include "Files/Function/Function_InertPlatform.h"
#include "Files/Function/Function_Interaction.h"
#include "Files/Function/Function_Tamrik.h"
#include "Files/IO/InputState.h"
#include "Files/IO/Mac/LoadSave.h"
#include "Files/IO/PushEvents.h"
#include "Files/Runner/CommandLine.h"
#include "Files/Support/Console.h"

#include "support/TempSaveArea.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <variant>
#include <vector>

using TArg = std::variant<double, std::string>;

class PlatformTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_area = std::make_unique<CTempSaveArea>();
        m_folder = m_area->Root();
        m_savedNoBox = g_bErrorsNoMessageBox;
        g_bErrorsNoMessageBox = true;
        IO_Init();
        InitInteractionFunctions();
        InitPushNotificationFunctions();
        InitTamrikFunctions();
        ClearLastError();
    }

    void TearDown() override
    {
        RValue_Release(&m_result);
        IO_Quit();
        Builtin_Free();
        g_bErrorsNoMessageBox = m_savedNoBox;
        LoadSave_FreeWhitelists();
        m_area.reset();
    }

    static void ClearLastError()
    {
        RValue_Release(&g_LastError);
        RValue_CreateString(&g_LastError, "");
    }

    static std::string LastError()
    {
        if ((g_LastError.kind & KIND_MASK) != KIND_STRING || g_LastError.pString == nullptr ||
            g_LastError.pString->m_pText == nullptr)
            return "";
        return g_LastError.pString->m_pText;
    }

    // Calls the built-in; the result is left in m_result (undefined when the built-in set none).
    void CallWith(const char* name, const std::vector<TArg>& arguments = {})
    {
        int id = -1;
        ASSERT_TRUE(Builtin_FindByName(name, &id)) << name;
        std::vector<RValue> args(arguments.size());
        for (size_t i = 0; i < arguments.size(); ++i)
        {
            if (const double* real = std::get_if<double>(&arguments[i]))
                args[i].val = *real, args[i].flags = 0, args[i].kind = KIND_REAL;
            else
                RValue_CreateString(&args[i], std::get<std::string>(arguments[i]).c_str());
        }
        RValue_Release(&m_result);
        m_result.kind = KIND_UNDEFINED;
        const int mark = ArgReaders_TextMark();
        g_pBuiltins[id].function(m_result, nullptr, nullptr, static_cast<int>(args.size()), args.data());
        ArgReaders_ReleaseTexts(mark);
        for (RValue& arg : args)
            RValue_Release(&arg);
    }

    double Real(const char* name, const std::vector<TArg>& arguments = {})
    {
        CallWith(name, arguments);
        return (m_result.kind & KIND_MASK) == KIND_REAL ? m_result.val : -999;
    }

    std::string Text(const char* name, const std::vector<TArg>& arguments = {})
    {
        CallWith(name, arguments);
        if ((m_result.kind & KIND_MASK) != KIND_STRING) return "<not a string>";
        return m_result.pString != nullptr && m_result.pString->m_pText != nullptr ? m_result.pString->m_pText : "";
    }

    RValue m_result;
    std::unique_ptr<CTempSaveArea> m_area;
    std::filesystem::path m_folder;
    bool m_savedNoBox = false;
};

// Collects what is written to a console while it stands in for one of the console pointers.
struct SCaptureConsole : tagIConsole
{
    bool Check() override { return true; }
    void Output(const char* format, ...) override __attribute__((format(printf, 2, 3)))
    {
        char buffer[CONSOLE_BUFFER_SIZE];
        va_list arguments;
        va_start(arguments, format);
        std::vsnprintf(buffer, sizeof buffer, format, arguments);
        va_end(arguments);
        text += buffer;
    }
    std::string text;
};

// Swaps the console pointer for a capture until the scope ends.
class CConsoleCapture
{
public:
    explicit CConsoleCapture(tagIConsole*& console) : m_console(console), m_saved(console) { console = &m_capture; }
    ~CConsoleCapture() { m_console = m_saved; }
    CConsoleCapture(const CConsoleCapture&) = delete;
    CConsoleCapture& operator=(const CConsoleCapture&) = delete;
    const std::string& Text() const { return m_capture.text; }

private:
    tagIConsole*& m_console;
    tagIConsole* m_saved;
    SCaptureConsole m_capture;
};
