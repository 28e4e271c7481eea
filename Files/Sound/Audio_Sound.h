// The audio engine's sound record: one type for sound assets, buffer sounds, play queues and streams. The Ogg
// streaming engine reads the compressed data, resolved path and length fields of the records handed to it.
#pragma once

#include <cstdint>

struct CAudioVoice;

struct CAudioSound
{
    char* m_pName = nullptr;     // the asset's name (a copy of the name table's entry), for messages
    char* m_pFileName = nullptr; // assets: the file name from the game file; streams: the mapped file path
    float m_gain = 1.0f;
    float m_pitch = 1.0f;
    const uint8_t* m_pWaveData = nullptr; // the AUDO entry: uint32 length, then the bytes
    int32_t m_bufferIndex = -1;
    int32_t m_waveIndex = 0;
    int32_t m_alBuffer = 0; // 0 none, -1 after deletion
    float m_fadeStep = 0.0f;
    int32_t m_fadeTicks = 0;
    bool m_streamed = false; // streamed from its own file, else compressed bytes in memory
    bool m_compressed = false;
    bool m_decompressOnLoad = false;
    bool m_destroyed = false; // a stream destroyed while a channel may still use it
    uint8_t* m_pCompressedData = nullptr;
    uint32_t m_compressedLength = 0;
    char* m_pResolvedPath = nullptr; // the file found for it (memory manager text)
    float m_length = -1.0f;          // seconds, -1 until known
    int32_t m_sampleRate = 0;
    int32_t m_channels = 1;
    int64_t m_totalFrames = 0;
    float m_trackStart = 0.0f;
    int32_t m_group = 0;
    int32_t m_queueFormat = 0;
    int32_t m_queueChannels = 0;
    CAudioVoice* m_pQueueVoice = nullptr;
    bool m_isQueue = false;

    // Played by the streaming engine rather than from an OpenAL buffer of its own.
    bool IsStreamLike() const { return m_streamed || m_compressed; }
};
