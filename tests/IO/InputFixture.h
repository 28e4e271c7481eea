// Shared set-up of the input tests: a cleared input state with no recording, the interaction built-ins registered
// and a way to call them by name.
#pragma once

#include "Files/Base/RValue.h"
#include "Files/Code/Builtins.h"
#include "Files/Function/Function_Interaction.h"
#include "Files/IO/InputRecording.h"
#include "Files/IO/InputState.h"
#include "Files/Runner/CommandLine.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <vector>

class InputTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_bRecording = g_bPlayback = false;
        g_pszIOFileName = nullptr;
        std::memset(&g_IORaw, 0, sizeof g_IORaw);
        std::memset(&g_IOFrame, 0, sizeof g_IOFrame);
        IO_Init();
        InitInteractionFunctions();
    }

    void TearDown() override
    {
        IO_Quit();
        Builtin_Free();
        g_bRecording = g_bPlayback = false;
        g_pszIOFileName = nullptr;
    }

    // Calls a registered built-in with real arguments and returns its real result (-999 when it left none).
    static double Call(const char* name, std::initializer_list<double> arguments = {})
    {
        int id = -1;
        EXPECT_TRUE(Builtin_FindByName(name, &id)) << name;
        if (id < 0) return -999;
        std::vector<RValue> args;
        for (double a : arguments)
        {
            RValue v;
            v.val = a;
            v.flags = 0;
            v.kind = KIND_REAL;
            args.push_back(v);
        }
        RValue result;
        result.val = -999;
        result.flags = 0;
        result.kind = KIND_REAL;
        g_pBuiltins[id].function(result, nullptr, nullptr, static_cast<int>(args.size()), args.data());
        return result.Kind() == KIND_REAL ? result.val : -999;
    }
};
