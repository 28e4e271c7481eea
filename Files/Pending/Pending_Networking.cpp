/*
 * Gives the networking calls empty bodies and starts async_load at -1, for no event map.
 */
#include "Files/Pending/Pending_Networking.h"

void InitNetworkingFunctions() {}
void Socket_FreeAll() {}
void Run_ProcessAsyncEvents() {}
int32_t async_load = -1;

void Network_Poll() {}
