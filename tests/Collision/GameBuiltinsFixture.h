// The collision room with the game-control built-ins registered, called as game code calls them.
#pragma once
#include "Collision/CollisionFixture.h"

#include "Files/Code/Builtins.h"
#include "Files/Function/Function_Game.h"
#include "Files/Run/CollisionQueries.h"
#include "support/BuiltinCall.h"

#include <initializer_list>

// Each test starts with a 16 by 16 sprite at hand and calls built-ins by name through Call, naming
// the instance that acts as self.
class GameBuiltinsTest : public CollisionTest
{
protected:
    void SetUp() override
    {
        CollisionTest::SetUp();
        int id = -1;
        // Finding the name means an earlier test registered the set, so it is not registered
        // twice.
        if (!Builtin_FindByName("instance_find", &id)) InitGameFunctions();
        m_sprite = MakeSprite(16, 16, 0, 0, 0);
    }

    static double Call(const char* name, CInstance* self, std::initializer_list<double> arguments = {})
    {
        return Test_CallBuiltinAs(name, self, nullptr, arguments);
    }

    int m_sprite = -1;
};
