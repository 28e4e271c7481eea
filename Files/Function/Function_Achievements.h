// The achievement, leaderboard, OpenFeint-era and cloud built-ins. No game service exists on this platform: the
// posting built-ins check their arguments, and the others answer their fixed values.
#pragma once

void InitAchievementFunctions();
