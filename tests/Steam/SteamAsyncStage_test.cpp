// A Steam notice pumped by the frame's Steam stage reaches an instance's Other 69 event through the asynchronous
// stage, with async_load describing it.
#include "Object/ObjectFixture.h"
#include "SteamFixture.h"

#include "Files/Base/RValue.h"
#include "Files/Base/ValueString.h"
#include "Files/Runner/CompiledGameInfo.h"
#include "Files/Steam/Steam_Friends.h"

namespace
{
// What the handler read from async_load, copied out while the map exists. The test checks it after
// the stage has finished, when async_load is back to -1.
struct SSeenSteamEvent
{
    std::string type;
    // Stays -1 if published_file_id is missing or is not an int64, so a wrong kind fails the check
    // as an absent key does.
    int64_t item = -1;
    bool mapAlive = false;
};
std::vector<SSeenSteamEvent> g_Seen;

// The Other 69 event of the test object: notes what async_load holds.
void Unit_SteamEvent(CInstance*, CInstance*)
{
    SSeenSteamEvent seen;
    const RValue* type = DS_MapFind(async_load, "event_type");
    if (type != nullptr && type->Kind() == KIND_STRING) seen.type = type->pString->m_pText;
    const RValue* item = DS_MapFind(async_load, "published_file_id");
    if (item != nullptr && item->Kind() == KIND_INT64) seen.item = item->v64;
    seen.mapAlive = DS_MapExists(async_load);
    g_Seen.push_back(seen);
}

// Gives the object fixture's clean-up and spawning to a test of another fixture.
struct SObjects : ObjectModelTest
{
    using ObjectModelTest::Reset;
    using ObjectModelTest::Spawn;
    void TestBody() override {}
};
} // namespace

class SteamAsyncStageTest : public SteamTest
{
protected:
    void SetUp() override
    {
        SteamTest::SetUp();
        SObjects::Reset();
        g_CurrentRoom = new CRoom();
        // The entry's name carries the object's name and the event number, so it has to change
        // together with the "obj_steam" given to MakeObject below. The cast only stores the
        // handler in the table's plain pointer type; a call needs the two-instance signature
        // again.
        m_Codes[0] = {"ovl_Object_obj_steam_Other_69", reinterpret_cast<void (*)()>(&Unit_SteamEvent)};
        m_Info.codes = m_Codes;
        m_Info.codeCount = 1;
        m_pSaved = g_GameFile.compiled;
        g_GameFile.compiled = &m_Info;
        m_Image = std::make_unique<CObjectImage>(
            std::vector<std::optional<SGDObject>>{MakeObject("obj_steam", -1, {{EV_OTHER, STEAM_ASYNC_EVENT, 0}})});
        ASSERT_TRUE(m_Image->Load());
        Object_BuildEventLists();
        SObjects::Spawn(0, 100001);
        g_Seen.clear();
        StartSteam();
    }
    // Puts the saved pointer back because m_Info is a member of the fixture: g_GameFile.compiled
    // would otherwise point into a destroyed object when the next test runs.
    void TearDown() override
    {
        SteamTest::TearDown();
        SObjects::Reset();
        g_GameFile.compiled = m_pSaved;
    }
    SCodeEntry m_Codes[1] = {};
    SCompiledGameInfo m_Info = {};
    SCompiledGameInfo* m_pSaved = nullptr;
    std::unique_ptr<CObjectImage> m_Image;
};

TEST_F(SteamAsyncStageTest, NoticeReachesTheInstancesSteamEvent)
{
    Post(RemoteStoragePublishedFileSubscribed_t{78, 480});
    Steam_Process();
    EXPECT_TRUE(g_Seen.empty()) << "delivered by the asynchronous stage, not inside the pump";
    Run_ProcessAsyncEvents();
    ASSERT_EQ(g_Seen.size(), 1u);
    EXPECT_EQ(g_Seen[0].type, "ugc_item_subscribed");
    EXPECT_EQ(g_Seen[0].item, 78);
    EXPECT_TRUE(g_Seen[0].mapAlive);
    // The map lives only for the event: the handler saw it alive, and afterwards the handle is
    // reset and the queue is empty.
    EXPECT_EQ(async_load, -1);
    EXPECT_EQ(AsyncEventQueue, nullptr);
}
