/*
 * Records from the default input and converts the sound to the requested rate. The input callback
 * writes raw bytes into a ring buffer, and captureSamples later reads them out, pads what is
 * missing with silence and reduces them to the caller's rate. Each start closes and reopens the
 * unit, so a recording begins with an empty ring. After a stop the ring remains, and the samples
 * left in it can still be fetched until the device is closed or started again.
 */
#include "Files/Sound/VUZoviVA/ALCdevice.h"

#include "Files/Support/Console.h"
#include "Files/Support/MemoryManager.h"
#include "MacCompat/MCAudio.h"
#include "Platform/RingBuffer.h"

#include <algorithm>
#include <cstring>

namespace
{
void CaptureCallback(void* context, const void* bytes, int32_t size)
{
    static_cast<ALCdevice_capture_coreaudio*>(context)->OnInput(bytes, size);
}
} // namespace

void ALC_DownsampleCapture(const int16_t* in, int32_t inCount, float ratio, int16_t* out, int32_t count)
{
    // The ratio as fixed point with 14 fraction bits: 48000 Hz to 16000 Hz is ratio 3, step 49152.
    // The end positions e are then 0, 3, 6, so out[1] blends in[0] to in[2] and out[2] blends
    // in[3] to in[5].
    const int64_t step = static_cast<int64_t>(ratio * 16384.0f);
    int64_t c = 0;
    for (int32_t i = 0; i < count; ++i)
    {
        const int64_t e = std::min<int64_t>((int64_t(i) * step) >> 14, inCount);
        if (c >= inCount)
            out[i] = 0; // fewer samples were recorded than asked for
        else if (c == e)
            out[i] = in[c];
        else
        {
            // Later samples weigh more: 4, 8, 16 give (4 + 8) / 2 = 6, then (6 + 16) / 2 = 11, not
            // the plain mean of 9.
            int32_t v = in[c];
            for (int64_t k = c + 1; k < e; ++k)
                v = (v + in[k]) >> 1; // halving rounds toward negative infinity
            out[i] = static_cast<int16_t>(v);
            c = e;
        }
    }
}

bool ALCdevice_capture_coreaudio::openRecording(uint32_t requested, int32_t frames)
{
    int32_t hardwareRate = 0;
    m_pUnit = MCAudio_NewInputUnit(CaptureCallback, this, static_cast<int32_t>(requested), &hardwareRate);
    if (m_pUnit == nullptr)
    {
        ErrorConsole->Output("Error: AudioComponentFindNext unable to find a default audio output device\n");
        return false;
    }
    m_hardwareRate = static_cast<uint32_t>(hardwareRate);
    m_ratio = static_cast<float>(hardwareRate) / static_cast<float>(requested);
    frequency = requested;
    m_framesPerRead = frames;
    const int32_t size = 2 * hardwareRate; // one second of mono 16-bit sound
    m_conversionBytes = size;
    m_pConversion = static_cast<int16_t*>(TK_ALLOC_CLEAR(size_t(size)));
    // Room for 32 seconds at the hardware rate.
    m_pRing = new RingBuffer(uint64_t(32) * uint64_t(size));
    if (m_pConversion == nullptr)
    {
        closeRecording();
        return false;
    }
    return true;
}

void ALCdevice_capture_coreaudio::closeRecording()
{
    // The input stops and the unit goes before the ring is deleted, because the callback writes
    // into that ring.
    if (m_recording) stopRecording();
    MCAudio_DisposeInputUnit(m_pUnit);
    m_pUnit = nullptr;
    delete m_pRing;
    m_pRing = nullptr;
    MemoryManager::Free(m_pConversion);
    m_pConversion = nullptr;
    m_conversionBytes = 0;
}

void ALCdevice_capture_coreaudio::startRecording()
{
    closeRecording();
    if (!openRecording(16000, 32000)) return;
    // Set before the input starts, as OnInput drops what arrives while it is false.
    m_recording = true;
    if (!MCAudio_StartInput(m_pUnit))
        ErrorConsole->Output("Error : startRecording : AudioOutputUnitStart failed err=%08x\n", -1);
}

void ALCdevice_capture_coreaudio::stopRecording()
{
    m_recording = false;
    if (m_pUnit != nullptr && !MCAudio_StopInput(m_pUnit))
        ErrorConsole->Output("Error : startRecording : AudioOutputUnitStop failed err=%08x\n", -1);
}

void ALCdevice_capture_coreaudio::OnInput(const void* bytes, int32_t size)
{
    if (m_recording && m_pRing != nullptr) m_pRing->Write(bytes, size);
}

int32_t ALCdevice_capture_coreaudio::availableSamples()
{
    if (m_pRing == nullptr) return 0;
    // Two bytes per sample, scaled to the requested rate: at ratio 3, 600 recorded bytes count as
    // 100 samples.
    return static_cast<int32_t>(static_cast<float>(m_pRing->GetReadAvailable()) / (2.0f * m_ratio));
}

void ALCdevice_capture_coreaudio::captureSamples(void* buffer, int32_t count)
{
    if (m_pRing == nullptr || buffer == nullptr || count <= 0) return;
    // Rounded down to whole 16-bit samples: 100 samples at ratio 2.75625 need 551 bytes, of which
    // 550 are read. The next line caps one call at a second of sound, the size of the conversion
    // buffer; output beyond that is filled with zeros.
    int32_t bytes = static_cast<int32_t>(2.0f * static_cast<float>(count) * m_ratio) & ~1;
    bytes = std::min(bytes, m_conversionBytes);
    const int32_t got = m_pRing->Read(m_pConversion, bytes);
    std::memset(reinterpret_cast<uint8_t*>(m_pConversion) + got, 0, size_t(bytes - got));
    ALC_DownsampleCapture(m_pConversion, bytes / 2, m_ratio, static_cast<int16_t*>(buffer), count);
}
