/*
 * Registers a script built-in that logs the requested sound index and returns a running id, both
 * kept in one function-local record.
 */
#include "Files/Pending/Pending_PlaySoundAt.h"

#include "Files/Base/RValue.h"
#include "Files/Base/RValueConvert.h"
#include "Files/Code/Builtins.h"

#include <cmath>

namespace
{
struct SPlaySoundAtRecord
{
    std::vector<int> sounds;
    // Clearing the list leaves this counter running: two calls give 0 and 1, and the next one
    // after a clear gives 2.
    int nextId = 0;
};

SPlaySoundAtRecord& Record()
{
    static SPlaySoundAtRecord record;
    return record;
}

void F_AudioPlaySoundAtPending(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    // Rounds to the nearest index, so 2.6 asks for sound 3; a call without arguments is logged as
    // -1.
    const int sound = argc > 0 ? static_cast<int>(std::lround(RValue_ToReal(&args[0]))) : -1;
    Record().sounds.push_back(sound);
    result.kind = KIND_REAL;
    result.val = Record().nextId++;
}
} // namespace

void Pending_RegisterPlaySoundAt()
{
    Builtin_Register("audio_play_sound_at", F_AudioPlaySoundAtPending, 9, false);
}

const std::vector<int>& PendingPlaySoundAt_TestSounds()
{
    return Record().sounds;
}

void PendingPlaySoundAt_TestClear()
{
    Record().sounds.clear();
}
