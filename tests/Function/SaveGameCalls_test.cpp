// game_save, game_load, game_save_buffer and game_load_buffer called by name as a game calls them: the saves write the
// whole game at once, into the named file or the game's buffer, and the loads queue the game they read for the next
// step, which puts it back.
#include "Save/SaveFixture.h"

#include "Files/Code/Builtins.h"
#include "Files/Function/Function_SaveGame.h"
#include "Files/IO/Mac/LoadSave.h"
#include "support/BuiltinCall.h"

#include <cstdio>

namespace
{
class SaveGameCalls : public SaveTest
{
protected:
    void SetUp() override
    {
        SaveTest::SetUp();
        int id = -1;
        if (!Builtin_FindByName("game_save_buffer", &id)) InitSaveGameFunctions();
    }
};

// Calls a built-in that takes a file name.
void CallWithName(const char* builtin, const std::string& name)
{
    RValue result = Test_CallBuiltinValue(builtin, {name});
    RValue_Release(&result);
}

// The bytes from the buffer's start to its position.
std::vector<uint8_t> Written(int id)
{
    IBuffer* buffer = Buffer_Get(id);
    return {buffer->m_pData, buffer->m_pData + buffer->m_Position};
}
} // namespace

TEST_F(SaveGameCalls, TheBufferCallsSaveTheGameAndQueueItsReturn)
{
    const std::vector<uint8_t> saved = Snapshot();
    const int id = Buffer_Create(64, BUFFER_GROW, 1);
    Test_CallBuiltin("game_save_buffer", {static_cast<double>(id)});
    EXPECT_EQ(Written(id), saved);

    Play();
    EXPECT_NE(Snapshot(), saved);
    Buffer_Get(id)->Seek(0, 0);
    Test_CallBuiltin("game_load_buffer", {static_cast<double>(id)});
    EXPECT_TRUE(Run_LoadQueued());
    EXPECT_EQ(g_Score, 7); // nothing changes before the next step
    ASSERT_TRUE(Run_PerformQueuedLoad());
    EXPECT_EQ(Snapshot(), saved);
    EXPECT_EQ(g_Score, 120);

    // A buffer that does not exist is refused with the game's warning.
    Test_CallBuiltin("game_load_buffer", {static_cast<double>(id + 5)});
    EXPECT_FALSE(Run_LoadQueued());
    EXPECT_NE(Debug().find("WARNING: No buffer available for " + std::to_string(id + 5) + "\n"), std::string::npos);
}

TEST_F(SaveGameCalls, TheFileCallsSaveTheGameAndQueueItsReturn)
{
    const std::string name = "tk_save_calls_game.sav";
    const std::vector<uint8_t> saved = Snapshot();
    CallWithName("game_save", name);
    int32_t length = 0;
    void* data = LoadSave_ReadSaveFile(name.c_str(), &length);
    ASSERT_NE(data, nullptr);
    const std::vector<uint8_t> bytes(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + length);
    TK_FREE(data);
    EXPECT_EQ(bytes, saved);

    Play();
    CallWithName("game_load", name);
    EXPECT_TRUE(Run_LoadQueued());
    ASSERT_TRUE(Run_PerformQueuedLoad());
    EXPECT_EQ(Snapshot(), saved);
    std::remove(LoadSave_SavePathOf(name.c_str()).c_str());
}
