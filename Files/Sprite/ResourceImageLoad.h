// What sprite and background loads from URLs share: the URL test, the user record of a request and the
// image-loaded event (Other event 60) that tells the game a load finished.
#pragma once
#include <cstdint>
#include <vector>

class HTTP_REQ_CONTEXT;

constexpr int ASYNC_EVENT_IMAGE_LOADED = 60;

// Image data is known by its first bytes: FF D8 FF a JPEG, "GIF8" a GIF, 89 "PNG" a PNG.
enum EImageKind
{
    IMAGE_UNKNOWN = 0,
    IMAGE_JPEG = 1,
    IMAGE_GIF = 2,
    IMAGE_PNG = 3,
};
EImageKind Resource_ImageKind(const uint8_t* bytes, int length);
// Decodes PNG data into RGBA bytes (rows top to bottom); false when it does not decode.
bool Resource_DecodePNG(const void* bytes, int length, std::vector<uint8_t>* rgba, int* width, int* height);

// True for names that begin "http://" or "https://" (case-sensitive).
bool Resource_IsURL(const char* name);

// The user record of an image load from a URL: the resource index, the frames and origin of a sprite, and the option
// flags (each resource numbers its own bits).
struct SImageLoadRequest
{
    int32_t index = -1;
    int32_t frames = 0;
    int32_t xorig = 0, yorig = 0;
    int32_t flags = 0;
};

// Starts the GET with a copy of the request as its user record, which the clean-up callback frees
// (Resource_FreeImageLoadRequest).
void Resource_StartImageLoad(const char* url, const SImageLoadRequest& request,
                             int (*callback)(HTTP_REQ_CONTEXT*, void*, int32_t*), void (*cleanup)(HTTP_REQ_CONTEXT*));
void Resource_FreeImageLoadRequest(HTTP_REQ_CONTEXT* record);

// The event map of a finished load: "filename" (the URL), "id" (the resource index), "http_status" and "status" (0
// when data arrived, else -1).
int32_t Resource_ImageLoadedMap(const HTTP_REQ_CONTEXT* record, int index);
// True when the load answered 200 with data.
bool Resource_ImageLoadSucceeded(const HTTP_REQ_CONTEXT* record);
