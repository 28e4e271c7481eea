// Sounds the game makes at run time: buffer sounds (PCM read in place from a script buffer), play queues fed with
// buffer sounds one after another, Ogg streams played from their file, recorders and sync groups.
#pragma once

#include <cstdint>

struct CAudioVoice;

int Audio_CreateBufferSound(int buffer, int type, int rate, int offset, int length, int channels);
int Audio_FreeBufferSound(int id);
int Audio_CreatePlayQueue(int type, int rate, int channels);
int Audio_QueueSound(int queue, int buffer, int offset, int length);
int Audio_FreePlayQueue(int id);
// Takes the played buffers off a queue's voice, frees their buffer sounds and reports each (event 74).
void Audio_UnqueueProcessed(CAudioVoice* voice, int queueId, bool shutdown);
// Every play queue's voice gives back its played buffers (each tick).
void Audio_TickQueues();
int Audio_CreateStream(const char* name);
int Audio_DestroyStream(int id);

int Audio_GetRecorderCount();
int Audio_GetRecorderInfo(int device);
int Audio_StartRecording(int device);
int Audio_StopRecording(int recorder);
// Hands every recorder's samples to the game once there are more than 0.1 s (each tick).
void Audio_TickRecorders();
// Stops every recording and frees the recorders and device names (shutdown).
void Audio_FreeRecorders();

int Audio_CreateSyncGroup(bool loop);
void Audio_DestroySyncGroup(int group);
int Audio_PlayInSyncGroup(int group, int soundId);
void Audio_StartSyncGroup(int group);
void Audio_StopSyncGroup(int group);
void Audio_PauseSyncGroup(int group);
void Audio_ResumeSyncGroup(int group);
double Audio_SyncGroupTrackPos(int group);
bool Audio_SyncGroupIsPlaying(int group);
// Shows the group's streaming text (the whole audio debug word becomes 0x20), or nothing for -1.
void Audio_SyncGroupDebug(int group);
// The streaming engine's debug text; drawn while the debug word has 0x20.
void Audio_DrawDebugOverlay();
