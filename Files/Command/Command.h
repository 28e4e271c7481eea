#pragma once
// The runner's commands: creating, destroying and changing instances, requesting room changes and the end or
// restart of the game (carried out by the frame loop after the current stage), screen capture, zip extraction, and
// the reset and release of the run state.
#include <cstdint>

class CInstance;
class CRoom;

// Creation: the object must exist (else a non-fatal error and null); the current room makes the instance, then its
// pre-create and create events run (other = itself).
CInstance* Command_InstanceCreate(int objectIndex, float x, float y);
CInstance* Command_InstanceCreateDepth(int objectIndex, int depth, float x, float y);
CInstance* Command_InstanceCreateLayerId(int objectIndex, int layerId, float x, float y);
CInstance* Command_InstanceCreateLayerName(int objectIndex, const char* layerName, float x, float y);
// The pre-create and create events of a new instance (self = other = it); then its create-events-run flag is set.
void Command_InstanceRunCreationEvents(CInstance* instance);
// Destroy and clean-up events run once; the instance is marked and removed by the room's next removal pass.
void Command_InstanceDestroy(CInstance* instance);
// Only the clean-up event runs; the destroy-events-run flag is neither read nor set.
void Command_InstanceDestroyWithoutEvent(CInstance* instance);
void Command_InstanceChange(CInstance* instance, int objectIndex, bool performEvents);
void Command_SetSprite(CInstance* instance, int spriteIndex);

void Command_RoomGoto(int index);
void Command_RoomGotoPrevious();
void Command_RoomGotoNext();
void Command_RoomRestart();
void Command_GameEnd();
void Command_GameRestart();

// Writes the part of the back buffer that shows the application surface as an opaque PNG file in the save area.
void Command_ScreenSave(const char* fileName);
// The same for the w x h block at window pixel (x, y), clipped to the window; nothing when no pixel is left.
void Command_ScreenSavePart(const char* fileName, int x, int y, int w, int h);
// RGBA blocks of width x height pixels: every alpha byte set to 255; red and blue exchanged.
void Pixels_SetOpaque(unsigned char* pixels, int width, int height);
void Pixels_SwapRedBlue(unsigned char* pixels, int width, int height);
// Extracts every entry of a zip archive into destinationDir; the first nameCount entries' output paths are written
// into names (nameStride bytes each). Returns the number of entries, 0 when the archive cannot be opened.
// The sizes an archive declares for its entries, added up, and the archive file's own size; false when it cannot be
// opened.
bool Command_ZipExpandedSize(const char* archivePath, uint64_t* expanded, uint64_t* archiveBytes);
int32_t Command_ZipUnzip(const char* archivePath, const char* destinationDir, int nameCount, int nameStride,
                         char* names);

// Run state: captions, score, lives, health and the loop's flags back to their start values (start-up); released at
// shutdown.
void Run_ResetState();
void Run_FreeState();
void Run_SetCurrentRoom(CRoom* room);

// The typed entries of game_end, game_restart and room_goto_next.
void F_GameEnd_Direct();
void F_GameRestart_Direct();
void F_RoomGotoNext_Direct();
