/*
 * Calls the sound API as a program would and checks the recorded error, the values read back and,
 * where no getter shows enough, the context's own records. A test that needs a context builds a
 * CALTestContext first, which makes its context current for the calls that follow and destroys it
 * when the test ends. Playback moves on when a test calls Mix, so sample offsets can be compared
 * as exact frame counts. alGetError hands over the recorded error and clears it, so it is read
 * straight after the call under test; an error left unread would surface at the next check.
 */
#include "tests/Sound/ALTestContext.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>
#include "Files/Support/MemoryManager.h"

namespace
{
TEST(ALCalls, ErrorsAreRecordedAndClearedByGetError)
{
    CALTestContext al;
    int16_t samples[8] = {};
    ALuint b = al.Buffer(AL_FORMAT_MONO16, samples, sizeof(samples));
    ALuint s = al.Source(b, false);

    // One row is one call that must be refused, with the error it must record. The rows share one
    // source and one buffer, so a new row must leave both usable for the rows after it.
    struct SCase
    {
        const char* what;
        // A plain function pointer takes only lambdas without captures, so the source and the
        // buffer come in as arguments and a row leaves the one it does not need unnamed.
        void (*call)(ALuint source, ALuint buffer);
        ALenum error;
    };
    const SCase cases[] = {
        {"pitch -1", [](ALuint s, ALuint) { alSourcef(s, AL_PITCH, -1.0f); }, AL_INVALID_VALUE},
        {"gain NaN", [](ALuint s, ALuint) { alSourcef(s, AL_GAIN, std::nanf("")); }, AL_INVALID_VALUE},
        {"max gain 2", [](ALuint s, ALuint) { alSourcef(s, AL_MAX_GAIN, 2.0f); }, AL_INVALID_VALUE},
        {"cone angle 361", [](ALuint s, ALuint) { alSourcef(s, AL_CONE_INNER_ANGLE, 361.0f); }, AL_INVALID_VALUE},
        {"unknown float", [](ALuint s, ALuint) { alSourcef(s, 0x1234, 1.0f); }, AL_INVALID_ENUM},
        {"looping 2", [](ALuint s, ALuint) { alSourcei(s, AL_LOOPING, 2); }, AL_INVALID_VALUE},
        {"relative -1", [](ALuint s, ALuint) { alSourcei(s, AL_SOURCE_RELATIVE, -1); }, AL_INVALID_VALUE},
        {"unknown int", [](ALuint s, ALuint) { alSourcei(s, AL_PITCH, 1); }, AL_INVALID_ENUM},
        {"unknown 3f", [](ALuint s, ALuint) { alSource3f(s, AL_GAIN, 0, 0, 0); }, AL_INVALID_ENUM},
        {"stereo16 of 6 bytes",
         [](ALuint, ALuint b)
         {
             // Six bytes are one and a half frames of two 16-bit samples, so the size does not
             // divide into whole frames. The array is static because the caller has to keep the
             // bytes of a buffer.
             static int16_t d[4];
             alBufferData(b, AL_FORMAT_STEREO16, d, 6, 44100);
         },
         AL_INVALID_VALUE},
        {"quad16",
         [](ALuint, ALuint b)
         {
             // Eight bytes are exactly one frame of four 16-bit samples, so the size is in order
             // and the format alone is the reason for the refusal.
             static int16_t d[4];
             alBufferData(b, AL_FORMAT_QUAD16, d, 8, 44100);
         },
         AL_INVALID_ENUM},
        {"size 0", [](ALuint, ALuint b) { alBufferData(b, AL_FORMAT_MONO8, "x", 0, 44100); }, AL_INVALID_VALUE},
        {"data for no buffer", [](ALuint, ALuint) { alBufferData(999, AL_FORMAT_MONO8, "x", 1, 44100); },
         AL_INVALID_NAME},
        {"getter of no source",
         [](ALuint, ALuint)
         {
             // Left unset because nothing reads it: 999 names no source, and the error is all that
             // is judged.
             ALint v;
             alGetSourcei(999, AL_SOURCE_STATE, &v);
         },
         AL_INVALID_NAME},
        {"getter without output", [](ALuint s, ALuint) { alGetSourcef(s, AL_GAIN, nullptr); }, AL_INVALID_VALUE},
        {"unqueue more than processed",
         [](ALuint s, ALuint)
         {
             // The source has a buffer but has not been played or stopped, so none counts as
             // processed and asking for even one is too many.
             ALuint out[2];
             alSourceUnqueueBuffers(s, 1, out);
         },
         AL_INVALID_VALUE},
        {"listener gain -1", [](ALuint, ALuint) { alListenerf(AL_GAIN, -1.0f); }, AL_INVALID_VALUE},
        {"distance model 7", [](ALuint, ALuint) { alDistanceModel(0xD007); }, AL_INVALID_VALUE},
        {"buffer bits of no buffer",
         [](ALuint, ALuint)
         {
             ALint v;
             alGetBufferi(0, AL_BITS, &v);
         },
         AL_INVALID_NAME},
    };
    for (const SCase& c : cases)
    {
        // The error is read twice: the first read must give the row's code, and the second must
        // find it cleared, which also keeps one row's error from being taken for the next one's.
        c.call(s, b);
        EXPECT_EQ(alGetError(), c.error) << c.what;
        EXPECT_EQ(alGetError(), AL_NO_ERROR) << c.what;
    }

    // The latest failure wins.
    alSourcef(s, AL_PITCH, -1.0f);
    // No read comes between these two calls, so AL_INVALID_ENUM has to replace the
    // AL_INVALID_VALUE recorded by the pitch.
    alSourcei(s, 0x4444, 0);
    EXPECT_EQ(alGetError(), AL_INVALID_ENUM);
}

TEST(ALCalls, SourceParametersReadBackAsStored)
{
    CALTestContext al;
    ALuint s = al.Source(0, false);
    float f = -1.0f;
    // Zero pitch is accepted, unlike -1, but is held at 0.001, so the value read back is not the
    // one passed in.
    alSourcef(s, AL_PITCH, 0.0f);
    alGetSourcef(s, AL_PITCH, &f);
    EXPECT_FLOAT_EQ(f, 0.001f);

    // The gain read back is the one the mixer applied last, until the next mix.
    alSourcef(s, AL_GAIN, 0.25f);
    alGetSourcef(s, AL_GAIN, &f);
    EXPECT_FLOAT_EQ(f, 1.0f);

    alSourcef(s, AL_REFERENCE_DISTANCE, 2.75f);
    ALint i = 0;
    // The integer getter cuts the fraction off: 2.75 reads as 2, where rounding would give 3.
    alGetSourcei(s, AL_REFERENCE_DISTANCE, &i);
    EXPECT_EQ(i, 2);
    alGetSourcei(s, AL_SOURCE_DISTANCE_MODEL, &i);
    EXPECT_EQ(i, AL_INVERSE_DISTANCE_CLAMPED);
    alGetSourcei(s, AL_SOURCE_TYPE, &i);
    // The type stays undetermined because this source has been given no buffer, neither set nor
    // queued.
    EXPECT_EQ(i, AL_UNDETERMINED);
    EXPECT_EQ(al.State(s), AL_INITIAL);
}

TEST(ALCalls, BufferOnAPlayingSourceIsRefusedAndReadsAsAFlag)
{
    CALTestContext al;
    int16_t samples[100] = {};
    ALuint b1 = al.Buffer(AL_FORMAT_MONO16, samples, sizeof(samples));
    // The second buffer has another rate so that a wrongly accepted swap would show below: half a
    // second would then be 11025 frames instead of 24000.
    ALuint b2 = al.Buffer(AL_FORMAT_MONO16, samples, sizeof(samples), 22050);
    ALuint s = al.Source(b1, false);
    alSourcePlay(s);
    alSourcei(s, AL_BUFFER, static_cast<ALint>(b2));
    EXPECT_EQ(alGetError(), AL_INVALID_VALUE);
    // Pausing is not enough to release the buffer: the swap is refused just as it is while
    // playing.
    alSourcePause(s);
    alSourcei(s, AL_BUFFER, static_cast<ALint>(b2));
    EXPECT_EQ(alGetError(), AL_INVALID_VALUE);
    ALint v = 0;
    alGetSourcei(s, AL_BUFFER, &v);
    // The getter answers whether a buffer is held, 1 or 0, and not which one, so a caller has to
    // remember the name itself.
    EXPECT_EQ(v, 1);
    alSourcef(s, AL_SEC_OFFSET, 0.5f); // 24000 frames of the 48000 Hz buffer
    alGetSourcei(s, AL_SAMPLE_OFFSET, &v);
    EXPECT_EQ(v, 24000);
    // Stopping rewinds the offset to 0 and is also what lets the buffer be detached below.
    alSourceStop(s);
    alGetSourcei(s, AL_SAMPLE_OFFSET, &v);
    EXPECT_EQ(v, 0);
    alSourcei(s, AL_BUFFER, 0);
    EXPECT_EQ(alGetError(), AL_NO_ERROR);
    alGetSourcei(s, AL_BUFFER, &v);
    EXPECT_EQ(v, 0);
}

TEST(ALCalls, BufferAttributesFollowTheFormat)
{
    CALTestContext al;
    uint8_t bytes[16] = {};
    // Bits describe one sample and not the 4-byte stereo frame, while size is in bytes; both come
    // out as 16 here.
    ALuint b = al.Buffer(AL_FORMAT_STEREO16, bytes, 16, 22050);
    ALint v = 0;
    alGetBufferi(b, AL_BITS, &v);
    EXPECT_EQ(v, 16);
    alGetBufferi(b, AL_CHANNELS, &v);
    EXPECT_EQ(v, 2);
    alGetBufferi(b, AL_SIZE, &v);
    EXPECT_EQ(v, 16);
    alGetBufferi(b, AL_FREQUENCY, &v);
    EXPECT_EQ(v, 22050);
    EXPECT_TRUE(alIsBuffer(b));
}

TEST(ALCalls, DeletedSourceComesBackWithItsIdAndSettings)
{
    CALTestContext al;
    ALuint s = al.Source(0, false);
    alSourcef(s, AL_PITCH, 1.5f);
    alSourceStop(s);
    alDeleteSources(1, &s);
    // Deleting put the source aside with its settings, and generating takes that same one back. A
    // caller therefore cannot count on defaults: pitch 1.5 and the stopped state are still there.
    ALuint again = 0;
    alGenSources(1, &again);
    EXPECT_EQ(again, s);
    float pitch = 0;
    alGetSourcef(again, AL_PITCH, &pitch);
    EXPECT_FLOAT_EQ(pitch, 1.5f);
    EXPECT_EQ(al.State(again), AL_STOPPED);
}

// The context lists exactly its live sources in the order they were made or taken back: freed sources wait in
// their own list, last freed first, and one taken back goes to the end of the live list alone.
TEST(ALCalls, LiveSourceListHoldsExactlyTheLiveSources)
{
    CALTestContext al;
    ALuint ids[4] = {};
    alGenSources(4, ids);
    // Freed in this order, ids[1] and then ids[2], the waiting list hands out ids[2] first and
    // ids[1] second.
    const ALuint freed[2] = {ids[1], ids[2]};
    alDeleteSources(2, freed);
    ALuint again = 0;
    alGenSources(1, &again);
    EXPECT_EQ(again, ids[2]); // the last one freed
    auto live = []
    {
        std::vector<ALuint> out;
        // The limit of 16 ends the walk if the links ever form a loop, so a damaged list fails the
        // comparison instead of hanging the test.
        for (const ALsource* s = AL_CurrentContext()->sourceHead; s != nullptr && out.size() < 16; s = s->next)
            out.push_back(s->id);
        return out;
    };
    EXPECT_EQ(live(), (std::vector<ALuint>{ids[0], ids[3], ids[2]}));
    // The tail is checked apart from the walk, which follows the next links and would not notice a
    // tail left pointing at another source.
    EXPECT_EQ(AL_CurrentContext()->sourceTail->id, ids[2]);
    EXPECT_NE(AL_FindSource(AL_CurrentContext(), ids[2]), nullptr);
    EXPECT_EQ(AL_FindSource(AL_CurrentContext(), ids[1]), nullptr); // freed: no call reaches it
    ALuint last = 0;
    alGenSources(1, &last);
    EXPECT_EQ(last, ids[1]);
    EXPECT_EQ(live(), (std::vector<ALuint>{ids[0], ids[3], ids[2], ids[1]}));
    ALuint fresh = 0;
    alGenSources(1, &fresh);
    EXPECT_EQ(fresh, ids[3] + 1); // none left to take back: a new id
}

TEST(ALCalls, BufferHeldByASourceIsNotDeleted)
{
    CALTestContext al;
    int16_t samples[4] = {};
    ALuint current = al.Buffer(AL_FORMAT_MONO16, samples, sizeof(samples));
    ALuint queued = al.Buffer(AL_FORMAT_MONO16, samples, sizeof(samples));
    // The two ways of holding a buffer are covered: one source has it set as its buffer, the other
    // has it in its queue.
    ALuint s = al.Source(current, false);
    ALuint q = al.Source(0, false);
    alSourceQueueBuffers(q, 1, &queued);
    for (ALuint b : {current, queued})
    {
        alDeleteBuffers(1, &b);
        EXPECT_EQ(alGetError(), AL_INVALID_OPERATION);
        EXPECT_TRUE(alIsBuffer(b));
    }
    // Once no source holds it (a deleted source forgets it), the buffer goes.
    alDeleteSources(1, &s);
    alDeleteBuffers(1, &current);
    EXPECT_EQ(alGetError(), AL_NO_ERROR);
    EXPECT_FALSE(alIsBuffer(current));
    alDeleteSources(1, &q);
    alDeleteBuffers(1, &queued);
    EXPECT_EQ(alGetError(), AL_NO_ERROR);
    // Taken back, the sources hold neither the deleted buffer nor the deleted queue.
    ALuint again[2] = {};
    alGenSources(2, again);
    // The source deleted last comes back first: s went before q, so q is handed out first.
    EXPECT_EQ(again[0], q);
    EXPECT_EQ(again[1], s);
    // Both start at -1 so that a getter that writes nothing cannot pass for one that answers 0.
    ALint held = -1, inQueue = -1;
    alGetSourcei(s, AL_BUFFER, &held);
    EXPECT_EQ(held, 0);
    alGetSourcei(q, AL_BUFFERS_QUEUED, &inQueue);
    EXPECT_EQ(inQueue, 0);
}

TEST(ALCalls, BufferNameKeepsOneCopy)
{
    CALTestContext al;
    ALuint b = 0;
    alGenBuffers(1, &b);
    ALbuffer* record = AL_FindBuffer(al.Context(), b);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->name, nullptr); // shown as "test"
    // Longer than the pooled sizes, so every copy is a heap block the manager counts.
    const std::string name(400, 'n');
    alBufferName(b, name.c_str());
    // Counted after the first naming, so the one copy that is meant to stay is part of the
    // baseline. Keeping the old copy on each rename would add a hundred blocks by the end of the
    // loop.
    const int blocks = MemoryManager::HeapBlockCount();
    for (int i = 0; i < 100; ++i)
        alBufferName(b, name.c_str());
    EXPECT_EQ(record->name, name);
    EXPECT_EQ(MemoryManager::HeapBlockCount(), blocks);
}

TEST(ALCalls, QueueAndUnqueue)
{
    CALTestContext al;
    int16_t samples[4] = {};
    ALuint b[2] = {al.Buffer(AL_FORMAT_MONO16, samples, 8), al.Buffer(AL_FORMAT_MONO16, samples, 8)};
    ALuint s = al.Source(0, false);
    // Queueing on a source without a buffer is enough to make the AL_BUFFER flag read 1.
    alSourceQueueBuffers(s, 2, b);
    ALint v = 0;
    alGetSourcei(s, AL_BUFFERS_QUEUED, &v);
    EXPECT_EQ(v, 2);
    alGetSourcei(s, AL_BUFFER, &v);
    EXPECT_EQ(v, 1);
    alSourceStop(s); // every queued buffer counts as processed
    ALuint out[2] = {};
    alSourceUnqueueBuffers(s, 2, out);
    EXPECT_EQ(alGetError(), AL_NO_ERROR);
    // Buffers leave the queue in the order they entered it, and once it is empty the flag drops
    // back to 0.
    EXPECT_EQ(out[0], b[0]);
    EXPECT_EQ(out[1], b[1]);
    alGetSourcei(s, AL_BUFFER, &v);
    EXPECT_EQ(v, 0);
}

TEST(ALCalls, ContextQueriesWithoutContext)
{
    // No CALTestContext here: clearing the current context puts the calls below in the state under
    // test, whatever ran before.
    alcMakeContextCurrent(nullptr);
    EXPECT_EQ(alGetError(), AL_NO_ERROR);
    EXPECT_EQ(alcGetString(nullptr, ALC_DEVICE_SPECIFIER), nullptr);
    EXPECT_STREQ(alcGetString(nullptr, ALC_CAPTURE_DEVICE_SPECIFIER), "default");
    // Any value that is not a likely id would do; finding it unchanged shows that nothing was
    // written to the output.
    ALuint s = 77;
    alGenSources(1, &s); // returns at once
    EXPECT_EQ(s, 77u);
}
// Each listener call stores its own parameter in its own place, and refuses a parameter it does not take without
// changing anything.
TEST(ALCalls, ListenerCallsStoreTheirParametersAndRefuseOthers)
{
    CALTestContext al;
    // The cast gives access to the listener fields, so the test sees where a value landed and not
    // merely that the call was accepted.
    auto* c = static_cast<ALCcontext_struct*>(al.Context());
    alListener3f(AL_POSITION, 1, 2, 3);
    alListener3f(AL_VELOCITY, 4, 5, 6);
    const float position[3] = {7, 8, 9}, velocity[3] = {10, 11, 12}, gain[1] = {0.5f};
    const float orientation[6] = {13, 14, 15, 16, 17, 18};
    EXPECT_EQ(alGetError(), AL_NO_ERROR);
    // These point into the context itself, so they show later writes without being fetched again.
    const float* seen[2] = {c->listenerPosition, c->listenerVelocity};
    // The inputs run on from vector to vector, so the expected value follows from the position:
    // velocity y is 1 + 3 * 1 + 1 = 5. A swapped vector or component gives a different number.
    for (int v = 0; v < 2; ++v)
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(seen[v][k], float(1 + 3 * v + k)) << v << " " << k;
    alListenerfv(AL_POSITION, position);
    alListenerfv(AL_VELOCITY, velocity);
    alListenerfv(AL_GAIN, gain);
    alListenerfv(AL_ORIENTATION, orientation);
    EXPECT_EQ(alGetError(), AL_NO_ERROR);
    const float* held[4] = {c->listenerPosition, c->listenerVelocity, c->listenerAt, c->listenerUp};
    // The same scheme starting at 7, now over four vectors: the last component of up is 7 + 3 * 3
    // + 2 = 18.
    for (int v = 0; v < 4; ++v)
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(held[v][k], float(7 + 3 * v + k)) << v << " " << k;
    EXPECT_EQ(c->listenerGain, 0.5f);

    // 99 occurs nowhere among the stored values, so a refused call that wrote anything would stand
    // out. Six values are enough even for a call that reads a whole orientation.
    const float big[6] = {99, 99, 99, 99, 99, 99};
    const struct
    {
        const char* what;
        void (*call)(const float*);
        ALenum error;
    } refused[] = {
        {"f position", [](const float* v) { alListenerf(AL_POSITION, v[0]); }, AL_INVALID_ENUM},
        {"3f gain", [](const float* v) { alListener3f(AL_GAIN, v[0], v[1], v[2]); }, AL_INVALID_ENUM},
        {"3f orientation", [](const float* v) { alListener3f(AL_ORIENTATION, v[0], v[1], v[2]); }, AL_INVALID_ENUM},
        {"fv pitch", [](const float* v) { alListenerfv(AL_PITCH, v); }, AL_INVALID_ENUM},
        {"fv gain -1",
         [](const float*)
         {
             const float negative[1] = {-1};
             alListenerfv(AL_GAIN, negative);
         },
         AL_INVALID_VALUE},
    };
    for (const auto& r : refused)
    {
        r.call(big);
        EXPECT_EQ(alGetError(), r.error) << r.what;
    }
    // Checked once after all the refusals: position, velocity, both orientation vectors and the
    // gain must be as they were.
    for (int v = 0; v < 4; ++v)
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(held[v][k], float(7 + 3 * v + k)) << v << " " << k;
    EXPECT_EQ(c->listenerGain, 0.5f);
}

// A byte offset is taken when not negative and always reads back as zero; a parameter a getter does not know is an
// invalid enum and leaves the output alone.
TEST(ALCalls, ByteOffsetsReadZeroAndUnknownGettersAreRefused)
{
    CALTestContext al;
    int16_t samples[4800] = {};
    ALuint b = al.Buffer(AL_FORMAT_MONO16, samples, sizeof samples);
    ALuint s = al.Source(b, true);
    alSourcePlay(s);
    // Buffer and device both run at 48000 Hz, so mixing 1000 frames moves the source on by 1000 of
    // its 4800 samples.
    al.Mix(1000);
    alSourcef(s, AL_BYTE_OFFSET, 10.0f);
    EXPECT_EQ(alGetError(), AL_NO_ERROR);
    alSourcef(s, AL_BYTE_OFFSET, -1.0f);
    EXPECT_EQ(alGetError(), AL_INVALID_VALUE);
    // Nonzero starting values tell a zero that was written from an output left alone.
    ALint i = -5;
    float f = -5.0f;
    alGetSourcei(s, AL_BYTE_OFFSET, &i);
    alGetSourcef(s, AL_BYTE_OFFSET, &f);
    EXPECT_EQ(alGetError(), AL_NO_ERROR);
    EXPECT_EQ(i, 0);
    EXPECT_EQ(f, 0.0f);
    alGetSourcei(s, AL_SAMPLE_OFFSET, &i);
    EXPECT_EQ(i, 1000) << "the byte offset moved nothing";
    // Set back to -5 because the successful reads above changed them; the refused getters must
    // leave these values.
    i = -5;
    f = -5.0f;
    alGetSourcei(s, AL_VELOCITY, &i);
    EXPECT_EQ(alGetError(), AL_INVALID_ENUM);
    alGetSourcef(s, AL_LOOPING, &f);
    EXPECT_EQ(alGetError(), AL_INVALID_ENUM);
    EXPECT_EQ(i, -5);
    EXPECT_EQ(f, -5.0f);
    alGetBufferi(b, AL_SIZE, nullptr);
    EXPECT_EQ(alGetError(), AL_INVALID_VALUE);
    alGetBufferi(b, AL_PITCH, &i);
    EXPECT_EQ(alGetError(), AL_INVALID_ENUM);
    EXPECT_EQ(i, -5);
}

// A play of several sources starts each one named, skipping names that are no source.
TEST(ALCalls, PlayOfSeveralStartsEachNamedSource)
{
    CALTestContext al;
    int16_t samples[480] = {};
    ALuint b = al.Buffer(AL_FORMAT_MONO16, samples, sizeof samples);
    // The unknown name sits in the middle, so the last source starts only if the call carries on
    // past it.
    const ALuint sources[3] = {al.Source(b, true), 999, al.Source(b, true)};
    // Ready to play like the others but not named, so it shows that having a buffer is not enough
    // to be started.
    ALuint idle = al.Source(b, true);
    alSourcePlayv(3, sources);
    EXPECT_EQ(al.State(sources[0]), AL_PLAYING);
    EXPECT_EQ(al.State(sources[2]), AL_PLAYING);
    EXPECT_EQ(al.State(idle), AL_INITIAL);
}

// Each sample format holds its own number of bytes per frame: the frames of a buffer are its size divided by them.
TEST(ALCalls, EachFormatHasItsFrameSize)
{
    CALTestContext al;
    const struct
    {
        ALenum format;
        int bytes;
    } formats[] = {{AL_FORMAT_MONO8, 1},           {AL_FORMAT_MONO16, 2},
                   {AL_FORMAT_STEREO8, 2},         {AL_FORMAT_STEREO16, 4},
                   {AL_FORMAT_MONO_FLOAT32, 4},    {AL_FORMAT_STEREO_FLOAT32, 8},
                   {AL_FORMAT_MONO_DOUBLE_EXT, 8}, {AL_FORMAT_STEREO_DOUBLE_EXT, 16}};
    // 768 bytes divide evenly by all the frame sizes in the table, from 768 frames of one byte
    // down to 48 frames of sixteen, so no format is refused for a partial frame.
    std::vector<uint8_t> bytes(16 * 48, 0);
    for (const auto& f : formats)
    {
        ALuint b = al.Buffer(f.format, bytes.data(), static_cast<int>(bytes.size()));
        const ALbuffer* buffer = AL_FindBuffer(static_cast<ALCcontext_struct*>(al.Context()), b);
        ASSERT_NE(buffer, nullptr) << f.format;
        EXPECT_EQ(buffer->frameCount, static_cast<int32_t>(bytes.size()) / f.bytes) << f.format;
    }
}
// Each float parameter of a source takes the edges of its range and refuses a value just past either, keeping the
// value it had; the offsets take zero, which starts the sound over.
TEST(ALCalls, SourceFloatsTakeTheEdgesOfTheirRanges)
{
    CALTestContext al;
    // Infinity marks a range without an upper limit; the loop skips the upper edge for it, since
    // there is no value just past infinity to refuse.
    const float none = std::numeric_limits<float>::infinity();
    const struct
    {
        const char* what;
        ALenum param;
        float low, high; // high: none for no upper limit
    } ranges[] = {
        {"inner angle", AL_CONE_INNER_ANGLE, 0, 360},
        {"outer angle", AL_CONE_OUTER_ANGLE, 0, 360},
        {"min gain", AL_MIN_GAIN, 0, 1},
        {"max gain", AL_MAX_GAIN, 0, 1},
        {"cone outer gain", AL_CONE_OUTER_GAIN, 0, 1},
        {"doppler scale", AL_SOURCE_DOPPLER_SCALE, 0, 1},
        {"reference distance", AL_REFERENCE_DISTANCE, 0, none},
        {"rolloff", AL_ROLLOFF_FACTOR, 0, none},
        {"max distance", AL_MAX_DISTANCE, 0, none},
    };
    ALuint s = al.Source(0, false);
    for (const auto& r : ranges)
    {
        float f = -7;
        // 0.5 lies inside all the ranges and differs from their edges, so reading the low edge
        // back proves that the second call stored it and that it was not there already.
        alSourcef(s, r.param, 0.5f);
        alSourcef(s, r.param, r.low);
        EXPECT_EQ(alGetError(), AL_NO_ERROR) << r.what;
        alGetSourcef(s, r.param, &f);
        EXPECT_EQ(f, r.low) << r.what;
        // A step of 0.001 is still distinct from 360 in a float, so the same step serves the
        // angles and the unit ranges.
        alSourcef(s, r.param, r.low - 0.001f);
        EXPECT_EQ(alGetError(), AL_INVALID_VALUE) << r.what;
        alGetSourcef(s, r.param, &f);
        EXPECT_EQ(f, r.low) << r.what << " kept";
        if (r.high == none) continue;
        alSourcef(s, r.param, r.high);
        EXPECT_EQ(alGetError(), AL_NO_ERROR) << r.what;
        alGetSourcef(s, r.param, &f);
        EXPECT_EQ(f, r.high) << r.what;
        alSourcef(s, r.param, r.high + 0.001f);
        EXPECT_EQ(alGetError(), AL_INVALID_VALUE) << r.what;
        alGetSourcef(s, r.param, &f);
        EXPECT_EQ(f, r.high) << r.what << " kept";
    }
    // Gain is kept out of the table because its getter gives the gain last mixed, not the one just
    // set; only the errors can be checked here.
    alSourcef(s, AL_GAIN, 0.0f);
    EXPECT_EQ(alGetError(), AL_NO_ERROR);
    alSourcef(s, AL_GAIN, -0.001f);
    EXPECT_EQ(alGetError(), AL_INVALID_VALUE);

    int16_t samples[4800] = {};
    ALuint b = al.Buffer(AL_FORMAT_MONO16, samples, sizeof samples);
    ALuint playing = al.Source(b, true);
    // Seconds and samples are both tried with zero and a value just below it, which mean the same
    // in either unit.
    for (ALenum offset : {AL_SEC_OFFSET, AL_SAMPLE_OFFSET})
    {
        alSourcePlay(playing);
        al.Mix(1200);
        ALint at = -1;
        alGetSourcei(playing, AL_SAMPLE_OFFSET, &at);
        ASSERT_EQ(at, 1200) << offset;
        // Zero moves a playing source back to its first frame without a new play call.
        alSourcef(playing, offset, 0.0f);
        EXPECT_EQ(alGetError(), AL_NO_ERROR) << offset;
        alGetSourcei(playing, AL_SAMPLE_OFFSET, &at);
        EXPECT_EQ(at, 0) << offset;
        alSourcef(playing, offset, -0.001f);
        EXPECT_EQ(alGetError(), AL_INVALID_VALUE) << offset;
        // Stopped so that the second round begins with a fresh play and reaches 1200 again.
        alSourceStop(playing);
    }
    alSourcef(playing, AL_BYTE_OFFSET, 0.0f);
    EXPECT_EQ(alGetError(), AL_NO_ERROR);
}
} // namespace
