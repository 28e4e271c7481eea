/*
 * Recognises image data by its leading bytes, decodes PNG and handles the shared steps of loading
 * an image from a URL. Resource_StartImageLoad hands a heap copy of the request to the HTTP layer,
 * the callbacks can build the event map and test for success, and the clean-up callback ends by
 * freeing that copy.
 */
#include "Files/Sprite/ResourceImageLoad.h"

#include "Files/Support/Support_DS.h"
#include "Files/Graphics_API/ImageDecode.h"
#include "Files/IO/AsyncRequestList.h"

#include <cstring>

EImageKind Resource_ImageKind(const uint8_t* b, int length)
{
    if (b == nullptr) return IMAGE_UNKNOWN;
    // Length is checked before the bytes, so short data is not read past its end.
    if (length >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF) return IMAGE_JPEG;
    if (length >= 4 && std::memcmp(b, "GIF8", 4) == 0) return IMAGE_GIF;
    if (IsPNGData(b, length)) return IMAGE_PNG;
    return IMAGE_UNKNOWN;
}

bool Resource_DecodePNG(const void* bytes, int length, std::vector<uint8_t>* rgba, int* width, int* height)
{
    const uint8_t* px = GetPNGPixels(bytes, length, width, height, false);
    // The decoder holds one image: copy it before anything else can decode.
    if (px != nullptr) rgba->assign(px, px + static_cast<size_t>(*width) * static_cast<size_t>(*height) * 4);
    // Runs after a failed decode too; px is only compared with null from here on.
    FreePNGPixels();
    return px != nullptr;
}

bool Resource_IsURL(const char* name)
{
    return name != nullptr && (std::strncmp(name, "http://", 7) == 0 || std::strncmp(name, "https://", 8) == 0);
}

void Resource_StartImageLoad(const char* url, const SImageLoadRequest& request,
                             int (*callback)(HTTP_REQ_CONTEXT*, void*, int32_t*), void (*cleanup)(HTTP_REQ_CONTEXT*))
{
    LoadSave_HttpGet(url, callback, cleanup, new SImageLoadRequest(request));
}

void Resource_FreeImageLoadRequest(HTTP_REQ_CONTEXT* record)
{
    delete static_cast<SImageLoadRequest*>(record->m_pUserData);
    // Cleared so that a second call deletes null, which does nothing.
    record->m_pUserData = nullptr;
}

namespace
{
bool DataArrived(const HTTP_REQ_CONTEXT* record)
{
    return record->m_failed == 0 && record->m_pData != nullptr && record->m_dataLength > 0;
}
} // namespace

int32_t Resource_ImageLoadedMap(const HTTP_REQ_CONTEXT* record, int index)
{
    // Each entry is a key, a number and a string; the numeric ones pass this null string.
    const char* none = nullptr;
    return DS_MapCreateFromPairs(4, "filename", 0.0, record->m_pURL != nullptr ? record->m_pURL : "", "id",
                                 static_cast<double>(index), none, "http_status",
                                 static_cast<double>(record->m_httpStatus), none, "status",
                                 DataArrived(record) ? 0.0 : -1.0, none);
}

bool Resource_ImageLoadSucceeded(const HTTP_REQ_CONTEXT* record)
{
    // Stricter than the map's "status": a 404 that brings a body has status 0 there but fails
    // here.
    return record->m_httpStatus == 200 && DataArrived(record);
}
