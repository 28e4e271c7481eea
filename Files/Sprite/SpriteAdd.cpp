/*
 * Fills slots of the sprite table with images from files, URLs or raw pixels. File and pixel loads
 * finish within the call: a function that adds a sprite takes a slot, loads into it and gives the
 * slot up again if the load fails. A URL load is split in two: the slot is prepared and a request
 * started at once, then the callback decodes the received bytes into that slot. The slot index and
 * the option bits stored in the request are what link the two halves.
 */
#include "Files/Sprite/SpriteAdd.h"

#include "Files/Instance/Instance.h"
#include "Files/IO/AsyncRequestList.h"
#include "Files/IO/Mac/LoadSave.h"
#include "Files/Room/Room_Class.h"
#include "Files/Run/RunState.h"
#include "Files/Run/SpatialIndex.h"
#include "Files/Sprite/ResourceImageLoad.h"
#include "Files/Sprite/SpriteTable.h"
#include "Files/Support/Console.h"

#include <cctype>
#include <climits>
#include <cstring>
#include <string>

namespace
{
// Flag bits of a sprite's image-load request.
constexpr int32_t LOAD_PRECISE = 1, LOAD_TRANSPARENT = 2, LOAD_SMOOTH = 4, LOAD_PRELOAD = 8;

bool HasVectorExtension(const std::string& path)
{
    // Without this check size() - 4 would wrap around for a shorter path and substr would throw.
    if (path.size() < 4) return false;
    std::string tail = path.substr(path.size() - 4);
    // tolower is undefined for negative values, hence the cast to unsigned char; "A.TKS" and
    // "a.tks" both match.
    for (char& c : tail)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return tail == ".tks";
}

void StartLoad(int index, const char* url, int frames, bool precise, bool transparent, bool smooth, bool preload,
               int xorig, int yorig)
{
    SImageLoadRequest request;
    request.index = index;
    request.frames = frames;
    request.xorig = xorig;
    request.yorig = yorig;
    // Precise and smooth alone give 1 | 4 = 5, which the callback takes apart with the same
    // constants. Keep-alpha needs no bit, because the callback derives it as the opposite of
    // transparent.
    request.flags = (precise ? LOAD_PRECISE : 0) | (transparent ? LOAD_TRANSPARENT : 0) | (smooth ? LOAD_SMOOTH : 0) |
                    (preload ? LOAD_PRELOAD : 0);
    Resource_StartImageLoad(url, request, Sprite_AddAsyncCallback, Sprite_AddAsyncCleanup);
}

// A file found in the save area or the game folder: a vector sprite for ".tks", else an image cut into frames.
// The name is read through the same save-area-then-game-folder lookup that found the path.
bool LoadFile(CSprite* sprite, const char* name, const std::string& path, int frames, bool precise, bool transparent,
              bool smooth, int xorig, int yorig, bool keepAlpha)
{
    if (HasVectorExtension(path)) return sprite->LoadVectorFile(name, xorig, yorig);
    return sprite->LoadFromFile(name, frames, precise, transparent, smooth, xorig, yorig, keepAlpha);
}
} // namespace

void Sprite_MarkInstancesDirty(int sprite)
{
    // Without a current room there are no instance lists to walk.
    if (g_CurrentRoom == nullptr) return;
    for (SInstanceList* list : {&g_CurrentRoom->m_Active, &g_CurrentRoom->m_Deactivated})
        for (CInstance* i = list->m_pFirst; i != nullptr; i = i->m_pNext)
            if (i->m_spriteIndex == sprite)
            {
                i->m_bboxDirty = true;
                SpatialIndex_MarkDirty(i);
            }
}

int Sprite_Add(const char* name, int frames, bool precise, bool transparent, bool smooth, bool preload, int xorig,
               int yorig)
{
    if (name == nullptr) return -1;
    // The slot is taken before loading because both paths need its index; from here on a failed
    // file load has to remove it again.
    const int index = Sprite_AddSlot();
    if (Resource_IsURL(name))
    {
        StartLoad(index, name, frames, precise, transparent, smooth, preload, xorig, yorig);
        Sprite_EnterName(index);
        return index;
    }
    const std::string path = LoadSave_ExistingPathOf(name);
    // An empty path stops the test before LoadFile runs. The last argument keeps the picture's own
    // alpha exactly when no background colour is to be removed.
    if (path.empty() ||
        !LoadFile(Sprite_Data(index), name, path, frames, precise, transparent, smooth, xorig, yorig, !transparent))
    {
        // Correct only while the slot taken above is still the last one, so nothing may add
        // another slot in between.
        Sprite_RemoveLastSlot();
        return -1;
    }
    Sprite_EnterName(index);
    return index;
}

bool Sprite_Replace(int index, const char* name, int frames, bool precise, bool transparent, bool smooth, bool preload,
                    int xorig, int yorig)
{
    if (index < 0 || index >= Sprite_Count() || name == nullptr) return false;
    if (Resource_IsURL(name))
    {
        Sprite_MakeInSlot(index);
        StartLoad(index, name, frames, precise, transparent, smooth, preload, xorig, yorig);
        return false;
    }
    // Tested before the slot is remade, so a missing file leaves the existing sprite untouched.
    if (LoadSave_ExistingPathOf(name).empty()) return false;
    const bool loaded =
        Sprite_MakeInSlot(index)->LoadFromFile(name, frames, precise, transparent, smooth, xorig, yorig, !transparent);
    // Done even when the load failed, since the slot has been remade by then and instances may
    // hold boxes of the former sprite.
    Sprite_EnterName(index);
    Sprite_MarkInstancesDirty(index);
    return loaded;
}

int Sprite_AddAlpha(const char* name, int frames, bool precise, int xorig, int yorig)
{
    if (name == nullptr) return -1;
    // Checked before a slot is taken, so only a failed load has one to give back.
    if (LoadSave_ExistingPathOf(name).empty()) return -1;
    const int index = Sprite_AddSlot();
    Sprite_EnterName(index);
    // Transparent and keep-alpha are both true here, a combination Sprite_Add cannot produce
    // because it passes one as the negation of the other.
    if (!Sprite_Data(index)->LoadFromFile(name, frames, precise, true, false, xorig, yorig, true))
    {
        Sprite_RemoveLastSlot();
        return -1;
    }
    return index;
}

bool Sprite_ReplaceAlpha(int index, const char* name, int frames, bool precise, int xorig, int yorig)
{
    if (index < 0 || index >= Sprite_Count() || name == nullptr) return false;
    if (LoadSave_ExistingPathOf(name).empty()) return false;
    CSprite* sprite = Sprite_MakeInSlot(index);
    // The name belongs to the sprite table, so holding the pointer is enough. It is written back
    // with the index after the load, successful or not, so the slot keeps its identity.
    const char* spriteName = sprite->m_pName;
    const bool loaded = sprite->LoadFromFile(name, frames, precise, true, false, xorig, yorig, true);
    sprite->m_index = index;
    sprite->m_pName = spriteName;
    return loaded;
}

int Sprite_AddFromPixels(const uint8_t* rgba, int width, int height, int frames, bool precise, bool smooth, int xorig,
                         int yorig)
{
    const int index = Sprite_AddSlot();
    Sprite_EnterName(index);
    // Bad arguments share the exit of a failed load, because the slot already exists; the order of
    // the tests keeps them from reaching LoadFromPixels.
    if (rgba == nullptr || width < 1 || height < 1 ||
        !Sprite_Data(index)->LoadFromPixels(rgba, width, height, frames, precise, false, smooth, xorig, yorig, true))
    {
        Sprite_RemoveLastSlot();
        return -1;
    }
    return index;
}

int Sprite_AddAsyncCallback(HTTP_REQ_CONTEXT* record, void* userData, int32_t* map)
{
    const auto* request = static_cast<const SImageLoadRequest*>(userData);
    // A missing request gives index -1. The map is built before any success test, so the game is
    // told about failed loads too.
    const int index = request != nullptr ? request->index : -1;
    *map = Resource_ImageLoadedMap(record, index);
    // The sprite may have been deleted while the data was on its way, so the index is checked
    // again before use.
    if (request == nullptr || !Resource_ImageLoadSucceeded(record) || !Sprite_Exists(index))
        return ASYNC_EVENT_IMAGE_LOADED;

    CSprite* sprite = Sprite_Data(index);
    const char* name = sprite->m_pName;
    const bool precise = (request->flags & LOAD_PRECISE) != 0;
    const bool transparent = (request->flags & LOAD_TRANSPARENT) != 0;
    const bool smooth = (request->flags & LOAD_SMOOTH) != 0;
    const uint8_t* b = record->m_pData;
    const int length = record->m_dataLength;
    bool decoded = false;
    // The decoder is picked from the received bytes, not from the URL's extension. An unknown kind
    // leaves decoded false and ends in the message below.
    switch (Resource_ImageKind(b, length))
    {
        case IMAGE_JPEG:
            decoded = sprite->LoadFromJPEG(b, length, request->frames, precise, transparent, smooth, request->xorig,
                                           request->yorig, !transparent);
            break;
        case IMAGE_GIF:
            decoded = sprite->LoadFromGIF(b, length, request->frames, precise, transparent, smooth, request->xorig,
                                          request->yorig, !transparent);
            break;
        case IMAGE_PNG:
            decoded = sprite->LoadFromPNG(b, length, request->frames, precise, transparent, smooth, request->xorig,
                                          request->yorig, !transparent);
            break;
        case IMAGE_UNKNOWN:
            break;
    }
    if (!decoded) DebugConsole->Output("Failed to decode data in Sprite_Add %s\n", record->m_pURL);
    // Restored after a failed decode as well, so the slot stays valid under its index and name.
    sprite->m_index = index;
    sprite->m_pName = name;
    // The index was available before the data arrived, so instances may already be using this
    // sprite with a box computed from its earlier state.
    Sprite_MarkInstancesDirty(index);
    return ASYNC_EVENT_IMAGE_LOADED;
}

void Sprite_AddAsyncCleanup(HTTP_REQ_CONTEXT* record)
{
    // The callback only reads the request and frees nothing, so its release is left to this
    // function.
    Resource_FreeImageLoadRequest(record);
}
