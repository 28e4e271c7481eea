// The achievement, leaderboard, OpenFeint-era and cloud built-ins. They check their arguments and hand them to the
// platform layer, whose services are inert on this platform.
#pragma once

#include <cstdint>

class HTTP_REQ_CONTEXT;

// The Other event sub-type of a cloud answer.
constexpr int CLOUD_EVENT_SUBTYPE = 67;

void InitAchievementFunctions();

// The completion handed to the platform's cloud calls: builds the event map of a finished request ("id",
// "errorString", "resultString", "status", "description") into *mapId and answers the cloud event's sub-type.
int Cloud_OnComplete(HTTP_REQ_CONTEXT* record, void* userData, int32_t* mapId);
