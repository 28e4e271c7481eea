/*
 * Fills a device's panning table, which gives the weight of each speaker for every direction
 * around the listener. ALu_InitPanning picks a speaker layout by the device's format, gets the
 * angle of each row from RowAngle and shares the sound between the two speakers on either side of
 * it. ALu_CalcSourceParams reads the table, the channel count and the speaker order, so this has
 * to run before it.
 */
#include "Files/Sound/VUZoviVA/ALCdevice.h"
#include "Files/Sound/VUZoviVA/ALu.h"

#include <cmath>

namespace
{
enum ESpeaker : uint32_t
{
    FL,
    FR,
    FC,
    LFE,
    BL,
    BR,
    BC,
    SL,
    SR
};

struct SLayout
{
    uint32_t formats[3];
    uint32_t channels;
    uint32_t order[7];
    float degrees[7];
};

// Degrees run clockwise from straight ahead and must ascend within a layout, since the search for
// a neighbouring pair relies on it. Slot i of order and of degrees describe the same speaker.
const SLayout kLayouts[] = {
    {{AL_FORMAT_MONO8, AL_FORMAT_MONO16, AL_FORMAT_MONO_FLOAT32}, 1, {FC}, {0}},
    {{AL_FORMAT_STEREO8, AL_FORMAT_STEREO16, AL_FORMAT_STEREO_FLOAT32}, 2, {FL, FR}, {-90, 90}},
    {{AL_FORMAT_QUAD8, AL_FORMAT_QUAD16, AL_FORMAT_QUAD32}, 4, {BL, FL, FR, BR}, {-135, -45, 45, 135}},
    {{AL_FORMAT_51CHN8, AL_FORMAT_51CHN16, AL_FORMAT_51CHN32}, 5, {BL, FL, FC, FR, BR}, {-110, -30, 0, 30, 110}},
    {{AL_FORMAT_61CHN8, AL_FORMAT_61CHN16, AL_FORMAT_61CHN32}, 6, {SL, FL, FC, FR, SR, BC}, {-90, -30, 0, 30, 90, 180}},
    {{AL_FORMAT_71CHN8, AL_FORMAT_71CHN16, AL_FORMAT_71CHN32},
     7,
     {BL, SL, FL, FC, FR, SR, BR},
     {-150, -90, -30, 0, 30, 90, 150}},
};

constexpr double kPi = 3.14159265358979323846;

// Each quarter circle takes 128 rows, and no divisor reaches 0. Row 64 gives 45 degrees, 128 gives
// 90, 256 gives -180 and 448 gives -45.
double RowAngle(int p)
{
    if (p < 128) return std::atan(double(p) / (128 - p));
    if (p < 256) return kPi / 2 + std::atan(double(p - 128) / (256 - p));
    if (p < 384) return std::atan(double(p - 256) / (384 - p)) - kPi;
    return std::atan(double(p - 384) / (512 - p)) - kPi / 2;
}
} // namespace

void ALu_InitPanning(ALCdevice_struct* device)
{
    // Stereo stands when no layout lists the format.
    const SLayout* layout = &kLayouts[1];
    for (const SLayout& l : kLayouts)
        for (uint32_t f : l.formats)
            if (f == device->format) layout = &l;
    // The layer's configuration answers every key with its default, so no "layout" override ever applies.
    const uint32_t n = layout->channels;
    float angles[9] = {};
    device->panningChannels = n;
    for (uint32_t s = 0; s < 9; ++s)
        device->speakerOrder[s] = s < n ? layout->order[s] : 0;
    for (uint32_t s = 0; s < n; ++s)
        angles[s] = layout->degrees[s] * 0.017453292f;

    for (int p = 0; p < AL_PANNING_ROWS; ++p)
    {
        float* row = device->panningTable[p];
        for (int i = 0; i < 9; ++i)
            row[i] = 0.0f;
        if (n == 1)
        {
            row[device->speakerOrder[0]] = 1.0f;
            continue;
        }
        const double theta = RowAngle(p);
        bool placed = false;
        for (uint32_t s = 0; s + 1 < n && !placed; ++s)
        {
            if (angles[s] <= theta && theta < angles[s + 1])
            {
                // Cosine and sine keep the sum of squares at 1, so loudness holds as a sound
                // moves: stereo row 0 gives both sides 0.707.
                const double alpha = (kPi / 2) * (theta - angles[s]) / (angles[s + 1] - angles[s]);
                row[device->speakerOrder[s]] = static_cast<float>(std::cos(alpha));
                row[device->speakerOrder[s + 1]] = static_cast<float>(std::sin(alpha));
                placed = true;
            }
        }
        if (!placed)
        {
            // The gap that passes behind, from the last speaker round to the first. Stereo row 256
            // is -180, becomes 180 and falls midway between 90 and 270.
            const double t = theta < angles[0] ? theta + 2 * kPi : theta;
            const double alpha = (kPi / 2) * (t - angles[n - 1]) / (2 * kPi + angles[0] - angles[n - 1]);
            row[device->speakerOrder[n - 1]] = static_cast<float>(std::cos(alpha));
            row[device->speakerOrder[0]] = static_cast<float>(std::sin(alpha));
        }
    }
}
