#pragma once

#include <cstddef>
#include <cstdint>

// Decoders that turn encoded images into 8-bit RGBA pixels (bytes R, G, B, A; rows top to bottom, packed).
// Every decoder reads only inside the size it is given.

struct SGLTexture;

// Global texture scale set by texture_global_scale: scalable PNG pages are halved while it can be halved.
extern int g_TextureGlobalScale;

// Pixel blocks handed to callers by ReadJPEG and ReadGIF come from the memory manager; GR_FreePixels (or
// MemoryManager::Free) releases them.
uint8_t* GR_AllocPixels(size_t bytes, bool clear);
void GR_FreePixels(void* pixels);

// Reads only the PNG header of the texture's source and sets its width, height and format 6.
void getTextureInfo(SGLTexture* texture);
// Decodes into the one held PNG image (kept until FreePNGPixels); null with width and height -1 on failure.
uint8_t* GetPNGPixels(const void* data, int size, int* width, int* height, bool scalable);
void FreePNGPixels();
void HalfTextureRGBA(int dstWidth, int dstHeight, uint8_t* dst, int srcWidth, int srcHeight, const uint8_t* src);
uint8_t* ReadJPEG(const void* data, int size, int* width, int* height);
uint8_t* ReadGIF(const void* data, int size, int* width, int* height);
// Decodes PVRTC v1 data of dataSize bytes into width x height RGBA pixels; false when the data is too short.
bool DecompressPVRTC(const void* data, size_t dataSize, bool twoBitMode, int width, int height, uint8_t* pixels);
// True when the data starts with the PNG signature's first four bytes.
bool IsPNGData(const void* data, int size);
