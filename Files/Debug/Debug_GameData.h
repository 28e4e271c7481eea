#pragma once
// The game's structure for a debugger (code objects with their bytecode, objects and events, scripts, names, room and
// instance creation code, time lines) and the debug-information file, each as one reply packet.
class IBuffer;
class IDebugConnection;

// Builds the game-structure packet (command 2) in the buffer from its start.
void Debug_BuildGameStructure(IBuffer* buffer);
void Debug_SendGameStructure(IDebugConnection* connection, IBuffer* buffer);
// Builds the debug-file packet (command 21): magic, size, then the file image or a u32 0.
void Debug_BuildTKDebug(IBuffer* buffer);
void Debug_SendTKDebug(IDebugConnection* connection, IBuffer* buffer);
