// Handler objects that each wait for the result of one asynchronous Steam call and delete themselves once it has
// been handled. Each belongs to a group; a module's shutdown deletes the handlers of its groups still waiting, which
// unregisters their call results.
#pragma once

enum ESteamHandlerGroup
{
    STEAM_HANDLERS_FILE_SHARE,
    STEAM_HANDLERS_PUBLISH_SHARE,
    STEAM_HANDLERS_LEADERBOARD,
    STEAM_HANDLERS_UGC,
};

class CSteamPendingHandler
{
public:
    explicit CSteamPendingHandler(ESteamHandlerGroup group);
    virtual ~CSteamPendingHandler();
    CSteamPendingHandler(const CSteamPendingHandler&) = delete;
    CSteamPendingHandler& operator=(const CSteamPendingHandler&) = delete;

    // Deletes every handler of the group.
    static void DeleteGroup(ESteamHandlerGroup group);

private:
    ESteamHandlerGroup m_group;
};
