#pragma once
// Placeholder for networking until it is built: no built-ins are registered and no socket is open.
void InitNetworkingFunctions();
void Socket_FreeAll();
// The step's network poll: no socket is open.
void Network_Poll();
