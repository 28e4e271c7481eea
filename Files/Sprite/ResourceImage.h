// Bounds-checked reads from the loaded game data image. The sprite, background and font readers keep pointers into
// the image; these helpers make sure an offset taken from the data lies inside it before it is used.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

struct SResourceImage
{
    const uint8_t* base = nullptr;
    size_t size = 0;

    // True when [offset, offset + bytes) lies inside the image (offset 0 is never valid: it means "none").
    bool Has(uint32_t offset, size_t bytes) const { return offset != 0 && offset <= size && bytes <= size - offset; }
    const uint8_t* At(uint32_t offset, size_t bytes) const { return Has(offset, bytes) ? base + offset : nullptr; }
    // A NUL-terminated string wholly inside the image, else null.
    const char* String(uint32_t offset) const
    {
        if (!Has(offset, 1)) return nullptr;
        const void* end = std::memchr(base + offset, 0, size - offset);
        return end ? reinterpret_cast<const char*>(base + offset) : nullptr;
    }
    // Offset of a pointer into the image (used to range-check fields read relative to an entry).
    uint32_t OffsetOf(const uint8_t* p) const { return static_cast<uint32_t>(p - base); }
};

inline uint32_t Resource_U32(const uint8_t* p)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
inline int32_t Resource_I32(const uint8_t* p)
{
    return static_cast<int32_t>(Resource_U32(p));
}
inline float Resource_F32(const uint8_t* p)
{
    float v;
    std::memcpy(&v, p, 4);
    return v;
}
