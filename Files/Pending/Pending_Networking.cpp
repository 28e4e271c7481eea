#include "Files/Pending/Pending_Networking.h"

void InitNetworkingFunctions() {}
void Socket_FreeAll() {}

void Network_Poll() {}
