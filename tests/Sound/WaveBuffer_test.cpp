/*
 * Checks how WAVE images and raw PCM become AL buffers. The first test builds small images in
 * memory, hands each to the loader and, where a buffer is made, reads its properties back through
 * AL and compares its data pointer with the image. The second passes samples directly and looks at
 * the format and frequency stored in the buffer. Both need a live test context before the first
 * buffer is created.
 */
#include "Files/Sound/ALBufferFromWave.h"
#include "tests/Sound/ALTestContext.h"
#include "tests/Sound/WaveImage.h"

#include <string>

namespace
{
TEST(WaveBuffer, WalkerTable)
{
    // Three samples get a pad byte, so the image is 12 + 24 + 8 + 3 + 1 = 48 bytes and its samples
    // start at 48 - 3 - 1 = 44.
    const std::string mono8 = Wave({{"fmt ", Fmt(1, 1, 22050, 8)}, {"data", std::string("\x80\x90\xA0", 3)}});
    struct SCase
    {
        const char* what;
        std::string image;
        bool made;
        ALint channels, bits, size, frequency;
    };
    // A row that makes a buffer must end with its data chunk, since the pointer check counts back
    // from the end of the image. Refused rows leave the loop early, so their zeros are not
    // compared.
    const SCase cases[] = {
        {"mono 8-bit with an odd data chunk", mono8, true, 1, 8, 3, 22050},
        {"fmt longer than 16 bytes", Wave({{"fmt ", Fmt(1, 2, 44100, 16, 6)}, {"data", std::string(8, '\0')}}), true, 2,
         16, 8, 44100},
        {"odd chunk padded before data",
         Wave({{"fmt ", Fmt(1, 1, 8000, 16)}, {"LIST", "abc"}, {"data", std::string(4, '\1')}}), true, 1, 16, 4, 8000},
        {"empty chunk skipped", Wave({{"junk", ""}, {"fmt ", Fmt(1, 1, 8000, 8)}, {"data", "ab"}}), true, 1, 8, 2,
         8000},
        {"data before fmt", Wave({{"data", "ab"}, {"fmt ", Fmt(1, 1, 8000, 8)}}), false, 0, 0, 0, 0},
        {"24-bit", Wave({{"fmt ", Fmt(1, 1, 8000, 24)}, {"data", std::string(6, '\0')}}), false, 0, 0, 0, 0},
        {"three channels", Wave({{"fmt ", Fmt(1, 3, 8000, 16)}, {"data", std::string(6, '\0')}}), false, 0, 0, 0, 0},
        {"not PCM", Wave({{"fmt ", Fmt(3, 1, 8000, 16)}, {"data", std::string(4, '\0')}}), false, 0, 0, 0, 0},
        {"fmt of 14 bytes", Wave({{"fmt ", Fmt(1, 1, 8000, 8).substr(0, 14)}, {"data", "ab"}}), false, 0, 0, 0, 0},
        {"no data chunk", Wave({{"fmt ", Fmt(1, 1, 8000, 8)}}), false, 0, 0, 0, 0},
        {"chunk beyond the image", mono8.substr(0, mono8.size() - 2), false, 0, 0, 0, 0},
        {"not RIFF", "RIFX" + mono8.substr(4), false, 0, 0, 0, 0},
        {"shorter than a header", "RIFF", false, 0, 0, 0, 0},
    };
    // Declared after the table, so the context is destroyed before the images its buffers point
    // into.
    CALTestContext al;
    for (const SCase& c : cases)
    {
        const ALuint b = CreateALBufferFromWave(c.image.data(), static_cast<int32_t>(c.image.size()));
        EXPECT_EQ(b != 0, c.made) << c.what;
        // A refusal must leave no AL error behind; reading the error also clears it for the next
        // row.
        EXPECT_EQ(alGetError(), AL_NO_ERROR) << c.what;
        if (b == 0) continue;
        ALint v = 0;
        alGetBufferi(b, AL_CHANNELS, &v);
        EXPECT_EQ(v, c.channels) << c.what;
        alGetBufferi(b, AL_BITS, &v);
        EXPECT_EQ(v, c.bits) << c.what;
        alGetBufferi(b, AL_SIZE, &v);
        // The size excludes the pad byte: 3 for the odd chunk, not 4.
        EXPECT_EQ(v, c.size) << c.what;
        alGetBufferi(b, AL_FREQUENCY, &v);
        EXPECT_EQ(v, c.frequency) << c.what;
        // The buffer points into the image rather than holding a copy.
        EXPECT_EQ(AL_FindBuffer(al.Context(), b)->data,
                  reinterpret_cast<const uint8_t*>(c.image.data()) + c.image.size() - c.size - (c.size % 2));
    }
}

TEST(WaveBuffer, PCMFormatsFromChannelsAndBits)
{
    CALTestContext al;
    const int16_t data[4] = {};
    EXPECT_NE(CreateALBufferFromPCM(data, 8, 2, 16, 44100.7f), 0u);
    // Eight bytes are one whole frame of 2 x 32 bits, so the sample width alone causes this
    // refusal.
    EXPECT_EQ(CreateALBufferFromPCM(data, 8, 2, 32, 44100.0f), 0u);
    EXPECT_EQ(CreateALBufferFromPCM(data, 3, 2, 16, 44100.0f), 0u); // not whole frames
    EXPECT_EQ(alGetError(), AL_NO_ERROR);
    // Each pair of channels and bits takes its own format; any other pair makes no buffer.
    const struct
    {
        int32_t channels, bits;
        ALenum format;
    } cases[] = {{1, 8, AL_FORMAT_MONO8},
                 {1, 16, AL_FORMAT_MONO16},
                 {2, 8, AL_FORMAT_STEREO8},
                 {2, 16, AL_FORMAT_STEREO16},
                 {3, 16, 0},
                 {1, 24, 0}};
    for (const auto& c : cases)
    {
        const uint32_t id = CreateALBufferFromPCM(data, 8, c.channels, c.bits, 22050.9f);
        const ALbuffer* b = AL_FindBuffer(al.Context(), id);
        EXPECT_EQ(b != nullptr ? b->format : 0u, uint32_t(c.format)) << c.channels << " " << c.bits;
        if (b != nullptr)
        {
            // The fraction is cut off, not rounded: 22050.9 gives 22050.
            EXPECT_EQ(b->frequency, 22050);
        }
    }
}
} // namespace
