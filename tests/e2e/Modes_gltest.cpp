// The game's modes played on its own program, each from a save area where the first-run choices were made and
// slot 1 created (the run first_choices): survival with the pause menu, a custom level won and one lost, the
// progressive zombie mode, the two-player set-up refusing to start without pads, and two players with virtual pads
// winning and losing a custom level. All run in a full-screen window
// of 1024 x 768; survival also in one of 640 x 480 and the custom level won in one of 1280 x 1024 (another shape:
// the game's view is stretched over it, and the script's mouse positions with it).
#include "tests/e2e/GameRun.h"

#include <algorithm>
#include <cmath>

using namespace e2e;

namespace
{
constexpr uint8_t kYellow[3] = {255, 255, 0}, kRed[3] = {255, 0, 0};

class ModeRuns : public CGameRunTest
{
protected:
    void SetUp() override
    {
        CGameRunTest::SetUp();
        if (HasFatalFailure()) return;
        ExpectRun(Play("first_choices"), {0, 1, 2, 3, 5, 3});
    }

    // A shot of a menu screen: sane and holding the colour of the labels (yellow; red on the zombie screen).
    void ExpectMenuShot(const SRunResult& run, int frame, const uint8_t (&label)[3] = kYellow)
    {
        SImage shot;
        ExpectSaneShot(run, frame, shot);
        EXPECT_GT(shot.Count(label[0], label[1], label[2], 8), 200u) << run.name << " frame " << frame;
    }
    // A shot of a map room in play: sane and mostly the map's floor.
    void ExpectLevelShot(const SRunResult& run, int frame, const std::string& map, SImage& shot)
    {
        ExpectSaneShot(run, frame, shot);
        SImage floor;
        ASSERT_TRUE(LoadFloor(map, floor)) << map;
        EXPECT_GT(MatchingShare(shot, floor, 40), 0.5) << run.name << " frame " << frame;
    }

    void SurvivalArcadeLevelPausedResumedAndQuit();
    void CustomLevelWon();
};

class ModeRunsAtSize : public ModeRuns, public ::testing::WithParamInterface<SWindowSize>
{
protected:
    ModeRunsAtSize() { m_window = GetParam(); }
};
} // namespace

TEST_F(ModeRuns, SurvivalArcadeLevelPausedResumedAndQuit)
{
    SurvivalArcadeLevelPausedResumedAndQuit();
}

TEST_F(ModeRuns, CustomLevelWon)
{
    CustomLevelWon();
}

class ModeRunsSmall : public ModeRunsAtSize
{
};
TEST_P(ModeRunsSmall, SurvivalArcadeLevelPausedResumedAndQuit)
{
    SurvivalArcadeLevelPausedResumedAndQuit();
}
INSTANTIATE_TEST_SUITE_P(Window, ModeRunsSmall, ::testing::Values(SWindowSize{640, 480}), SizeName);

class ModeRunsLarge : public ModeRunsAtSize
{
};
TEST_P(ModeRunsLarge, CustomLevelWon)
{
    CustomLevelWon();
}
INSTANTIATE_TEST_SUITE_P(Window, ModeRunsLarge, ::testing::Values(SWindowSize{1280, 1024}), SizeName);

void ModeRuns::SurvivalArcadeLevelPausedResumedAndQuit()
{
    const int paused = 370, resumed = 430;
    const SRunResult run = Play("survival_arcade", {160, paused, resumed});
    ExpectRun(run, {0, 2, 3, 5, 12, 13, 12, 5, 3});
    ExpectMenuShot(run, 160);
    SImage pausedShot, resumedShot;
    ExpectLevelShot(run, resumed, "building", resumedShot);
    ExpectSaneShot(run, paused, pausedShot);
    // The pause menu's white title band lies across the middle of the view (80 of its 480 rows, the title in its
    // centre); play has none there. The row 25 view pixels above the centre is band but no title.
    const int row = pausedShot.height * 215 / 480;
    EXPECT_GT(WhiteShare(pausedShot, row), 0.9);
    EXPECT_LT(WhiteShare(resumedShot, row), 0.2);
}

void ModeRuns::CustomLevelWon()
{
    const SRunResult run = Play("custom_won", {200, 600});
    ExpectRun(run, {0, 2, 3, 5, 10, 13, 10, 5, 3});
    ExpectMenuShot(run, 200);
    SImage level;
    ExpectLevelShot(run, 600, "building", level);
    const SIni slot = ReadSave("Kestrova_Save");
    EXPECT_EQ(IniValue(slot, "Custom", "Map0"), "1");
    EXPECT_EQ(IniValue(slot, "Custom", "Gun3"), "1");
    EXPECT_EQ(IniValue(slot, "TotalKills", "Custom"), "1");
}

TEST_F(ModeRuns, CustomLevelLostToZombies)
{
    // At frame 620 the zombies close in on the standing player; at 680 the end screen shows its band.
    const SRunResult run = Play("custom_lost", {620, 680});
    ExpectRun(run, {0, 2, 3, 5, 10, 13, 10, 5, 3});
    SImage level, end;
    ExpectLevelShot(run, 620, "building", level);
    ExpectSaneShot(run, 680, end);
    const int row = end.height * 215 / 480;
    EXPECT_GT(WhiteShare(end, row), 0.9);
    EXPECT_LT(WhiteShare(level, row), 0.2);
    const SIni slot = ReadSave("Kestrova_Save");
    EXPECT_EQ(IniValue(slot, "Custom", "Map0"), "<none>");
}

TEST_F(ModeRuns, ZombiesProgressiveStartsAtTheStoredLevel)
{
    const SRunResult run = Play("zombies_progressive", {200, 285, 315});
    ExpectRun(run, {0, 2, 3, 5, 11, 13, 11, 5, 3});
    ExpectMenuShot(run, 200, kRed);
    // The banner has ended: between the two shots the zombies walk towards the player, who stands where the level
    // placed it (the top left room). The nearest zombie green is measured from the player's place in view units.
    SImage first, second;
    ExpectLevelShot(run, 285, "building", first);
    ExpectLevelShot(run, 315, "building", second);
    const auto nearestZombie = [](const SImage& shot)
    {
        double best = 1e9;
        for (int y = 0; y < shot.height; ++y)
            for (int x = 0; x < shot.width; ++x)
            {
                const uint8_t* p = shot.At(x, y);
                if (p[1] > 120 && p[1] > p[0] + 30 && p[1] > p[2] + 30)
                    best = std::min(best, std::hypot((x * 1024.0 / shot.width) - 178, (y * 768.0 / shot.height) - 128));
            }
        return best;
    };
    const double before = nearestZombie(first), after = nearestZombie(second);
    EXPECT_LT(before, 1e9) << "no zombie in view";
    EXPECT_LT(after, before - 30) << "nearest zombie " << before << " then " << after;
    EXPECT_EQ(IniValue(ReadSave("Kestrova_Save"), "Progressive", "ZSP"), "1");
}

TEST_F(ModeRuns, TwoPlayersRefusedWithoutPads)
{
    const SRunResult run = Play("two_players", {320});
    ExpectRun(run, {0, 2, 3, 5, 12, 7, 12, 5, 3});
    ExpectMenuShot(run, 320);
    // "Players aren't ready." in the label orange on Start's row, right of the button: a line of about 350 of the
    // view's 1024 columns, where a bare "Ready." would end before the band's right half.
    SImage shot;
    ExpectSaneShot(run, 320, shot);
    const auto band = [&](int left, int right)
    {
        return shot.Count(255, 128, 0, 24, shot.width * left / 1024, shot.height * 625 / 768, shot.width * right / 1024,
                          shot.height * 655 / 768);
    };
    EXPECT_GT(band(270, 630), 900u);
    EXPECT_GT(band(450, 630), 300u);
}

namespace
{
// The two players' name tags over them in play: blue for player 1, orange for player 2.
constexpr uint8_t kPlayerOneTag[3] = {48, 100, 195}, kPlayerTwoTag[3] = {225, 100, 36};

// The end screen's band across the middle of the view, titled "Level Complete" for a level won and the shorter
// "GAME OVER" for one lost (its colour changes as it shows): the title's width tells them apart.
void ExpectEndBand(const SImage& end, bool won)
{
    const int row = end.height * 215 / 480;
    EXPECT_GT(WhiteShare(end, row), 0.9);
    int left = end.width, right = -1;
    for (int y = end.height * 228 / 480; y < end.height * 252 / 480; ++y)
        for (int x = 0; x < end.width; ++x)
        {
            const uint8_t* p = end.At(x, y);
            if (std::min({p[0], p[1], p[2]}) >= 200) continue;
            left = std::min(left, x);
            right = std::max(right, x);
        }
    const double share = right < left ? 0 : static_cast<double>(right - left + 1) / end.width;
    // About 0.38 of the width for "Level Complete", 0.25 for "GAME OVER".
    if (won)
        EXPECT_GT(share, 0.32) << "title across " << left << ".." << right;
    else
        EXPECT_LT(share, 0.3) << "title across " << left << ".." << right;
}
} // namespace

TEST_F(ModeRuns, TwoPlayersWithPadsWinACustomLevel)
{
    const SRunResult run = Play("two_players_won", {505, 700, 800});
    ExpectRun(run, {0, 2, 3, 5, 10, 7, 13, 10, 5, 3});
    SImage level, end;
    ExpectLevelShot(run, 700, "building", level);
    // Both players are in play, each with its tag.
    const size_t area = static_cast<size_t>(level.width) * level.height / (640 * 480 / 100);
    EXPECT_GT(level.Count(kPlayerOneTag[0], kPlayerOneTag[1], kPlayerOneTag[2], 20), area);
    EXPECT_GT(level.Count(kPlayerTwoTag[0], kPlayerTwoTag[1], kPlayerTwoTag[2], 20), area);
    ExpectSaneShot(run, 800, end);
    ExpectEndBand(end, true);
}

TEST_F(ModeRuns, TwoPlayersWithPadsLoseACustomLevelToZombies)
{
    const SRunResult run = Play("two_players_lost", {700, 800});
    ExpectRun(run, {0, 2, 3, 5, 10, 7, 13, 10, 5, 3});
    SImage level, end;
    ExpectLevelShot(run, 700, "building", level);
    const size_t area = static_cast<size_t>(level.width) * level.height / (640 * 480 / 100);
    EXPECT_GT(level.Count(kPlayerOneTag[0], kPlayerOneTag[1], kPlayerOneTag[2], 20), area);
    EXPECT_GT(level.Count(kPlayerTwoTag[0], kPlayerTwoTag[1], kPlayerTwoTag[2], 20), area);
    ExpectSaneShot(run, 800, end);
    ExpectEndBand(end, false);
}
