// Steam stats and achievements: fetched once at start-up, changed by scripts, stored back by the frame pump. Each
// back end expects Steam to be initialised and answers 0 while the stats have not arrived.
#pragma once

#include <cstdint>

void Steam_UserStats_Init();
void Steam_UserStats_Shutdown();
// One StoreStats call for all changes since the last successful store; a refused store is tried again next frame.
void Steam_StoreStatsPump();

int Steam_SetAchievement(const char* name);
int Steam_GetAchievement(const char* name);
int Steam_ClearAchievement(const char* name);
int Steam_SetStatInt(const char* name, int32_t value);
int Steam_SetStatFloat(const char* name, double value);
int Steam_SetStatAvgRate(const char* name, double count, double sessionLength);
int32_t Steam_GetStatInt(const char* name);
double Steam_GetStatFloat(const char* name);
double Steam_GetStatAvgRate(const char* name);
int Steam_ResetAllStats();
int Steam_ResetAllStatsAchievements();
int Steam_StatsReady();
