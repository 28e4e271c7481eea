/*
 * Puts pictures into the background table at run time, in a new last slot or in an existing one,
 * and copies one background into another. A file is looked up first and then decoded at once by
 * the background itself. A URL gets its slot first, then a request carrying the slot index and the
 * option flags; when the download ends, the callback unpacks that request and decodes the bytes
 * into the slot, provided a background is still there.
 */
#include "Files/Background/BackgroundAdd.h"

#include "Files/Background/BackgroundTable.h"
#include "Files/IO/AsyncRequestList.h"
#include "Files/IO/Mac/LoadSave.h"
#include "Files/Sprite/ResourceImageLoad.h"
#include "Files/Support/Console.h"

#include <string>

namespace
{
// Flag bits of a background's image-load request.
constexpr int32_t LOAD_TRANSPARENT = 1, LOAD_SMOOTH = 2, LOAD_PRELOAD = 4;

// Packs the three options into one value that Background_AddAsyncCallback takes apart again:
// transparent and preload without smooth give 1 | 4 = 5.
void StartLoad(int index, const char* url, bool transparent, bool smooth, bool preload)
{
    SImageLoadRequest request;
    request.index = index;
    request.flags = (transparent ? LOAD_TRANSPARENT : 0) | (smooth ? LOAD_SMOOTH : 0) | (preload ? LOAD_PRELOAD : 0);
    Resource_StartImageLoad(url, request, Background_AddAsyncCallback, Background_AddAsyncCleanup);
}

bool FileExists(const char* name)
{
    return !LoadSave_ExistingPathOf(name).empty();
}

// A new slot loaded from an existing file; the slot is taken back when the load fails.
int AddFromFile(const char* name, bool transparent, bool smooth, bool preload, bool keepAlpha)
{
    const int index = Background_AddEmpty();
    if (Background_Data(index)->LoadFromFile(name, transparent, smooth, preload, keepAlpha)) return index;
    // Only the last slot can be taken back; it is still the one made above, as nothing is added in
    // between.
    Background_RemoveLastSlot();
    return -1;
}
} // namespace

int Background_Add(const char* name, bool transparent, bool smooth, bool preload)
{
    if (name == nullptr) return -1;
    if (Resource_IsURL(name))
    {
        // The slot comes first because its index travels in the request.
        const int index = Background_AddEmpty();
        StartLoad(index, name, transparent, smooth, preload);
        return index;
    }
    if (!FileExists(name)) return -1;
    return AddFromFile(name, transparent, smooth, preload, !transparent);
}

bool Background_Replace(int index, const char* name, bool transparent, bool smooth, bool preload)
{
    if (index < 0 || index >= Background_Count() || name == nullptr) return false;
    if (Resource_IsURL(name))
    {
        // An empty slot gets a background now, since the callback drops data whose slot is empty.
        Background_MakeInSlot(index);
        StartLoad(index, name, transparent, smooth, preload);
        return false;
    }
    // Tested before the slot is touched, so a missing file does not fill an empty slot.
    if (!FileExists(name)) return false;
    return Background_MakeInSlot(index)->LoadFromFile(name, transparent, smooth, preload, !transparent);
}

// Passes transparent and keepAlpha both true, a pair Background_Add does not give because it sets
// keepAlpha to !transparent.
int Background_AddAlpha(const char* name, bool preload)
{
    if (name == nullptr || !FileExists(name)) return -1;
    return AddFromFile(name, true, false, preload, true);
}

bool Background_ReplaceAlpha(int index, const char* name, bool preload)
{
    if (index < 0 || index >= Background_Count() || name == nullptr || !FileExists(name)) return false;
    return Background_MakeInSlot(index)->LoadFromFile(name, true, false, preload, true);
}

int Background_Duplicate(int index)
{
    if (!Background_Exists(index)) return -1;
    const int copy = Background_AddEmpty();
    CBackground* background = Background_Data(copy);
    background->CopyFrom(*Background_Data(index));
    // Does its work only when the copy shares a page entry and has no bitmap; otherwise it returns
    // false and leaves the copy as it is, so the result is not needed.
    background->CreateBitmapFromPage();
    return copy;
}

bool Background_Assign(int destination, int source)
{
    if (destination < 0 || destination >= Background_Count() || !Background_Exists(source)) return false;
    // With destination equal to source, CopyFrom returns at once and the background stays
    // unchanged.
    Background_MakeInSlot(destination)->CopyFrom(*Background_Data(source));
    return true;
}

int Background_AddAsyncCallback(HTTP_REQ_CONTEXT* record, void* userData, int32_t* map)
{
    const auto* request = static_cast<const SImageLoadRequest*>(userData);
    const int index = request != nullptr ? request->index : -1;
    *map = Resource_ImageLoadedMap(record, index);
    // The background may have been deleted while the data was on its way. The map is already
    // filled here, so the event is reported for failures too.
    if (request == nullptr || !Resource_ImageLoadSucceeded(record) || !Background_Exists(index))
        return ASYNC_EVENT_IMAGE_LOADED;
    CBackground* background = Background_Data(index);
    const bool transparent = (request->flags & LOAD_TRANSPARENT) != 0;
    const bool smooth = (request->flags & LOAD_SMOOTH) != 0;
    const bool preload = (request->flags & LOAD_PRELOAD) != 0;
    const uint8_t* b = record->m_pData;
    const int length = record->m_dataLength;
    bool decoded = false;
    switch (Resource_ImageKind(b, length))
    {
        case IMAGE_JPEG:
            decoded = background->LoadFromJPEG(b, length, transparent, smooth, preload, !transparent);
            break;
        case IMAGE_GIF:
            decoded = background->LoadFromGIF(b, length, transparent, smooth, preload, !transparent);
            break;
        case IMAGE_PNG:
            decoded = background->LoadFromPNG(b, length, transparent, smooth, preload, !transparent);
            break;
        case IMAGE_UNKNOWN:
            break;
    }
    if (!decoded) DebugConsole->Output("Failed to decode data in Sprite_Add %s\n", record->m_pURL);
    return ASYNC_EVENT_IMAGE_LOADED;
}

void Background_AddAsyncCleanup(HTTP_REQ_CONTEXT* record)
{
    Resource_FreeImageLoadRequest(record);
}
