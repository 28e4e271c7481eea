#pragma once
// Placeholder for the graphics layer until it is built: shaders and embedded images are consumed, textures are
// numbered in order of creation, cameras do not exist.
#include <cstdint>

bool Shader_LoadChunk(uint8_t* data, uint32_t size, uint8_t* base);
bool EmbeddedImage_LoadChunk(uint8_t* data, uint32_t size, uint8_t* base);
int GR_Texture_CreateFromTXTR(const uint8_t* data, uint32_t size, int format, bool scaled);
// Marks a texture as carrying an extra value (flag bit 4) and keeps the value.
void GR_Texture_SetExtra(int texture, uint32_t value);
void Camera_FreeAll();
void GR_SetInitialDisplaySize(int width, int height);
