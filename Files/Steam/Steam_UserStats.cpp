/*
 * Keeps this game's stats and achievements in step with Steam. Init registers the callbacks and
 * requests the stats; until OnStatsReceived sets s_bStatsReady, getters and setters answer 0
 * without touching the interface. An accepted change raises s_bStorePending, and the next
 * Steam_StoreStatsPump sends all waiting changes in one StoreStats call. The callbacks for stored
 * results only write to the console.
 */
#include "Files/Steam/Steam_UserStats.h"

#include "Files/Steam/SteamCallbacks.h"
#include "Files/Steam/Steam_Leaderboards.h"
#include "Files/Support/Console.h"

namespace
{
bool s_bStatsReady = false;
bool s_bStorePending = false;

// Results of other games' stats are not this game's.
bool ForThisGame(uint64_t gameId)
{
    // The 32-bit app id is widened to 64 bits, so a game id with any higher bit set does not
    // match.
    return gameId == static_cast<uint64_t>(g_pSteam->utils->GetAppID());
}

class UserStatCallbacks
{
public:
    void OnStatsStored(UserStatsStored_t* stored)
    {
        if (!ForThisGame(stored->m_nGameID)) return;
        if (stored->m_eResult == k_EResultOK)
            DebugConsole->Output("StoreStats - success\n");
        else if (stored->m_eResult == 8)
            DebugConsole->Output("StoreStats - some failed to validate\n");
        else
            DebugConsole->Output("Error storing stats\n");
    }
    void OnAchievementStored(UserAchievementStored_t* stored)
    {
        if (ForThisGame(stored->m_nGameID)) DebugConsole->Output("achievement store SUCCESS\n");
    }
    void OnStatsReceived(UserStatsReceived_t* received)
    {
        if (!ForThisGame(received->m_nGameID)) return;
        if (received->m_eResult != k_EResultOK)
        {
            DebugConsole->Output("RequestStats - failed: %d\n", received->m_eResult);
            return;
        }
        DebugConsole->Output("Received stats and achievements from Steam\n");
        s_bStatsReady = true;
    }

    // Each CCallback registers when constructed and unregisters when destroyed, so creating and
    // deleting this object starts and stops delivery. They keep this, so the object must stay at
    // one address.
    CCallback<UserStatCallbacks, UserStatsStored_t> m_Stored{this, &UserStatCallbacks::OnStatsStored};
    CCallback<UserStatCallbacks, UserAchievementStored_t> m_AchievementStored{this,
                                                                              &UserStatCallbacks::OnAchievementStored};
    CCallback<UserStatCallbacks, UserStatsReceived_t> m_Received{this, &UserStatCallbacks::OnStatsReceived};
};
UserStatCallbacks* s_pCallbacks = nullptr;

// A change that Steam accepted is stored by the next pump.
int Changed(bool accepted)
{
    // A refused change leaves the flag alone, so an earlier accepted one that still waits is not
    // lost.
    if (accepted) s_bStorePending = true;
    return accepted ? 1 : 0;
}

int ResetAll(bool achievementsToo)
{
    // The answer tells whether the stats had arrived, not what ResetAllStats returned.
    if (!s_bStatsReady) return 0;
    if (g_pSteam->userStats != nullptr) g_pSteam->userStats->ResetAllStats(achievementsToo);
    s_bStorePending = true;
    return 1;
}
} // namespace

void Steam_UserStats_Init()
{
    // Registered before the request below, so that its reply finds a listener.
    s_pCallbacks = new UserStatCallbacks;
    Steam_Leaderboards_Init();
    s_bStatsReady = false;
    s_bStorePending = false;
    // A client without the interface cannot start the module; the other back ends are never reached without stats.
    if (g_pSteam->userStats != nullptr) g_pSteam->userStats->RequestCurrentStats();
}

void Steam_UserStats_Shutdown()
{
    delete s_pCallbacks;
    s_pCallbacks = nullptr;
    Steam_Leaderboards_Shutdown();
}

void Steam_StoreStatsPump()
{
    if (!s_bStorePending || !s_bStatsReady) return;
    DebugConsole->Output("StoreStats called\n");
    // True from StoreStats means only that Steam took the request; the outcome comes later in
    // OnStatsStored, which does not raise the flag again.
    s_bStorePending = !g_pSteam->userStats->StoreStats();
}

int Steam_SetAchievement(const char* name)
{
    return s_bStatsReady ? Changed(g_pSteam->userStats->SetAchievement(name)) : 0;
}

int Steam_GetAchievement(const char* name)
{
    bool achieved = false;
    // The whole && chain is the condition of ?:, so 1 needs ready stats, a successful call and an
    // unlocked achievement. The order matters: achieved is read after the call has filled it.
    return s_bStatsReady && g_pSteam->userStats->GetAchievement(name, &achieved) && achieved ? 1 : 0;
}

int Steam_ClearAchievement(const char* name)
{
    return s_bStatsReady ? Changed(g_pSteam->userStats->ClearAchievement(name)) : 0;
}

int Steam_SetStatInt(const char* name, int32_t value)
{
    return s_bStatsReady ? Changed(g_pSteam->userStats->SetStat(name, value)) : 0;
}

int Steam_SetStatFloat(const char* name, double value)
{
    // The cast picks the float overload of SetStat; a plain double would be ambiguous between
    // int32_t and float. It also rounds: 16777217 is stored as 16777216.
    return s_bStatsReady ? Changed(g_pSteam->userStats->SetStat(name, static_cast<float>(value))) : 0;
}

int Steam_SetStatAvgRate(const char* name, double count, double sessionLength)
{
    if (!s_bStatsReady) return 0;
    return Changed(g_pSteam->userStats->UpdateAvgRateStat(name, static_cast<float>(count), sessionLength));
}

int32_t Steam_GetStatInt(const char* name)
{
    int32_t value = 0;
    // A 0 can be a real value, an unknown name or stats not yet received; Steam_StatsReady tells
    // the last case apart.
    return s_bStatsReady && g_pSteam->userStats->GetStat(name, &value) ? value : 0;
}

double Steam_GetStatFloat(const char* name)
{
    float value = 0;
    return s_bStatsReady && g_pSteam->userStats->GetStat(name, &value) ? value : 0.0;
}

double Steam_GetStatAvgRate(const char* name)
{
    // Steam keeps the computed average as a float, so the ordinary float getter reads it.
    return Steam_GetStatFloat(name);
}

int Steam_ResetAllStats()
{
    return ResetAll(false);
}

int Steam_ResetAllStatsAchievements()
{
    return ResetAll(true);
}

int Steam_StatsReady()
{
    return s_bStatsReady ? 1 : 0;
}
