/*
 * Drives the overlay, screenshot, persona and identity calls against a fake Steam library. Tests
 * script the fake through functions looked up by name, make the call, then compare the answer with
 * the fake's call log and the console text. Callbacks are posted first and delivered by
 * Steam_Process, so the order is post, poll, ask. The text-copying test at the end needs no
 * running Steam.
 */
#include "SteamFixture.h"

#include "Files/Base/RValue.h"
#include "Files/Base/ValueString.h"
#include "Files/Steam/Steam_Friends.h"

namespace
{
std::string MapText(int32_t map, const char* key)
{
    const RValue* v = DS_MapFind(map, key);
    return v != nullptr && v->Kind() == KIND_STRING ? std::string(v->pString->m_pText) : "<none>";
}
} // namespace

TEST_F(SteamTest, OverlayOpensOnlyTheSixDialogs)
{
    StartSteam();
    // The rows take both ends of the accepted range, 0 and 5, and the first index beyond each, -1
    // and 6. A null name marks a refusal: the answer is 0 and the library is not called.
    const struct
    {
        int index;
        int answer;
        const char* opened;
    } cases[] = {
        {0, 1, "Friends"}, {4, 1, "OfficialGameGroup"}, {5, 1, "Achievements"}, {6, 0, nullptr}, {-1, 0, nullptr}};
    for (const auto& c : cases)
    {
        // The log grows with each call, so it is emptied per row to allow an exact comparison.
        Fake<void()>("FakeSteam_ClearLog")();
        EXPECT_EQ(Steam_ActivateOverlay(c.index), c.answer) << c.index;
        EXPECT_EQ(FakeLog(), c.opened != nullptr ? std::string("ActivateGameOverlay ") + c.opened + "\n" : "")
            << c.index;
    }
}

TEST_F(SteamTest, OverlayOpenersPassTheirArguments)
{
    StartSteam();
    EXPECT_EQ(Steam_ActivateOverlayBrowser("https://example.org/"), 1);
    EXPECT_EQ(Steam_ActivateOverlayUser("steamid", 76561197960287930ull), 1);
    EXPECT_EQ(Steam_ActivateOverlayStore(480), 1);
    // Comparing the whole log also fixes the order of the calls. The 0 after 480 is the store
    // call's flag argument, which the caller does not pass.
    EXPECT_EQ(FakeLog(), "ActivateGameOverlayToWebPage https://example.org/\n"
                         "ActivateGameOverlayToUser steamid 76561197960287930\n"
                         "ActivateGameOverlayToStore 480 0\n");
    EXPECT_EQ(Steam_IsOverlayEnabled(), 1);
}

TEST_F(SteamTest, OverlayCallbackTogglesTheActiveFlag)
{
    StartSteam();
    EXPECT_EQ(Steam_IsOverlayActivated(), 0);
    Post(GameOverlayActivated_t{1});
    Steam_Process();
    EXPECT_EQ(Steam_IsOverlayActivated(), 1);
    Post(GameOverlayActivated_t{0});
    Steam_Process();
    EXPECT_EQ(Steam_IsOverlayActivated(), 0);
    EXPECT_EQ(m_console.m_Text, "Steam overlay now active\nSteam overlay now inactive\n");
}

TEST_F(SteamTest, ScreenshotRequestsCountOncePerPoll)
{
    StartSteam();
    Post(ScreenshotRequested_t{});
    Post(ScreenshotRequested_t{});
    Steam_Process();
    // Two requests before one poll leave a single flag. The first read answers 1 and clears it, so
    // the second answers 0.
    EXPECT_EQ(Steam_IsScreenshotRequested(), 1);
    EXPECT_EQ(Steam_IsScreenshotRequested(), 0);
}

TEST_F(SteamTest, SendScreenshotPrefersTheSaveAreaCopy)
{
    StartSteam();
    // The same name lies in both areas, so the path in the log tells which copy was chosen; the
    // other file exists only in the bundle and shows the fallback.
    CTempSaveArea::Write(m_area.InGame("shot.png"), "bundle");
    CTempSaveArea::Write(m_area.InGame("bundle_only.png"), "bundle");
    CTempSaveArea::Write(m_area.InSave("shot.png"), "saved");
    EXPECT_EQ(Steam_SendScreenshot("shot.png", 640, 480), 1);
    EXPECT_EQ(Steam_SendScreenshot("bundle_only.png", 32, 16), 2);
    EXPECT_EQ(FakeLog(), "AddScreenshotToLibrary " + m_area.InSave("shot.png") + " (null) 640 480\n" +
                             "AddScreenshotToLibrary " + m_area.InGame("bundle_only.png") + " (null) 32 16\n");
    EXPECT_EQ(Steam_SendScreenshot("missing.png", 1, 1), -1);
    EXPECT_EQ(m_console.m_Text, "steam_send_screenshot: failed to find file missing.png\n");
}

TEST_F(SteamTest, KnownPersonaNamePostsItsEventAtOnce)
{
    StartSteam();
    // The name must be known before the query, since that decides whether the event is posted at
    // once. Its quotes must reach the map unescaped.
    Fake<decltype(FakeSteam_AddKnownName)>("FakeSteam_AddKnownName")(77, "Ana \"A\"");
    const int32_t first = Steam_GetUserPersonaName(77);
    std::vector<SSteamEvent> events = Events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].subType, STEAM_ASYNC_EVENT);
    const int32_t map = events[0].map;
    const RValue* id = DS_MapFind(map, "id");
    ASSERT_NE(id, nullptr);
    EXPECT_EQ(id->val, first);
    EXPECT_EQ(MapText(map, "event_type"), "user_persona_name");
    EXPECT_EQ(MapText(map, "persona_name"), "Ana \"A\"");
    const RValue* steamId = DS_MapFind(map, "steamid");
    ASSERT_NE(steamId, nullptr);
    // Steam ids need the integer kind: one such as 76561197960287930 lies above 2^53, where a
    // double no longer holds each integer exactly.
    EXPECT_EQ(steamId->Kind(), KIND_INT64);
    EXPECT_EQ(steamId->v64, 77);
    EXPECT_NE(FakeLog().find("RequestUserInformation 77 1"), std::string::npos);

    // A user Steam must look up first: a new id, and no event.
    const int32_t second = Steam_GetUserPersonaName(78);
    EXPECT_GT(second, first);
    EXPECT_EQ(Events().size(), 1u);
}

TEST_F(SteamTest, UserAndAppQueriesPassSteamsAnswers)
{
    StartSteam();
    // The account id is the low 32 bits of the Steam id, here ffffffff. This value and the app id
    // fffffff0 both have the top bit set, so a signed conversion on the way would show.
    Fake<void(uint64_t)>("FakeSteam_SetSteamId")(0x01100001ffffffffull);
    Fake<void(uint32_t)>("FakeSteam_SetAppId")(0xfffffff0u);
    Fake<void(const char*, const char*)>("FakeSteam_SetLanguages")("spanish", "english,spanish,german");
    EXPECT_EQ(Steam_GetUserSteamId(), 0x01100001ffffffffull);
    EXPECT_EQ(Steam_GetUserAccountId(), 0xffffffffu);
    EXPECT_EQ(Steam_GetAppId(), 0xfffffff0u);
    EXPECT_EQ(Steam_GetCurrentGameLanguage(), "spanish");
    EXPECT_EQ(Steam_GetAvailableGameLanguages(), "english,spanish,german");
    EXPECT_EQ(Steam_GetPersonaName(), "Fake Player");
    EXPECT_EQ(Steam_IsUserLoggedOn(), 1);
    Fake<void(int)>("FakeSteam_SetLoggedOn")(0);
    EXPECT_EQ(Steam_IsUserLoggedOn(), 0);
}

TEST_F(SteamTest, MissingFriendsAndUtilsGiveTheirFixedAnswers)
{
    StartSteam();
    // The pointers are kept and put back at the end, so whatever runs after the test finds the
    // interfaces it started with.
    ISteamFriends* friends = g_pSteam->friends;
    ISteamUtils* utils = g_pSteam->utils;
    g_pSteam->friends = nullptr;
    g_pSteam->utils = nullptr;
    EXPECT_EQ(Steam_ActivateOverlay(1), 0);
    EXPECT_EQ(Steam_IsOverlayEnabled(), 0);
    EXPECT_EQ(Steam_GetPersonaName(), "Unknown");
    g_pSteam->friends = friends;
    g_pSteam->utils = utils;
}

TEST(SteamText, LibraryTextsAreCutAtTheirBound)
{
    EXPECT_EQ(Steam_CopyText(nullptr), "");
    std::string longText(10000, 'x');
    // 10000 characters come back as the first 8192.
    EXPECT_EQ(Steam_CopyText(longText.c_str()).size(), 8192u);
}
