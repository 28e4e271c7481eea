/*
 * Steps through the chunks of a container held in memory and hands each to a callback, checking
 * sizes before anything is read. The tag test is separate: the walk itself does not look at the
 * first four bytes.
 */
#include "Files/Runner/ChunkWalk.h"

#include "Files/Runner/GameImage.h"

#include <cstring>

bool ChunkWalk_HasFormTag(const uint8_t* image, size_t size)
{
    return image != nullptr && size >= 4 && (std::memcmp(image, "FORM", 4) == 0 || std::memcmp(image, "MROF", 4) == 0);
}

EChunkWalk ChunkWalk_Run(uint8_t* image, size_t size, TChunkVisitor visit, void* context)
{
    if (image == nullptr || size < 9 || GameImage_U32(image + 4) != size - 8) return EChunkWalk::WrongSize;
    size_t pos = 8;
    while (pos < size)
    {
        // A chunk header or data that does not fit would make readers work past the end of the image.
        if (size - pos < 8) return EChunkWalk::Truncated;
        SChunkHeader chunk;
        std::memcpy(chunk.tag, image + pos, 4);
        chunk.tag[4] = '\0';
        chunk.tagValue = GameImage_U32(image + pos);
        chunk.size = GameImage_U32(image + pos + 4);
        chunk.data = image + pos + 8;
        // Written as a subtraction so that a huge size cannot wrap round. With a 28-byte image and
        // pos 8, a size of 12 just fits and 13 is refused.
        if (chunk.size > size - pos - 8) return EChunkWalk::Truncated;
        if (!visit(chunk, context)) return EChunkWalk::Stopped;
        pos += 8 + static_cast<size_t>(chunk.size);
    }
    return EChunkWalk::Done;
}
