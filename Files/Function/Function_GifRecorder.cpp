/*
 * Turns surface frames into an animated GIF held in memory until it is saved. GifRecorder_Create
 * sets up a slot with a giflib handle and a byte buffer, and GifRecorder_AddFrame reduces a
 * surface to palette indices and appends them to the handle's image list. Encoding waits for
 * GifRecorder_Save, where giflib sends its bytes through GifRecorder_Write into the buffer and the
 * buffer goes to the file. The slot table is shared without a lock. Saving ends the recording, and
 * its slot number may then be handed out again.
 */
#include "Files/Function/Function_GifRecorder.h"

#include "Files/Buffer/Buffer_Manager.h"
#include "Files/Buffer/IBuffer.h"
#include "Files/Code/ArgReaders.h"
#include "Files/Code/Builtins.h"
#include "Files/Function/Function_Result.h"
#include "Files/Graphics/Surface.h"
#include "Files/IO/Mac/LoadSave.h"
#include "Files/Graphics_API/CommonOpenGL/SurfaceReadback.h"
#include "Files/Support/MemoryManager.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <gif_lib.h>

namespace
{
// A starting size only; the buffer is created as a growing one, so this does not limit the GIF.
constexpr int kBufferStart = 16384;

// One recording in progress. The size is fixed at creation and applies to its frames whatever the
// size of their surfaces.
struct SRecording
{
    GifFileType* gif;
    // The buffer's number, not a pointer; giflib's user data carries the same number.
    int buffer;
    int width;
    int height;
};

// The table of recordings: capacity 1 at first, doubled when full; a free slot is null.
SRecording** s_Recordings = nullptr;
// Entries in s_Recordings; 0 while the table does not exist.
int s_Capacity = 0;

// Returns the lowest free slot, growing the table if there is none: with two slots taken it grows
// to four and returns 2. The slot is not reserved; it stays free until the caller stores a
// recording in it.
int FreeSlot()
{
    for (int i = 0; i < s_Capacity; ++i)
        if (s_Recordings[i] == nullptr) return i;
    const int old = s_Capacity;
    const int capacity = old == 0 ? 1 : old * 2;
    auto** grown = static_cast<SRecording**>(TK_ALLOC(sizeof(SRecording*) * static_cast<size_t>(capacity)));
    for (int i = 0; i < capacity; ++i)
        grown[i] = i < old ? s_Recordings[i] : nullptr;
    TK_FREE(s_Recordings);
    s_Recordings = grown;
    s_Capacity = capacity;
    return old;
}

// Null stands for both an index out of range and a free slot, so callers need one check.
SRecording* RecordingAt(int slot)
{
    return slot >= 0 && slot < s_Capacity ? s_Recordings[slot] : nullptr;
}

// Every byte giflib produces goes into the recording's buffer as an unsigned 8-bit value.
int GifRecorder_Write(GifFileType* gif, const GifByteType* bytes, int length)
{
    IBuffer* buffer = Buffer_Get(static_cast<int>(reinterpret_cast<intptr_t>(gif->UserData)));
    // A count below length tells giflib that the write failed, which makes the encoding fail.
    if (buffer == nullptr) return 0;
    RValue value;
    value.flags = 0;
    value.kind = KIND_REAL;
    for (int i = 0; i < length; ++i)
    {
        value.val = bytes[i];
        buffer->Write(BUFFER_U8, &value);
    }
    return length;
}

// 3-3-2 colours: red and green at the middle of their eighths, blue at four fixed levels.
ColorMapObject* MakePalette()
{
    static const GifByteType kBlue[4] = {31, 95, 159, 223};
    GifColorType colours[256];
    for (int r = 0; r < 8; ++r)
        for (int g = 0; g < 8; ++g)
            for (int b = 0; b < 4; ++b)
            {
                // This index layout must match the packing in GifRecorder_AddFrame.
                GifColorType& c = colours[r * 32 + g * 4 + b];
                // 31.875 is 255 / 8, so level 0 gives 15 and level 7 gives 239.
                c.Red = static_cast<GifByteType>(std::floor((r + 0.5) * 31.875));
                c.Green = static_cast<GifByteType>(std::floor((g + 0.5) * 31.875));
                c.Blue = kBlue[b];
            }
    return GifMakeMapObject(256, colours);
}

// Attaches the loop block, its data and the frame's timing, in that order, as the data block
// continues the one before it. Stops at the first failure.
bool AddFrameExtensions(SavedImage* image, int delay)
{
    static const GifByteType kLoopName[11] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
    static const GifByteType kLoopForever[3] = {1, 0, 0};
    GraphicsControlBlock control{};
    control.DisposalMode = DISPOSAL_UNSPECIFIED;
    control.UserInputFlag = false;
    control.DelayTime = delay;
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    GifByteType controlBytes[4];
    EGifGCBToExtension(&control, controlBytes);
    return GifAddExtensionBlock(&image->ExtensionBlockCount, &image->ExtensionBlocks, APPLICATION_EXT_FUNC_CODE, 11,
                                const_cast<GifByteType*>(kLoopName)) == GIF_OK &&
           GifAddExtensionBlock(&image->ExtensionBlockCount, &image->ExtensionBlocks, CONTINUE_EXT_FUNC_CODE, 3,
                                const_cast<GifByteType*>(kLoopForever)) == GIF_OK &&
           GifAddExtensionBlock(&image->ExtensionBlockCount, &image->ExtensionBlocks, GRAPHICS_EXT_FUNC_CODE, 4,
                                controlBytes) == GIF_OK;
}
} // namespace

// The result starts as -1, so an early return reports failure. The slot is filled last, which
// leaves it free if a step fails.
TK_BUILTIN(GifRecorder_Create)
{
    Result_SetReal(result, -1);
    const int width = TKGI32(args, 0), height = TKGI32(args, 1);
    if (width < 1 || height < 1) return;
    const int slot = FreeSlot();
    const int buffer = Buffer_Create(kBufferStart, BUFFER_GROW, 1);
    if (buffer < 0) return;
    int error = 0;
    GifFileType* gif = EGifOpen(reinterpret_cast<void*>(static_cast<intptr_t>(buffer)), GifRecorder_Write, &error);
    if (gif == nullptr)
    {
        // No recording owns the buffer yet, so it must be freed here.
        Buffer_Free(buffer);
        return;
    }
    gif->SWidth = width;
    gif->SHeight = height;
    gif->SColorResolution = 8;
    gif->SBackGroundColor = 0;
    gif->ExtensionBlockCount = 0;
    gif->ExtensionBlocks = nullptr;
    gif->SColorMap = MakePalette();
    s_Recordings[slot] = new SRecording{gif, buffer, width, height};
    Result_SetReal(result, slot);
}

// Reads back the surface, maps its pixels to palette indices and hands them to a new image. A
// larger surface is cropped at the right and bottom.
TK_BUILTIN(GifRecorder_AddFrame)
{
    Result_SetReal(result, -1);
    SRecording* recording = RecordingAt(TKGI32(args, 0));
    const int surface = TKGI32(args, 1);
    if (recording == nullptr || !GR_Surface_Exists(surface)) return;
    const int delay = TKGI32(args, 2);
    const int sw = GR_Surface_GetWidth(surface), sh = GR_Surface_GetHeight(surface);
    unsigned char* pixels = GR_Surface_ReadPixels(GR_Surface_GetTexture(surface), 0, 0, sw, sh);
    if (pixels == nullptr) return;
    const int w = recording->width, h = recording->height;
    // Allocated with malloc because giflib releases image rasters with free. It comes before the
    // image so that a failed allocation does not leave an empty image in the list.
    auto* raster = static_cast<GifByteType*>(std::malloc(static_cast<size_t>(w) * static_cast<size_t>(h)));
    SavedImage* image = raster != nullptr ? GifMakeSavedImage(recording->gif, nullptr) : nullptr;
    if (image == nullptr)
    {
        std::free(raster);
        TK_FREE(pixels);
        return;
    }
    // Only pixels the surface gave are read; the rest of a larger recording is palette entry 0.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            uint32_t red = 0, green = 0, blue = 0;
            if (x < sw && y < sh)
            {
                const unsigned char* p = pixels + (static_cast<size_t>(y) * static_cast<size_t>(sw) + x) * 4;
                red = p[0];
                green = p[1];
                blue = p[2];
            }
            // Colour (200, 100, 50) gives 6 * 32 + 3 * 4 + 0 = 204, whose palette entry is (207,
            // 111, 31).
            raster[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] =
                static_cast<GifByteType>((red >> 5) * 32 + (green >> 5) * 4 + (blue >> 6));
        }
    TK_FREE(pixels);
    image->ImageDesc.Left = 0;
    image->ImageDesc.Top = 0;
    image->ImageDesc.Width = w;
    image->ImageDesc.Height = h;
    image->ImageDesc.Interlace = false;
    // Without a map of its own the frame uses the recording's shared palette.
    image->ImageDesc.ColorMap = nullptr;
    image->RasterBits = raster;
    if (!AddFrameExtensions(image, delay)) return;
    Result_SetReal(result, 0);
}

// A valid slot yields 0 and is freed even when encoding or writing the file fails.
TK_BUILTIN(GifRecorder_Save)
{
    Result_SetReal(result, -1);
    const int slot = TKGI32(args, 0);
    SRecording* recording = RecordingAt(slot);
    if (recording == nullptr) return;
    const char* name = TKGS(args, 1);
    // EGifSpew closes the handle when it succeeds; a failed write leaves it to be closed here.
    if (EGifSpew(recording->gif) != GIF_OK)
    {
        int error = 0;
        EGifCloseFile(recording->gif, &error);
    }
    // The file holds the bytes written, not the buffer's unused tail.
    if (IBuffer* buffer = Buffer_Get(recording->buffer); buffer != nullptr && name != nullptr)
        LoadSave_WriteSaveFile(name, buffer->m_pData, buffer->m_UsedSize);
    // Freed only now, because closing the handle still writes the GIF's last byte and the file is
    // written from this memory.
    Buffer_Free(recording->buffer);
    delete recording;
    s_Recordings[slot] = nullptr;
    Result_SetReal(result, 0);
}
