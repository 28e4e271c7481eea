/*
 * Keeps the list of texture records and turns each one's source (PNG, "RAW " or PVR data, plain
 * pixels, or nothing for a render target) into a GL texture when it is first needed. SetTexture
 * calls LoadTexture, which decides whether the GL texture must be made or remade, and
 * LoadTextureData picks the decoder and uploads. The GL texture can be dropped and rebuilt later
 * from the record's source or pixels. Per-stage records of what is bound let repeated binds be
 * skipped, so code here that binds outside SetTexture has to correct those records. Sampler
 * settings are stored per stage and written to the bound texture by ApplyTextureSampler.
 */
#include "Files/Graphics_API/CommonOpenGL/Textures.h"

#include "Files/Graphics/GPUState.h"
#include "Files/Support/Console.h"
#include "Files/Graphics_API/CommonOpenGL/Device.h"
#include "Files/Graphics_API/CommonOpenGL/VertexBatch.h"
#include "Files/Graphics_API/ImageDecode.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <cstdlib>
#include <initializer_list>
#include <cstring>

// GR_Surface_Copy sets this to -1 while it builds the projection for drawing into a surface, then
// restores it.
int g_VerticalFlipSign = 1;

namespace
{
// Head of a singly linked list through next, newest record first.
SGLTexture* s_List = nullptr;
SGLTexture* s_Default = nullptr;
int s_CurrentStage = 0;
// The texture set on each stage; null stands for the default texture.
SGLTexture* s_Bound[TEXTURE_STAGE_COUNT] = {};
// Whether s_Bound can be relied on for the stage. While false, SetTexture binds again even if the
// pointer matches.
bool s_Known[TEXTURE_STAGE_COUNT] = {};
uint32_t s_BindCount = 0;
// While true, textures that own a framebuffer may also be flushed and remade.
bool s_ForceFlush = false;
// Integers and floats share this table; the float settings are stored as their bit patterns and
// read back with GR_BitsFloat.
int32_t s_Sampler[TEXTURE_STAGE_COUNT][SAMPLER_SETTINGS_PER_STAGE];
bool s_SamplerReady = false;

constexpr uint32_t kTagRAW = 0x20574152; // "RAW " read little-endian
constexpr uint32_t kTagPVR = 0x21525650; // "PVR!"
constexpr int kPVRHeader = 52;

// Fills the table once, on first use. Every function that reads or writes s_Sampler calls this
// first, so the defaults cannot later overwrite a value already set.
void EnsureSamplerDefaults()
{
    if (s_SamplerReady) return;
    for (auto& stage : s_Sampler)
    {
        stage[SS_MagFilter] = 1;
        stage[SS_MinFilter] = 1;
        stage[SS_AddressU] = 0;
        stage[SS_AddressV] = 0;
        stage[SS_MipFilter] = 1;
        stage[SS_MinMip] = GR_FloatBits(0.0f);
        stage[SS_MaxMip] = GR_FloatBits(16.0f);
        stage[SS_MipBias] = 0;
        stage[SS_MaxAniso] = 16;
    }
    s_SamplerReady = true;
}

// Reads little-endian one byte at a time, so p needs no alignment. The top byte is widened to
// unsigned first, since shifting it by 24 could reach the sign bit of an int.
uint32_t ReadU32(const uint8_t* p)
{
    return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24);
}

// A power of two shares no bit with its predecessor: 64 & 63 is 0, while 96 & 95 is 64.
bool IsPowerOfTwo(int v)
{
    return v > 0 && (v & (v - 1)) == 0;
}

// 100 becomes 128, and anything up to 1 becomes 1. Stopping at 1 << 30 keeps the shift from
// overflowing.
int RoundUpPow2(int v)
{
    int p = 1;
    while (p < v && p < (1 << 30))
        p <<= 1;
    return p;
}

// The 16-byte header holds the tag, width, height and format as four 32-bit values; the pixels
// follow it.
bool IsRAW(const SGLTexture* t)
{
    return t->sourceSize >= 16 && ReadU32(t->source) == kTagRAW;
}
// A 32-bit "RAW " page's data holds the width x height pixels its header declares: a page cut short has none to read.
bool RAWHoldsItsPixels(const SGLTexture* t)
{
    // Dividing the available bytes avoids the overflow that multiplying two untested 32-bit sizes
    // by 4 could cause. For 64 x 32 the page needs 8192 bytes, and 8192 / 4 / 32 = 64 just admits
    // the width. h is tested before it divides.
    const uint64_t w = ReadU32(t->source + 4), h = ReadU32(t->source + 8);
    return w > 0 && h > 0 && w <= static_cast<uint64_t>(t->sourceSize - 16) / 4 / h;
}
bool IsPVR(const SGLTexture* t)
{
    return t->sourceSize >= kPVRHeader && ReadU32(t->source + 44) == kTagPVR;
}

// Drops the GL side only; source and pixels stay, so LoadTexture can build the texture again. The
// names return to -1, which marks them as absent, and the two flags cleared described the deleted
// texture.
void DeleteGLObjects(SGLTexture* t)
{
    if (t->glName != -1)
    {
        GLuint name = static_cast<GLuint>(t->glName);
        glDeleteTextures(1, &name);
    }
    if (t->framebuffer != -1)
    {
        GLuint name = static_cast<GLuint>(t->framebuffer);
        glDeleteFramebuffers(1, &name);
    }
    for (int* rb : {&t->depthBuffer, &t->stencilBuffer})
    {
        if (*rb != -1)
        {
            GLuint name = static_cast<GLuint>(*rb);
            glDeleteRenderbuffers(1, &name);
        }
    }
    t->glName = t->framebuffer = t->depthBuffer = t->stencilBuffer = -1;
    t->flags &= ~(GLTEX_HASMIPS | GLTEX_FROMIMAGE);
}

GLuint NewBoundTexture(SGLTexture* t)
{
    GLuint name = 0;
    glGenTextures(1, &name);
    t->glName = static_cast<int>(name);
    glBindTexture(GL_TEXTURE_2D, name);
    // The stage now holds a texture its record does not name: the next SetTexture on it must bind again, or an
    // upload outside SetTexture (a prefetch) would leave untextured drawing sampling the uploaded texture.
    s_Known[s_CurrentStage] = false;
    return name;
}

// Resets the current stage to the default texture so that an upload does not disturb another stage.
void ResetCurrentStage()
{
    // Counted as a bind only when it displaces a texture that was set on the stage.
    if (s_Bound[s_CurrentStage] != nullptr) ++s_BindCount;
    s_Bound[s_CurrentStage] = nullptr;
    if (s_Default)
    {
        // Passing false for resetStage keeps the load from calling back into this function.
        LoadTexture(s_Default, false, -1);
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(s_Default->glName));
        // Set after the load, because making the default texture anew goes through
        // NewBoundTexture, which clears it.
        s_Known[s_CurrentStage] = true;
        ApplyTextureSampler();
    }
}

// Mode 1 asks for mipmaps on any texture, mode 2 only on those flagged for them; 0 and -1 ask for
// none.
bool WantsMips(const SGLTexture* t, int mipMode)
{
    return mipMode == 1 || (mipMode == 2 && (t->flags & GLTEX_WANTMIPS));
}

// Uploads to whichever texture is bound, at the size in the record, so the caller must bind and
// set width and height first.
void UploadRGBA(SGLTexture* t, int mipMode, const uint8_t* pixels)
{
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, t->width, t->height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    t->flags |= GLTEX_FROMIMAGE;
    if (WantsMips(t, mipMode)) GenerateMipMaps(t, t->width, t->height, 4, pixels);
}

// Format 1 has two bytes per pixel and is uploaded as 4-4-4-4 without mipmaps; other formats are
// read as four-byte RGBA. A failed size check leaves glName at -1, which LoadTextureData then
// records as a failed decode.
void LoadRAW(SGLTexture* t, int mipMode)
{
    int w = static_cast<int>(ReadU32(t->source + 4)), h = static_cast<int>(ReadU32(t->source + 8));
    uint32_t format = ReadU32(t->source + 12);
    size_t bytesPerPixel = format == 1 ? 2 : 4;
    // The product is taken in 64 bits: two positive ints times 4 cannot overflow it.
    if (w <= 0 || h <= 0 ||
        static_cast<uint64_t>(w) * static_cast<uint64_t>(h) * bytesPerPixel > static_cast<uint64_t>(t->sourceSize - 16))
    {
        DebugConsole->Output("FAILED\n");
        return;
    }
    t->width = w;
    t->height = h;
    NewBoundTexture(t);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (format == 1)
    {
        t->format = 11;
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, t->source + 16);
    }
    else
    {
        t->format = 6;
        UploadRGBA(t, mipMode, t->source + 16);
    }
}

// The header stores height before width, and its first field says where the compressed data
// begins.
void LoadPVR(SGLTexture* t)
{
    uint32_t headerLength = ReadU32(t->source);
    int w = static_cast<int>(ReadU32(t->source + 8)), h = static_cast<int>(ReadU32(t->source + 4));
    // The header length must fit in the data, or the remaining size passed to the decoder would
    // wrap around. The limit on each side bounds the allocation below.
    if (headerLength > static_cast<uint32_t>(t->sourceSize) || w <= 0 || h <= 0 || w > 16384 || h > 16384)
    {
        DebugConsole->Output("FAILED\n");
        return;
    }
    t->width = w;
    t->height = h;
    t->format = 6;
    NewBoundTexture(t);
    bool twoBit = ReadU32(t->source + 24) == 2;
    uint8_t* pixels = GR_AllocPixels(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, true);
    if (DecompressPVRTC(t->source + headerLength, static_cast<size_t>(t->sourceSize) - headerLength, twoBit, w, h,
                        pixels))
    {
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    }
    GR_FreePixels(pixels);
}
} // namespace

// Makes a record and links it into the list. A size of zero or less gives a bare record for the
// caller to fill in. Otherwise the result has either a GL texture for use as a render target or
// uninitialised memory for pixels, whose GL texture waits for LoadTexture. Callers must read the
// size back from the record, as it may differ from the one requested.
SGLTexture* CreateGLTexture(int width, int height, int extra, int flags, int format)
{
    static uint64_t s_LastSerial = 0;
    SGLTexture* t = static_cast<SGLTexture*>(std::calloc(1, sizeof(SGLTexture)));
    // Serials are not reused, unlike the address of a freed record.
    t->serial = ++s_LastSerial;
    t->format = format;
    t->extra = extra;
    t->glName = t->framebuffer = t->depthBuffer = t->stencilBuffer = -1;
    t->next = s_List;
    s_List = t;
    if (width <= 0 || height <= 0) return t;
    if (!g_DeviceCaps.nonPowerOfTwo)
    {
        // Without support for other sizes both sides are rounded up, then capped: 300 x 200
        // becomes 512 x 256, and with a maximum of 256 it ends as 256 x 256.
        width = RoundUpPow2(width);
        height = RoundUpPow2(height);
        if (g_DeviceCaps.maxTextureSize > 0)
        {
            width = width < g_DeviceCaps.maxTextureSize ? width : g_DeviceCaps.maxTextureSize;
            height = height < g_DeviceCaps.maxTextureSize ? height : g_DeviceCaps.maxTextureSize;
        }
    }
    t->width = width;
    t->height = height;
    ResetCurrentStage();
    if (flags & GLTEX_CREATE_FRAMEBUFFER)
    {
        NewBoundTexture(t);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        if (!IsPowerOfTwo(width) || !IsPowerOfTwo(height)) t->flags |= GLTEX_NPOT;
        CreateTexture(t, width, height);
    }
    else
    {
        t->pixelAlloc = static_cast<uint32_t*>(std::malloc(static_cast<size_t>(width) * height * 4 + 16));
        t->pixels = t->pixelAlloc;
    }
    return t;
}

// Reads only the size and format now; decoding waits for the first LoadTexture. The data is
// neither copied nor freed here, so it must outlive the texture.
SGLTexture* CreateTextureFromData(const void* data, int size, STextureInfo* info, int format, bool scalable)
{
    SGLTexture* t = CreateGLTexture(0, 0, 0, 0, format);
    t->source = static_cast<const uint8_t*>(data);
    t->sourceSize = data ? size : 0;
    if (!scalable) t->flags |= GLTEX_NOSCALE;
    if (IsPNGData(t->source, t->sourceSize))
        getTextureInfo(t);
    else if (t->source && IsRAW(t))
    {
        t->width = static_cast<int>(ReadU32(t->source + 4));
        t->height = static_cast<int>(ReadU32(t->source + 8));
        t->format = ReadU32(t->source + 12) == 1 ? 11 : 6;
    }
    else if (t->source && IsPVR(t))
    {
        t->width = static_cast<int>(ReadU32(t->source + 8));
        t->height = static_cast<int>(ReadU32(t->source + 4));
        t->format = 6;
    }
    if (info)
    {
        info->width = t->width;
        info->height = t->height;
        info->bitsPerPixel = t->format == 6 ? 32 : 16;
        info->format = t->format;
    }
    return t;
}

SGLTexture* CreateTextureFromPixels(const uint32_t* pixels, int width, int height, STextureInfo* info)
{
    SGLTexture* t = CreateGLTexture(width, height, 0, 0, 6);
    SetTexturePixels(t, width, height, pixels);
    // Does nothing when SetTexturePixels has already made the GL texture.
    LoadTexture(t, true, -1);
    DebugConsole->Output("finished(2)!!\n");
    if (info)
    {
        info->width = t->width;
        info->height = t->height;
        info->bitsPerPixel = 32;
        info->format = 6;
    }
    return t;
}

bool SetTexturePixels(SGLTexture* t, int width, int height, const uint32_t* pixels)
{
    if (!t || width <= 0 || height <= 0 || t->width <= 0 || t->height <= 0 || !t->pixels || !pixels) return true;
    // Clears the part a smaller image will not cover. A 100 x 50 image in a 128 x 64 texture fills
    // the top left and leaves the rest zero.
    if (width < t->width || height < t->height)
        std::memset(t->pixels, 0, static_cast<size_t>(t->width) * t->height * 4);
    int w = width < t->width ? width : t->width, h = height < t->height ? height : t->height;
    for (int y = 0; y < h; ++y)
        std::memcpy(t->pixels + static_cast<size_t>(y) * t->width, pixels + static_cast<size_t>(y) * width,
                    static_cast<size_t>(w) * 4);
    LoadTexture(t, true, -1);
    DebugConsole->Output("finished(2)!!\n");
    return true;
}

void LoadTexture(SGLTexture* t, bool resetStage, int mipMode)
{
    // A page whose data failed to decode stays without a GL texture: drawing it must not decode it again each time.
    if (!t || (t->flags & GLTEX_DECODEFAILED)) return;
    bool hasMips = (t->flags & GLTEX_HASMIPS) != 0;
    // Mode -1 loads only when there is no GL texture. Mode 0 also remakes one that has mipmaps,
    // and modes 1 and 2 remake one that lacks the mipmaps they ask for. Mode 1 requires
    // GLTEX_FROMIMAGE because textures uploaded by other routes never get mipmaps here and would
    // be remade on every call.
    bool remake = t->glName == -1 || (mipMode == 0 && hasMips) ||
                  (mipMode == 2 && (t->flags & GLTEX_WANTMIPS) && !hasMips) ||
                  (mipMode == 1 && (t->flags & GLTEX_FROMIMAGE) && !hasMips);
    if (!remake) return;
    // A render target's content exists only in GL, so remaking it would lose the picture.
    if (t->framebuffer != -1 && !s_ForceFlush) return;
    DeleteGLObjects(t);
    LoadTextureData(t, resetStage, mipMode);
}

void LoadTextureData(SGLTexture* t, bool resetStage, int mipMode)
{
    if (resetStage) ResetCurrentStage();
    if (t->source)
    {
        if (IsPNGData(t->source, t->sourceSize))
        {
            DebugConsole->Output("Texture #3 %d,%d\n", t->width, t->height);
            LoadTextureFromPNG(t, mipMode);
        }
        else if (IsRAW(t))
            LoadRAW(t, mipMode);
        else if (IsPVR(t))
            LoadPVR(t);
        else
            DebugConsole->Output("FAILED\n");
        // Remembered so that LoadTexture and GetTexturePixels do not retry the decode.
        if (t->glName == -1) t->flags |= GLTEX_DECODEFAILED;
    }
    else
    {
        DebugConsole->Output("Texture #1 %d,%d\n", t->width, t->height);
        if (t->pixels)
        {
            DebugConsole->Output("Texture #2 %d,%d\n", t->width, t->height);
            NewBoundTexture(t);
            UploadRGBA(t, mipMode, reinterpret_cast<const uint8_t*>(t->pixels));
        }
        else if (t->width > 0 && t->height > 0)
        {
            NewBoundTexture(t);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->width, t->height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
            CreateTexture(t, t->width, t->height);
        }
    }
    // Checked after loading, since the decoders may have replaced the size.
    if (!IsPowerOfTwo(t->width) || !IsPowerOfTwo(t->height)) t->flags |= GLTEX_NPOT;
}

// Returns the GL name, or 0 when decoding fails. The record takes the decoded size, which may
// differ from the header's when scaling is allowed, and must do so before UploadRGBA uses it.
int LoadTextureFromPNG(SGLTexture* t, int mipMode)
{
    int w = 0, h = 0;
    uint8_t* pixels = GetPNGPixels(t->source, t->sourceSize, &w, &h, (t->flags & GLTEX_NOSCALE) == 0);
    if (!pixels)
    {
        DebugConsole->Output("LoadTextureFromPNG :: a PNG error occured\n");
        return 0;
    }
    ResetCurrentStage();
    t->width = w;
    t->height = h;
    GLuint name = NewBoundTexture(t);
    UploadRGBA(t, mipMode, pixels);
    // Released only now because the mipmaps are also computed from these pixels.
    FreePNGPixels();
    t->format = 6;
    return static_cast<int>(name);
}

// Builds each level by averaging 2 x 2 blocks of the one before, down to 1 x 1, and uploads it to
// the bound texture. Odd sizes drop the last row or column: 5 x 3 gives 2 x 1, then 1 x 1. Once
// one side is 1, pairs along the other side are averaged instead.
void GenerateMipMaps(SGLTexture* t, int width, int height, int bytesPerPixel, const uint8_t* pixels)
{
    if (width <= 0 || height <= 0 || bytesPerPixel != 4) return;
    int w = width > 1 ? width / 2 : 1, h = height > 1 ? height / 2 : 1;
    size_t scratch = static_cast<size_t>(w) * h * 4;
    // A level is read while the next is written, so two buffers alternate. Both are sized for the
    // first reduced level, the largest they hold.
    uint8_t* buffers[2] = {GR_AllocPixels(scratch, false), GR_AllocPixels(scratch, false)};
    const uint8_t* src = pixels;
    int sw = width, sh = height, level = 0, which = 0;
    while (sw > 1 || sh > 1)
    {
        int dw = sw > 1 ? sw / 2 : 1, dh = sh > 1 ? sh / 2 : 1;
        uint8_t* dst = buffers[which];
        for (int y = 0; y < dh; ++y)
        {
            for (int x = 0; x < dw; ++x)
            {
                for (int c = 0; c < 4; ++c)
                {
                    int sum;
                    if (sw > 1 && sh > 1)
                        sum = (src[((2 * y) * sw + 2 * x) * 4 + c] + src[((2 * y) * sw + 2 * x + 1) * 4 + c] +
                               src[((2 * y + 1) * sw + 2 * x) * 4 + c] + src[((2 * y + 1) * sw + 2 * x + 1) * 4 + c]) /
                              4;
                    else if (sw > 1)
                        sum = (src[(2 * x) * 4 + c] + src[(2 * x + 1) * 4 + c]) / 2;
                    else
                        sum = (src[(2 * y) * 4 + c] + src[(2 * y + 1) * 4 + c]) / 2;
                    dst[(y * dw + x) * 4 + c] = static_cast<uint8_t>(sum);
                }
            }
        }
        ++level;
        glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA, dw, dh, 0, GL_RGBA, GL_UNSIGNED_BYTE, dst);
        src = dst;
        which ^= 1;
        sw = dw;
        sh = dh;
    }
    GR_FreePixels(buffers[0]);
    GR_FreePixels(buffers[1]);
    // Set even for a 1 x 1 image with no further levels, so LoadTexture does not keep remaking it.
    t->flags |= GLTEX_HASMIPS;
}

// Binds t, or the default texture for null, to a stage, loading it first if needed. The records
// are updated last, because loading may reset the stage and clear them.
void SetTexture(int stage, SGLTexture* t)
{
    if (stage < 0 || stage >= TEXTURE_STAGE_COUNT) return;
    if (s_Known[stage] && s_Bound[stage] == t)
    {
        // A matching record is not enough: the GL texture may have been flushed since, and then it
        // has to be loaded again.
        const SGLTexture* effective = t ? t : s_Default;
        if (effective && effective->glName != -1) return;
    }
    if (!GR_D3D_IsInitialised()) return;
    if (stage != s_CurrentStage)
    {
        s_CurrentStage = stage;
        glActiveTexture(GL_TEXTURE0 + stage);
    }
    if (t)
    {
        // Sampling a texture while drawing into it is undefined in GL, so the stage keeps its
        // previous binding.
        if (t->framebuffer != -1 && IsTextureCurrentTarget(t))
        {
            DebugConsole->Output("Trying to set texture that is also bound as surface - bailing...\n");
            return;
        }
        LoadTexture(t, true, GR_D3D_GetSamplerState(stage, SS_MipEnable));
        ++s_BindCount;
        // A texture that failed to load binds name 0.
        glBindTexture(GL_TEXTURE_2D, t->glName == -1 ? 0 : static_cast<GLuint>(t->glName));
    }
    else if (s_Default)
    {
        LoadTexture(s_Default, false, -1);
        ++s_BindCount;
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(s_Default->glName));
    }
    s_Bound[stage] = t;
    s_Known[stage] = true;
    ApplyTextureSampler();
}

// In GL these parameters belong to the texture object, not the stage, so they are written again
// after a bind. The calls act on the texture bound to the active unit, which must match the
// stage's record.
void ApplyTextureSampler()
{
    EnsureSamplerDefaults();
    const int32_t* s = s_Sampler[s_CurrentStage];
    const SGLTexture* t = s_Bound[s_CurrentStage] ? s_Bound[s_CurrentStage] : s_Default;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, s[SS_MagFilter] == 1 ? GL_LINEAR : GL_NEAREST);
    GLint minFilter;
    // A mipmap filter on a texture without its mip levels would make it incomplete, so the mip
    // setting is ignored there.
    if (!t || !(t->flags & GLTEX_HASMIPS))
        minFilter = s[SS_MinFilter] == 1 ? GL_LINEAR : GL_NEAREST;
    else if (s[SS_MipFilter] == 0)
        minFilter = s[SS_MinFilter] == 0 ? GL_NEAREST_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_NEAREST;
    else
        minFilter = s[SS_MinFilter] == 0 ? GL_NEAREST_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_LINEAR;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
    if (g_DeviceCaps.lodBias) glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_LOD_BIAS, GR_BitsFloat(s[SS_MipBias]));
    if (g_DeviceCaps.anisotropic)
    {
        // Anisotropy applies only with mip filter 2, capped at the device maximum. Otherwise 1 is
        // written, since the texture may keep a higher value from an earlier use.
        float aniso = 1.0f;
        if (s[SS_MipFilter] == 2)
            aniso = static_cast<float>(s[SS_MaxAniso] < g_DeviceCaps.maxAnisotropy ? s[SS_MaxAniso]
                                                                                   : g_DeviceCaps.maxAnisotropy);
        glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, aniso);
    }
    if (g_DeviceCaps.lodRange)
    {
        glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_LOD, GR_BitsFloat(s[SS_MinMip]));
        glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_LOD, GR_BitsFloat(s[SS_MaxMip]));
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, s[SS_AddressU] == 1 ? GL_CLAMP_TO_EDGE : GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, s[SS_AddressV] == 1 ? GL_CLAMP_TO_EDGE : GL_REPEAT);
}

// Makes the stage active and writes its settings to the texture already bound, which is how
// changed settings reach it without a new bind.
void SelectTextureStage(int stage)
{
    if (stage < 0 || stage >= TEXTURE_STAGE_COUNT) return;
    if (stage != s_CurrentStage)
    {
        s_CurrentStage = stage;
        glActiveTexture(GL_TEXTURE0 + stage);
    }
    if (s_Known[stage] && (s_Bound[stage] || s_Default)) ApplyTextureSampler();
}

void BindDefaultTexture()
{
    ResetCurrentStage();
}

// Uses stage 0's mipmap mode, so a later SetTexture on that stage with the same mode finds the
// texture ready.
void PrefetchTexture(SGLTexture* t)
{
    LoadTexture(t, true, GR_D3D_GetSamplerState(0, SS_MipEnable));
}

// The record survives and the next LoadTexture rebuilds the GL texture. Render targets are left
// alone unless flushing is forced.
void FlushTexture(SGLTexture* t)
{
    if (!t || (t->framebuffer != -1 && !s_ForceFlush)) return;
    DeleteGLObjects(t);
}

// Removes every reference held here before freeing the record; source data stays with its owner.
// pixels shares the block of pixelAlloc, so only the latter is freed.
void FreeGLTexture(SGLTexture* t)
{
    if (!t) return;
    DeleteGLObjects(t);
    std::free(t->pixelAlloc);
    t->pixelAlloc = t->pixels = nullptr;
    t->source = nullptr;
    // Walking the links rather than the records lets the head be unlinked like any other entry.
    for (SGLTexture** link = &s_List; *link; link = &(*link)->next)
    {
        if (*link == t)
        {
            *link = t->next;
            break;
        }
    }
    for (int i = 0; i < TEXTURE_STAGE_COUNT; ++i)
    {
        if (s_Bound[i] == t)
        {
            s_Bound[i] = nullptr;
            // A new record could reuse this address, and a stale match would make SetTexture skip
            // its bind.
            s_Known[i] = false;
        }
    }
    if (s_Default == t) s_Default = nullptr;
    GR_Batch_ForgetTexture(t);
    std::free(t);
}

// Sends a changed rectangle of the record's pixels to the GL texture, so the caller updates those
// pixels first. Without a GL texture there is nothing to do, as the next load uploads them all.
bool UpdateTextureRect(SGLTexture* t, int x, int y, int width, int height)
{
    if (!t || !t->pixels) return false;
    if (t->glName == -1) return true;
    int x0 = x < 0 ? 0 : x, y0 = y < 0 ? 0 : y;
    // Clips to the texture: x = -4 with width 10 gives x0 = 0, x1 = 6, so w = 6.
    int x1 = x + width > t->width ? t->width : x + width, y1 = y + height > t->height ? t->height : y + height;
    if (x1 <= x0 || y1 <= y0) return true;
    int w = x1 - x0, h = y1 - y0;
    uint32_t* block = reinterpret_cast<uint32_t*>(GR_AllocPixels(static_cast<size_t>(w) * h * 4, false));
    // Packs the rectangle's rows together, since in the record they lie a full texture width
    // apart.
    for (int row = 0; row < h; ++row)
        std::memcpy(block + static_cast<size_t>(row) * w, t->pixels + static_cast<size_t>(y0 + row) * t->width + x0,
                    static_cast<size_t>(w) * 4);
    ResetCurrentStage();
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(t->glName));
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, x0, y0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, block);
    GR_FreePixels(block);
    // The stage now holds this texture, not the default one.
    s_Bound[s_CurrentStage] = t;
    return true;
}

// Returns pixels in memory, or null when there are none in 32-bit form, as for PVR and 4-4-4-4
// data. mustFree is set only for PNG, whose pixels are released with FreePNGPixels; other results
// point into the record or its source and last no longer than those.
const uint32_t* GetTexturePixels(SGLTexture* t, bool* mustFree)
{
    *mustFree = false;
    if (!t) return nullptr;
    if (!t->source) return t->pixels;
    if (IsPNGData(t->source, t->sourceSize))
    {
        if (t->flags & GLTEX_DECODEFAILED) return nullptr;
        int w, h;
        *mustFree = true;
        // Decoded with scaling turned off, unlike the upload, which may scale.
        const uint8_t* pixels = GetPNGPixels(t->source, t->sourceSize, &w, &h, false);
        if (pixels == nullptr) t->flags |= GLTEX_DECODEFAILED;
        return reinterpret_cast<const uint32_t*>(pixels);
    }
    if (IsRAW(t))
        return ReadU32(t->source + 12) == 1 || !RAWHoldsItsPixels(t)
                   ? nullptr
                   : reinterpret_cast<const uint32_t*>(t->source + 16);
    if (IsPVR(t)) return nullptr;
    DebugConsole->Output("FAILED\n");
    return nullptr;
}

int GetMaxTextureSize()
{
    return g_DeviceCaps.maxTextureSize;
}

// Makes the opaque white texture that stands in wherever a stage has none set. s_Default is
// assigned after the load, so the stage reset inside it finds no default to bind; the bind and
// records are therefore done here.
void CreateDefaultTexture()
{
    FreeDefaultTexture();
    SGLTexture* t = CreateGLTexture(16, 16, 1, 0, 6);
    if (t->pixels) std::memset(t->pixels, 0xFF, static_cast<size_t>(t->width) * t->height * 4);
    LoadTexture(t, true, -1);
    DebugConsole->Output("finished(2)!!\n");
    s_Default = t;
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(t->glName));
    s_Bound[s_CurrentStage] = nullptr;
    s_Known[s_CurrentStage] = true;
    ApplyTextureSampler();
}

void FreeDefaultTexture()
{
    if (s_Default) FreeGLTexture(s_Default);
    s_Default = nullptr;
}

SGLTexture* GetDefaultTexture()
{
    return s_Default;
}
// Callers walk the records through next.
SGLTexture* GetTextureList()
{
    return s_List;
}

// Null means either the default texture or a stage out of range.
SGLTexture* GetStageTexture(int stage)
{
    return (stage >= 0 && stage < TEXTURE_STAGE_COUNT) ? s_Bound[stage] : nullptr;
}

int GetCurrentTextureStage()
{
    return s_CurrentStage;
}

// Selects unit 0 in GL without comparing it with the record first, so the two agree even if the
// active unit was changed elsewhere. The bindings recorded for each stage are kept.
void ClearCurrentStageRecord()
{
    s_CurrentStage = 0;
    glActiveTexture(GL_TEXTURE0);
}

// Only stores the value; it reaches GL at the next ApplyTextureSampler for that stage. Indices out
// of range are ignored.
void SetTextureSamplerSetting(int stage, int state, int32_t value)
{
    EnsureSamplerDefaults();
    if (stage >= 0 && stage < TEXTURE_STAGE_COUNT && state >= 0 && state < SAMPLER_SETTINGS_PER_STAGE)
        s_Sampler[stage][state] = value;
}

void SetTextureForceFlush(bool force)
{
    s_ForceFlush = force;
}
uint32_t GetTextureBindCount()
{
    return s_BindCount;
}
