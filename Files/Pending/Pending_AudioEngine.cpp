/*
 * Start-up, shutdown and tick do nothing here; only the error check has an effect.
 */
#include "Files/Pending/Pending_AudioEngine.h"

#include "Files/Sound/VUZoviVA/AL.h"
#include "Files/Support/Console.h"

void Audio_Init() {}
void Audio_Quit() {}
void Audio_Tick() {}

bool Audio_IsSuspended()
{
    return false;
}

void Audio_CheckError(const char* text)
{
    // alGetError also clears the error it returns, so the same error is not printed again by the
    // next check.
    const ALenum error = alGetError();
    if (error != AL_NO_ERROR) DebugConsole->Output("OpenAL error: %d (%s)\n", error, text);
}
