#include "Files/Pending/Pending_Sprites.h"

#include <cstring>
#include <vector>

class CBitmap32
{
public:
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
};

CBitmap32* Pending_Bitmap32Create(int width, int height, const uint32_t* pixels)
{
    if (width < 1 || height < 1) return nullptr;
    auto* bitmap = new CBitmap32;
    bitmap->width = width;
    bitmap->height = height;
    bitmap->pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0u);
    if (pixels != nullptr) std::memcpy(bitmap->pixels.data(), pixels, bitmap->pixels.size() * sizeof(uint32_t));
    return bitmap;
}

const uint32_t* Pending_Bitmap32Pixels(const CBitmap32* bitmap, int* width, int* height)
{
    *width = bitmap != nullptr ? bitmap->width : 0;
    *height = bitmap != nullptr ? bitmap->height : 0;
    return bitmap != nullptr ? bitmap->pixels.data() : nullptr;
}

void Pending_Bitmap32Free(CBitmap32* bitmap)
{
    delete bitmap;
}

CBitmap32* Pending_Bitmap32Copy(const CBitmap32* bitmap)
{
    return bitmap != nullptr ? new CBitmap32(*bitmap) : nullptr;
}

CSkeletonInstance* SkeletonInstance_Create(void*)
{
    return nullptr;
}
