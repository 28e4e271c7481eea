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

#include "support/BuiltinCall.h"
#include "support/ConsoleCapture.h"
#include "support/TempSaveArea.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <variant>
#include <vector>

using TArg = TTestArg;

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
        RValue_Release(&m_result);
        const RValue result = Test_CallBuiltinValue(name, arguments);
        std::memcpy(static_cast<void*>(&m_result), &result, sizeof result); // the reference moves with the cell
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
