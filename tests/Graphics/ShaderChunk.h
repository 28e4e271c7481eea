#pragma once
// Writes a game data image holding one SHDR chunk and reads the chunk back into the shader table.
#include "Files/Graphics/Shader.h"
#include "gamedata/ShaderWriter.h"

#include <cstring>
#include <vector>

inline bool LoadShaderImage(const std::vector<std::optional<SGDShader>>& shaders, std::vector<uint8_t>& image)
{
    CGameDataWriter writer;
    GD_WriteShdr(writer, shaders);
    image = writer.Build();
    uint32_t at = writer.ChunkDataOffset("SHDR"), size;
    std::memcpy(&size, image.data() + at - 4, 4);
    return Shader_LoadChunk(image.data() + at, size, image.data(), image.size());
}
