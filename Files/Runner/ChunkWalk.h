#pragma once
// The chunk walk over a "FORM" container: chunks {4-character tag, 32-bit size, data} from offset 8 on.
#include <cstddef>
#include <cstdint>

struct SChunkHeader
{
    char tag[5]; // the four tag letters, zero-terminated
    uint32_t tagValue;
    uint8_t* data;
    uint32_t size;
};

enum class EChunkWalk
{
    Done,      // every chunk was visited
    WrongSize, // the container size field does not match the image: no chunk was read
    Truncated, // a chunk's header or data runs past the end of the image (chunks before it were visited)
    Stopped    // the visitor asked to stop
};

// The visitor returns false to stop the walk.
using TChunkVisitor = bool (*)(const SChunkHeader& chunk, void* context);

EChunkWalk ChunkWalk_Run(uint8_t* image, size_t size, TChunkVisitor visit, void* context);
// True when the first four bytes are "FORM" or the same tag reversed.
bool ChunkWalk_HasFormTag(const uint8_t* image, size_t size);
