// Services this platform does not offer, registered so that games using them run: advertising, clickables, store
// rating, the social network, analytics, Windows-Phone tiles, the extension stubs, and the names of other platforms'
// services on one routine that answers -1.
#pragma once

void InitInertPlatformFunctions();
void InitOtherPlatformFunctions();
// The other platforms' names, for inspection.
int OtherPlatform_NameCount();
const char* OtherPlatform_Name(int index);
