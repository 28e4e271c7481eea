#include "Files/Pending/Pending_Networking.h"

void InitNetworkingFunctions() {}
void Socket_FreeAll() {}
void Run_ProcessAsyncEvents() {}

void Network_Poll() {}
