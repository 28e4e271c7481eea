// Shared set-up of the particle tests: empty particle tables, the family registered once, old-format data and a
// debug console whose text can be read.
#pragma once
#include "Files/Code/Builtins.h"
#include "Files/Code/ErrorStreamConsole.h"
#include "Files/Function/Function_Particle.h"
#include "Files/Particle/Effects.h"
#include "Files/Particle/Particle.h"
#include "Files/Particle/ParticleSystem.h"
#include "Files/Runner/HeaderChunk.h"
#include "Files/Support/Console.h"
#include "Files/Support/Random.h"
#include "support/BuiltinCall.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

class ParticleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_bNewFormatData = false;
        Particle_ResetAll();
        int id = -1;
        if (!Builtin_FindByName("part_type_create", &id)) InitParticleFunctions();
        m_savedDebug = DebugConsole;
        DebugConsole = &m_debug;
        Random_SetSeed(12345);
    }
    void TearDown() override
    {
        DebugConsole = m_savedDebug;
        Particle_ResetAll();
    }

    // The built-in's result, after checking that it is registered with as many arguments as given.
    static double Call(const char* name, std::initializer_list<double> arguments = {})
    {
        int id = -1;
        EXPECT_TRUE(Builtin_FindByName(name, &id)) << name;
        if (id >= 0)
        {
            EXPECT_EQ(g_pBuiltins[id].argCount, static_cast<int>(arguments.size())) << name;
        }
        return Test_CallBuiltin(name, arguments);
    }

    std::string Debug() const { return m_debug.Text(); }
    void ClearDebug()
    {
        m_debug.m_Length = 0;
        m_debug.m_pText[0] = '\0';
    }

    static const SParticle& At(int system, int index)
    {
        return ParticleSystem_Get(system)->particles[static_cast<size_t>(index)];
    }

    TErrStreamConsole m_debug;
    tagIConsole* m_savedDebug = nullptr;
};
