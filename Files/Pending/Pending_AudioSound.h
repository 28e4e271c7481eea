#pragma once
// Placeholder for the audio engine's sound record until the engine is built: only the fields the Ogg streaming
// engine reads and writes. The engine's own record replaces this file and keeps these names.
#include <cstdint>

struct CAudioSound
{
    char* m_pName = nullptr;
    float m_gain = 1.0f;
    bool m_streamed = false; // streamed from its own file, else compressed bytes in memory
    uint8_t* m_pCompressedData = nullptr;
    uint32_t m_compressedLength = 0;
    char* m_pFileName = nullptr;     // the stream's file name in the bundle
    char* m_pResolvedPath = nullptr; // the file found for it (memory manager text)
    float m_length = -1.0f;          // seconds, -1 until known
    int32_t m_sampleRate = 0;
    int32_t m_channels = 0;
    int64_t m_totalFrames = 0;
    bool m_destroyed = false; // a stream destroyed while a channel may still use it
};
