#pragma once
// Placeholder for `audio_play_sound_at` until the audio engine's built-ins are registered: it plays nothing, answers
// a new sound id for each call and remembers which sound asset each call asked for (tests read that list).
#include <vector>

void Pending_RegisterPlaySoundAt();

// The sound assets asked for since the last clear, in call order; and forgetting them.
const std::vector<int>& PendingPlaySoundAt_TestSounds();
void PendingPlaySoundAt_TestClear();
