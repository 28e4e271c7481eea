/*
 * Decodes MP3 files whole into float stereo and adds the playing ones into the output, resampling
 * as it goes. A created sound joins a shared list, which the mixer walks on each block. The
 * control functions change a sound's state under the same lock that the mixer holds for its whole
 * pass, so a change falls between two blocks. The mixer itself advances the position and ends a
 * sound that does not loop. Callers own a sound until they release it and must not use the pointer
 * afterwards.
 */
#include "MacCompat/MCSound.h"

#include "MacCompat/MCAudio.h"

#include <algorithm>
#include <mpg123.h>
#include <mutex>
#include <vector>

// Except while a sound is being decoded, its fields are read and written under s_Lock. A paused
// sound also has playing set, so paused is never true alone.
struct MCSound
{
    std::vector<float> samples; // interleaved stereo
    int64_t frameCount = 0;
    int32_t rate = 44100;
    // Fractional, because the file's rate and the output's rate may differ.
    double position = 0.0; // frames of the file
    float volume = 1.0f;
    bool loops = false;
    bool playing = false;
    bool paused = false;
};

namespace
{
// Every live sound; the output callback walks it under the lock.
std::mutex s_Lock;
// Holds plain pointers and does not own them; a sound must leave the list before it is deleted.
std::vector<MCSound*> s_Sounds;

// Fills in the samples, rate and frame count, and returns false on a decoding error or an empty
// result. A failure can leave partly decoded samples behind, so the caller must discard the sound.
bool DecodeFile(const char* path, MCSound* sound)
{
    static std::once_flag initOnce;
    std::call_once(initOnce, [] { mpg123_init(); });
    mpg123_handle* handle = mpg123_new(nullptr, nullptr);
    if (handle == nullptr) return false;
    // Clears the accepted formats, then allows just stereo 32-bit float at each rate the library
    // supports. This makes mpg123 do the conversion, so a mono file also arrives as two channels
    // and the mixer needs a single layout.
    mpg123_format_none(handle);
    const long* rates = nullptr;
    size_t rateCount = 0;
    mpg123_rates(&rates, &rateCount);
    for (size_t i = 0; i < rateCount; ++i)
        mpg123_format(handle, rates[i], MPG123_STEREO, MPG123_ENC_FLOAT_32);
    bool ok = mpg123_open(handle, path) == MPG123_OK;
    long rate = 0;
    int channels = 0, encoding = 0;
    ok = ok && mpg123_getformat(handle, &rate, &channels, &encoding) == MPG123_OK && channels == 2 &&
         encoding == MPG123_ENC_FLOAT_32 && rate > 0;
    if (ok)
    {
        unsigned char block[16384];
        for (;;)
        {
            size_t done = 0;
            const int result = mpg123_read(handle, block, sizeof(block), &done);
            const float* f = reinterpret_cast<const float*>(block);
            // Appended before the result is checked, because the call that reports the end may
            // still deliver data. The count is in bytes: a full block of 16384 holds 4096 floats,
            // or 2048 stereo frames.
            sound->samples.insert(sound->samples.end(), f, f + done / sizeof(float));
            if (result == MPG123_DONE) break;
            // A format notice is not an error, so reading goes on after it.
            if (result != MPG123_OK && result != MPG123_NEW_FORMAT)
            {
                ok = false;
                break;
            }
        }
        sound->rate = static_cast<int32_t>(rate);
        sound->frameCount = static_cast<int64_t>(sound->samples.size() / 2);
    }
    mpg123_close(handle);
    mpg123_delete(handle);
    return ok && sound->frameCount > 0;
}

// Changes one sound's state while the output callback cannot run.
template <typename F> void WithSound(MCSound* sound, F change)
{
    // A null sound is ignored here, which makes the control functions harmless on null and lets
    // the queries return their initial values.
    if (sound == nullptr) return;
    std::lock_guard<std::mutex> hold(s_Lock);
    change(*sound);
}
} // namespace

MCSound* MCSound_CreateFromFile(const char* path)
{
    if (path == nullptr) return nullptr;
    MCSound* sound = new MCSound;
    // Decoding runs without the lock, so a long file does not hold up the output; the sound is not
    // in the list yet and the mixer cannot see it.
    if (!DecodeFile(path, sound))
    {
        delete sound;
        return nullptr;
    }
    std::lock_guard<std::mutex> hold(s_Lock);
    s_Sounds.push_back(sound);
    return sound;
}

void MCSound_Release(MCSound* sound)
{
    if (sound == nullptr) return;
    {
        std::lock_guard<std::mutex> hold(s_Lock);
        s_Sounds.erase(std::remove(s_Sounds.begin(), s_Sounds.end(), sound), s_Sounds.end());
    }
    // The mixer keeps no pointer once it gives up the lock, so after the removal above the sound
    // can be deleted outside it.
    delete sound;
}

void MCSound_SetVolume(MCSound* sound, float volume)
{
    WithSound(sound, [volume](MCSound& s) { s.volume = volume; });
}

void MCSound_SetCurrentTime(MCSound* sound, double seconds)
{
    // Converts seconds to frames: 2.5 s at 44100 Hz is frame 110250. A time past the end is
    // clamped to frameCount, where the next mix of a playing sound either wraps or stops it.
    WithSound(sound, [seconds](MCSound& s) { s.position = std::clamp(seconds * s.rate, 0.0, double(s.frameCount)); });
}

double MCSound_CurrentTime(MCSound* sound)
{
    double t = 0.0;
    WithSound(sound, [&t](MCSound& s) { t = s.position / s.rate; });
    return t;
}

void MCSound_SetLoops(MCSound* sound, bool loops)
{
    WithSound(sound, [loops](MCSound& s) { s.loops = loops; });
}

void MCSound_Play(MCSound* sound)
{
    WithSound(sound,
              [](MCSound& s)
              {
                  // The position is left alone, so this starts from a time set earlier and also
                  // continues a paused sound.
                  s.playing = true;
                  s.paused = false;
              });
}

void MCSound_Stop(MCSound* sound)
{
    WithSound(sound,
              [](MCSound& s)
              {
                  s.playing = false;
                  s.paused = false;
                  s.position = 0.0;
              });
}

void MCSound_Pause(MCSound* sound)
{
    WithSound(sound,
              [](MCSound& s)
              {
                  // A stopped sound cannot be paused, which keeps paused from being set without
                  // playing.
                  if (s.playing) s.paused = true;
              });
}

void MCSound_Resume(MCSound* sound)
{
    WithSound(sound,
              [](MCSound& s)
              {
                  if (s.playing) s.paused = false;
              });
}

bool MCSound_IsPlaying(MCSound* sound)
{
    bool playing = false;
    WithSound(sound, [&playing](MCSound& s) { playing = s.playing && !s.paused; });
    return playing;
}

// Adds to what the buffer already holds, so the caller must have filled or cleared it first. The
// sum is not clipped here.
void MCSound_MixInto(float* output, int32_t frames, int32_t channels, int32_t rate)
{
    std::lock_guard<std::mutex> hold(s_Lock);
    for (MCSound* s : s_Sounds)
    {
        if (!s->playing || s->paused) continue;
        // File frames to advance per output frame: 44100 Hz into 48000 Hz gives 0.91875.
        const double step = double(s->rate) / double(rate);
        for (int32_t k = 0; k < frames; ++k)
        {
            if (s->position >= double(s->frameCount))
            {
                if (!s->loops)
                {
                    // Rewound so that the next play starts at the beginning; the rest of the block
                    // gets nothing from this sound.
                    s->playing = false;
                    s->position = 0.0;
                    break;
                }
                // Subtracting rather than setting zero keeps the overshoot: with 1000 frames,
                // position 1000.5 continues at 0.5.
                s->position -= double(s->frameCount);
            }
            const int64_t i = static_cast<int64_t>(s->position);
            // Linear interpolation between two neighbouring frames: position 10.25 takes 0.75 of
            // frame 10 and 0.25 of frame 11. The last frame has no successor and is paired with
            // itself, which keeps the index inside the samples.
            const int64_t j = std::min(i + 1, s->frameCount - 1);
            const float t = static_cast<float>(s->position - double(i));
            const float left = s->samples[2 * i] * (1.0f - t) + s->samples[2 * j] * t;
            const float right = s->samples[2 * i + 1] * (1.0f - t) + s->samples[2 * j + 1] * t;
            // Mono output gets the average of both sides. With more than two channels, the first
            // two are written and the others stay untouched.
            if (channels == 1)
                output[k] += 0.5f * (left + right) * s->volume;
            else
            {
                output[k * channels] += left * s->volume;
                output[k * channels + 1] += right * s->volume;
            }
            s->position += step;
        }
    }
}
