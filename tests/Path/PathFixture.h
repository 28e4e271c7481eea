#pragma once
// Paths for tests: a PATH chunk made by the writer and loaded through the chunk reader.
#include "Files/Path/PathTable.h"
#include "gamedata/PathWriter.h"

#include <cstring>
#include <vector>

// The writer's image of the paths, with the offset of the chunk's data.
struct SPathImage
{
    std::vector<uint8_t> bytes;
    uint32_t chunk = 0;

    uint32_t ChunkSize() const
    {
        uint32_t size = 0;
        std::memcpy(&size, bytes.data() + chunk - 4, 4);
        return size;
    }
    // Loads the chunk from an image cut short by the given number of bytes.
    bool Load(size_t cut = 0) const
    {
        return Path_LoadChunk(bytes.data() + chunk, ChunkSize(), bytes.data(), bytes.size() - cut);
    }
};

inline SPathImage BuildPathImage(const std::vector<SGDPath>& paths)
{
    CGameDataWriter writer;
    GD_WritePaths(writer, paths);
    SPathImage image;
    image.bytes = writer.Build();
    image.chunk = writer.ChunkDataOffset("PATH");
    return image;
}

// Fills the path table with the paths (the table keeps its own copies).
inline bool LoadPaths(const std::vector<SGDPath>& paths)
{
    return BuildPathImage(paths).Load();
}

inline SGDPath StraightPath(const char* name, std::vector<SGDPathPoint> points, bool closed = false)
{
    SGDPath path;
    path.name = name;
    path.closed = closed;
    path.points = std::move(points);
    return path;
}
