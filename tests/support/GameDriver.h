#pragma once
// Drives a booted game from a test as a player would: keys, mouse in window pixels, frames until something happens,
// and reading or writing the game's variables by name.
//
//   CTestSaveArea save;                 // XDG_DATA_HOME and XDG_CONFIG_HOME in a fresh temporary folder
//   CGameHarness game;
//   ASSERT_TRUE(game.BootGame(image, 1024, 768));
//   CGameDriver driver(game);
//   driver.KeyTap('A');                 // down for one frame, up before the next
//   EXPECT_TRUE(driver.RunUntil([&] { return driver.Room() == 2; }, 120));
//
// Key codes are the runner's virtual key codes (letters are their upper-case character codes). Gamepads and audio
// timing are not driven here.
#include "game/Unit.h"
#include "tests/support/GameHarness.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

class CInstance;

// A save area of its own for one test: the save folder and the user defaults live under a temporary folder while the
// object exists; the environment and the runner's cached save directory are restored afterwards.
class CTestSaveArea
{
public:
    CTestSaveArea();
    ~CTestSaveArea();
    CTestSaveArea(const CTestSaveArea&) = delete;
    CTestSaveArea& operator=(const CTestSaveArea&) = delete;

    // The temporary folder, and the game's save folder inside it (where the game's files are written).
    const std::string& Root() const { return m_root; }
    std::string SaveFolder() const;

private:
    std::string m_root;
    std::vector<std::pair<std::string, std::pair<bool, std::string>>> m_saved;
};

class CGameDriver
{
public:
    explicit CGameDriver(CGameHarness& game) : m_game(game) {}

    // Keys take effect in the next frame.
    void KeyDown(int key);
    void KeyUp(int key);
    // Down for the next frame, then up: the key reads as pressed in that frame only.
    void KeyTap(int key);
    // The mouse in window pixels (top-left origin); button 0 left, 1 right.
    void MouseMove(int x, int y);
    void MouseDown(int button);
    void MouseUp(int button);
    // Moves there, presses for the next frame and releases.
    void MouseClick(int x, int y, int button = 0);

    int RunFrames(int n) { return m_game.RunFrames(n); }
    // Runs frames until the condition holds (tested before each frame) or frameCap frames have run; whether it held.
    bool RunUntil(const std::function<bool()>& condition, int frameCap);

    // The game's variables by name: a global (a slot of the global instance), or a variable of an instance (its own
    // slot, or a built-in instance variable such as "x"). Reads of unknown names answer undefined.
    CUnitValue Global(const char* name) const;
    void SetGlobal(const char* name, const RValue& value);
    CUnitValue Variable(CInstance* instance, const char* name) const;
    void SetVariable(CInstance* instance, const char* name, const RValue& value);

    // Live instances of an object (and of objects derived from it) in the current room, and the first of them.
    int Count(int objectIndex) const;
    CInstance* First(int objectIndex) const;
    // The current room's index.
    int Room() const;

private:
    CGameHarness& m_game;
};
