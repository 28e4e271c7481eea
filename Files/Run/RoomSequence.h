#pragma once
// Moving the game between rooms and in and out of play: the room states (play copies of visited rooms, kept for
// persistent rooms), the persistent instances carried from one room to the next, and the game's start and end.
class CRoom;
class CInstance;

// The dummy instance on which room creation code runs while the object model is off; null while no such code runs.
extern CInstance* g_pDummyInstance;

// Makes room index current and starts it: a kept persistent room is restored, any other room gets a fresh play copy
// whose instances run their creation events; carried instances join; game start (first room of the game), the
// room's creation code (first visit) and room start follow.
void StartRoom(int index, bool firstRoomOfGame);
// Leaves the current room (nothing without one): room end (and, when the game ends, clean-up and game end) events,
// persistent instances copied out to be carried, the room kept when persistent, deleted otherwise.
void EndRoom(bool gameEnding);
void SwitchRoom(int index);
void Run_StartGame();
void Run_EndGame();

// The play copy held for room index (null when the room is not kept), and the number of slots.
CRoom* Run_RoomState(int index);
int Run_RoomStateCount();
// Deletes every room state (the current room included); sizes the array to count empty slots and drops carried
// instances (game start).
void Run_DeleteRoomStates();
void Run_SizeRoomStates(int count);
// Stores a play copy in slot index (the array grows to hold it); the slot's old room is not deleted.
void Run_SetRoomState(int index, CRoom* room);
// The instances waiting to be carried into the next room.
int Run_CarriedCount();
// Deletes the carried instances and frees their array (shutdown).
void Run_FreeCarriedInstances();
