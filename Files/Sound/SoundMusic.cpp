/*
 * Plays one music file at a time through a single MCSound object. Music_Play finds the file, loads
 * it only when the path differs from the last one, and otherwise rewinds the sound it already has.
 * Fades are set by Music_SetFade and advanced by Music_TickFade, which writes each level through
 * Music_SetVolume, so a faded volume also applies to the next file.
 */
#include "Files/Runner/CommandLine.h"
#include "Files/Sound/SoundHardware.h"
#include "Files/Support/Console.h"
#include "Files/Support/Filename.h"
#include "MacCompat/MCBundle.h"
#include "MacCompat/MCSound.h"

#include <cctype>
#include <strings.h>
#include <string>

namespace
{
MCSound* s_Sound = nullptr;
std::string s_LastPath;
float s_Volume = 1.0f;
float s_FadeLevel = 1.0f;
float s_FadeStep = 0.0f;
int s_FadeTicks = 0;

std::string Lower(const char* text)
{
    std::string s = text;
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The music file: in the bundle's resources, else beside the game file.
std::string MusicPath(const std::string& name)
{
    const std::string inResources = MCBundle::Main().ResourcePath() + "/" + name;
    if (File_Exists(inResources.c_str())) return inResources;
    std::string folder = g_pszGamePath != nullptr ? g_pszGamePath : "";
    const size_t slash = folder.rfind('/');
    // A game path without a slash means the current folder.
    folder = slash == std::string::npos ? std::string(".") : folder.substr(0, slash);
    return folder + "/" + name;
}
} // namespace

void Music_Play(const char* name, bool loop)
{
    // The name is lowered before the search, so on a case-sensitive volume the file itself must
    // have a lower-case name.
    const std::string path = MusicPath(Lower(name));
    if (strcasecmp(path.c_str(), s_LastPath.c_str()) != 0)
    {
        MCSound_Release(s_Sound);
        s_Sound = MCSound_CreateFromFile(path.c_str());
        s_LastPath = path;
        if (s_Sound == nullptr) ErrorConsole->Output("MP3 error - %s\n", path.c_str());
    }
    MCSound_SetVolume(s_Sound, s_Volume);
    MCSound_SetCurrentTime(s_Sound, 0.0);
    if (s_Sound != nullptr)
    {
        MCSound_SetVolume(s_Sound, s_Volume);
        MCSound_Play(s_Sound);
        MCSound_SetLoops(s_Sound, loop);
    }
    else
    {
        ErrorConsole->Output("MP3 error - %s\n", path.c_str());
        // Forgetting the path makes the next request for this file try to load it again.
        s_LastPath.clear();
    }
}

void Music_Stop()
{
    MCSound_Stop(s_Sound);
}

void Music_Pause()
{
    MCSound_Pause(s_Sound);
}

void Music_Resume()
{
    MCSound_Resume(s_Sound);
}

bool Music_IsPlaying()
{
    return s_Sound != nullptr && MCSound_IsPlaying(s_Sound);
}

void Music_SetVolume(float volume)
{
    s_Volume = volume;
    MCSound_SetVolume(s_Sound, volume);
}

// The fade starts at the level the last one reached. Ticks must not be 0; FadeTicks gives at least
// 1.
void Music_SetFade(float target, int ticks)
{
    s_FadeStep = (target - s_FadeLevel) / static_cast<float>(ticks);
    s_FadeTicks = ticks;
}

void Music_TickFade()
{
    // One step a frame, like the effects' fades: the whole fade in one frame would be no fade at all.
    if (s_FadeTicks > 0)
    {
        s_FadeLevel += s_FadeStep;
        s_FadeTicks--;
        Music_SetVolume(s_FadeLevel);
    }
}

void Music_Free()
{
    MCSound_Release(s_Sound);
    s_Sound = nullptr;
    // Cleared along with the sound, or the same name would match and play nothing.
    s_LastPath.clear();
}
