#pragma once
// Saved games: a snapshot of the running game (run globals, global variables, cameras, every kept room state with its
// instances, virtual keys) in a buffer. Saving happens at once; a load is queued and carried out at the start of the
// next step, so no event code runs while the world is replaced.
class IBuffer;

constexpr int SAVED_GAME_FORMAT = 851;

// Writes a saved game at the buffer's position.
void Run_WriteSavedGame(IBuffer* buffer);
// game_save_buffer: false when the buffer does not exist.
bool Run_SaveToBuffer(int bufferIndex);
// game_save: writes the saved game to the named file of the save area.
void Run_GameSave(const char* name);
// game_load_buffer: queues a load from the game's buffer; false (with a warning) while a file load is pending or when
// the buffer does not exist.
bool Run_QueueLoadBuffer(int bufferIndex);
// game_load: reads the named file (save area first, then the bundle) into a new buffer and queues it; a second load
// while one is pending is ignored with a warning.
void Run_GameLoad(const char* name);
// Carries out the queued load, if any. A load that fails leaves the game as it was; false then and when nothing was
// queued.
bool Run_PerformQueuedLoad();
// True while a load waits for the next step.
bool Run_LoadQueued();
