// What the banner and the end screen ask of the drawing built-ins in a map room: the band, the English game-over
// image with its shadows, and nothing for an ordinary win. The built-ins are swapped for recorders while a test runs.
#include "Game/PlayFixture.h"
#include "game/ResourceIds.h"

#include "support/BuiltinSpy.h"

#include <optional>
#include <string>
#include <vector>

using namespace play;

namespace
{
constexpr char kLine[] = "draw_line_width_colour", kBackgroundExt[] = "draw_background_ext",
               kBackground[] = "draw_background";

class CPlayDrawTest : public CPlayTest
{
protected:
    void SetUp() override
    {
        CPlayTest::SetUp();
        Boot();
        m_draws.emplace(std::initializer_list<const char*>{kLine, kBackgroundExt, kBackground},
                        CBuiltinSpy::EMode::StandIn);
    }
    void TearDown() override
    {
        m_draws.reset();
        CPlayTest::TearDown();
    }
    const std::vector<SSpiedCall>& DrawCalls() const { return m_draws->Calls(); }

    std::optional<CBuiltinSpy> m_draws;
};

// The band across view 0 (640 x 480): white, 80 wide, at y 240; black edges 5 wide at 200 and 280.
void ExpectBand(const std::vector<SSpiedCall>& calls)
{
    ASSERT_GE(calls.size(), 3u);
    const double rows[3][3] = {{240, 80, 16777215}, {200, 5, 0}, {280, 5, 0}};
    for (int k = 0; k < 3; ++k)
    {
        EXPECT_EQ(calls[k].name, kLine);
        EXPECT_EQ(calls[k].numbers,
                  (std::vector<double>{0, rows[k][0], 640, rows[k][0], rows[k][1], rows[k][2], rows[k][2]}));
    }
}

// Background 15 with its four black shadows, its top-left at (229, top).
void ExpectTitleImage(const std::vector<SSpiedCall>& calls, size_t from, double top)
{
    ASSERT_EQ(calls.size(), from + 5);
    const double offsets[4][2] = {{-0.7, -0.7}, {0.7, 0.7}, {0.7, -0.7}, {-0.7, 0.7}};
    for (int k = 0; k < 4; ++k)
    {
        EXPECT_EQ(calls[from + k].name, kBackgroundExt);
        ASSERT_EQ(calls[from + k].numbers.size(), 8u);
        EXPECT_DOUBLE_EQ(calls[from + k].numbers[0], 15);
        EXPECT_NEAR(calls[from + k].numbers[1], 229 + offsets[k][0], 1e-9);
        EXPECT_NEAR(calls[from + k].numbers[2], top + offsets[k][1], 1e-9);
        EXPECT_DOUBLE_EQ(calls[from + k].numbers[6], 0);
    }
    EXPECT_EQ(calls[from + 4].name, kBackground);
    EXPECT_EQ(calls[from + 4].numbers, (std::vector<double>{15, 229, top}));
}
} // namespace

// The band, the title and the map's gun in the language of the game; a custom level names no gun.
TEST_F(CPlayDrawTest, TheBannerDrawsTheBandTitleAndGun)
{
    struct SCase
    {
        int room;
        double mode, language;
        const char *title, *gun;
        double titleY;
    };
    const SCase cases[] = {
        {19, 0, 0, "Level: 7", "Crossbow", 225},  {19, 4, 1, "Nivel: 7", "Ballesta", 225},
        {15, 1, 1, "Nivel: 7", "Escopeta", 225},  {22, 0, 0, "Level: 7", "Flamethrower", 225},
        {19, 2, 0, "Custom Level", nullptr, 239}, {19, 3, 1, "Nivel personalizado", nullptr, 239},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "room " << c.room << " mode " << c.mode << " language " << c.language);
        StartRoom(c.room, c.mode, 7, {{"is_spanish", c.language}});
        CInstance* banner =
            All(Obj::obj_level_start).empty() ? Create(0, 0, Obj::obj_level_start) : All(Obj::obj_level_start).front();
        m_draws->Clear();
        CBuiltinSpy texts({"draw_text", "draw_set_colour"});
        ovl_Object_obj_level_start_Draw_73(banner, nullptr);
        ExpectBand(DrawCalls());
        EXPECT_EQ(DrawCalls().size(), 3u);
        // Each shadowed text ends with its coloured copy, in red, at its own place; the draw leaves white set.
        std::vector<std::pair<std::string, std::vector<double>>> drawn;
        std::vector<double> colours; // the colour set when each text was drawn
        double colour = -1;
        for (const SSpiedCall& call : texts.Calls())
            if (call.name == "draw_set_colour")
                colour = call.Real(0);
            else
            {
                drawn.push_back({call.texts.at(0), {call.numbers[0], call.numbers[1]}});
                colours.push_back(colour);
            }
        EXPECT_EQ(colour, 16777215);
        ASSERT_EQ(drawn.size(), c.gun ? 10u : 5u);
        EXPECT_EQ(drawn[4], (std::pair<std::string, std::vector<double>>{c.title, {320, c.titleY}}));
        EXPECT_EQ(colours[4], 255);
        if (c.gun)
        {
            EXPECT_EQ(drawn[9], (std::pair<std::string, std::vector<double>>{c.gun, {320, 260}}));
            EXPECT_EQ(colours[9], 255);
        }
    }
}

TEST_F(CPlayDrawTest, TheEndScreenByEnding)
{
    struct SCase
    {
        double mode, level, language;
        bool won;
        double imageTop;                                   // 0: no title image
        std::vector<std::pair<std::string, double>> texts; // each shadowed text and its centre's y
    };
    const SCase cases[] = {
        {2, 1, 0, false, 227, {}},                  // English custom loss: the image 13 above the centre
        {0, 7, 0, false, 215, {{"Level: 7", 260}}}, // English survival loss: 25 above, the level line below
        {4, 7, 1, false, 0, {{"Juego terminado", 227}, {"Nivel: 7", 260}}}, // Spanish: the title is text
        {2, 1, 1, false, 0, {{"Juego terminado", 239}}},
        {0, 50, 0, true, 0, {{"All Levels Complete", 239}}}, // all levels complete: band and title text
        {2, 1, 0, true, 0, {{"Level Complete", 239}}},       // custom win: band and title text
        {3, 1, 1, true, 0, {{"Nivel completado", 239}}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " level " << c.level << (c.won ? " won" : " lost")
                                        << " language " << c.language);
        StartRoom(Room::rm_map_building, c.mode, c.level, {{"is_spanish", c.language}});
        CInstance* end = Create(0, 0, Obj::obj_game_over);
        Set(end, "mission_complete", c.won ? 1.0 : 0.0);
        ovl_Object_obj_game_over_Step_0(end, nullptr);
        m_draws->Clear();
        CBuiltinSpy texts({"draw_text"});
        ovl_Object_obj_game_over_Draw_73(end, nullptr);
        ExpectBand(DrawCalls());
        if (c.imageTop > 0)
            ExpectTitleImage(DrawCalls(), 3, c.imageTop);
        else
            EXPECT_EQ(DrawCalls().size(), 3u);
        const std::vector<SSpiedCall> drawn = texts.Of("draw_text");
        ASSERT_EQ(drawn.size(), 5 * c.texts.size());
        for (size_t k = 0; k < c.texts.size(); ++k)
        {
            const SSpiedCall& top = drawn[5 * k + 4];
            EXPECT_EQ(top.texts.at(0), c.texts[k].first);
            EXPECT_EQ(top.numbers[0], 320) << c.texts[k].first;
            EXPECT_EQ(top.numbers[1], c.texts[k].second) << c.texts[k].first;
        }
    }

    // An ordinary win passes on at once and draws nothing.
    StartRoom(Room::rm_map_building, 0, 12);
    CInstance* end = Create(0, 0, Obj::obj_game_over);
    Set(end, "mission_complete", 1.0);
    ovl_Object_obj_game_over_Step_0(end, nullptr);
    EXPECT_DOUBLE_EQ(Alarm(end, 0), 1);
    m_draws->Clear();
    ovl_Object_obj_game_over_Draw_73(end, nullptr);
    EXPECT_TRUE(DrawCalls().empty());
}
