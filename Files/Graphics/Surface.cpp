/*
 * Keeps surfaces in a small hash table by id, each with a texture of the texture table, and
 * switches the render targets between them. Setting slot 0 pushes the viewport, view, projection
 * kind and all four slots on a stack, and GR_Surface_ResetTarget pops one entry to restore them,
 * so the two calls must be paired. Queued vertices are flushed before a target changes, since they
 * belong to the old one. The draw functions look the surface up and pass its texture on. The
 * application surface's size is tracked apart from its record.
 */
#include "Files/Graphics/Surface.h"

#include "Files/Code/ErrorReport.h"
#include "Files/Graphics/GUITransform.h"
#include "Files/Graphics/GPUState.h"
#include "Files/Graphics/TextureDraw.h"
#include "Files/Graphics/TextureTable.h"
#include "Files/Graphics/ViewRect.h"
#include "Files/Graphics_API/CommonOpenGL/Device.h"
#include "Files/Graphics_API/CommonOpenGL/Textures.h"
#include "Files/Graphics_API/CommonOpenGL/VertexBatch.h"
#include "Files/Runner/HeaderChunk.h"

#include <vector>

namespace
{
// Must be a power of two, because BucketOf masks the id instead of dividing.
constexpr int kBuckets = 128;
constexpr float kDegToRad = 0.017453292f;

// Holding pointers keeps a surface's address stable while its bucket grows.
std::vector<SSurface*> s_Buckets[kBuckets];
int s_Count = 0;
int s_NextId = 0;
int s_AppId = SURFACE_NO_APPLICATION;
int s_AppWidth = 640;
int s_AppHeight = 480;
int s_Slots[SURFACE_TARGET_SLOTS] = {-1, -1, -1, -1};
// Each entry has 14 ints: 0-3 viewport, 4-8 view as float bits, 9 the orthographic flag, 10-13 the
// slots.
int32_t s_Stack[SURFACE_STACK_INTS];
int s_StackLength = 0;

// Id 130 falls in bucket 2. The mask also gives a valid bucket for negative ids, so looking up -1
// is harmless and finds nothing.
std::vector<SSurface*>& BucketOf(int id)
{
    return s_Buckets[id & (kBuckets - 1)];
}

// Deletes just the record; its texture has to be freed beforehand.
void Remove(int id)
{
    auto& bucket = BucketOf(id);
    for (auto it = bucket.begin(); it != bucket.end(); ++it)
    {
        if ((*it)->id != id) continue;
        delete *it;
        bucket.erase(it);
        --s_Count;
        return;
    }
}

bool InAnySlot(int id)
{
    for (int s : s_Slots)
        if (s == id) return true;
    return false;
}

void ApplyView(float x, float y, float w, float h, float angle)
{
    if (g_bNewFormatData)
        Room_ApplyViewRect(x, y, w, h, angle);
    else
        GR_D3D_SetView2D(x, y, w, h, angle);
}

// Gives a surface a new texture. An id of 0 or more must name an existing record, which is reused;
// a negative one asks for a new id. Returns the id, or -1 on failure, in which case the record is
// removed too.
int CreateWith(int width, int height, int id, bool special, int format)
{
    if (id >= 0)
    {
        if (!GR_Surface_Get(id)) return -1;
    }
    else
    {
        // The search starts behind the last id handed out, so a freed id is not reused at once.
        id = s_NextId;
        while (GR_Surface_Get(id))
            ++id;
        s_NextId = id + 1;
        BucketOf(id).push_back(new SSurface{id, -1, 0, 0});
        ++s_Count;
    }
    SSurface* s = GR_Surface_Get(id);
    int texture = GR_Texture_Create(width, height, true, special, special ? format : 4);
    // An entry in the texture table without a GL texture cannot be a target and counts as a
    // failure.
    if (texture >= 0 && !GR_Texture_GetGLTexture(texture))
    {
        GR_Texture_Free(texture);
        texture = -1;
    }
    if (texture < 0)
    {
        if (id == s_AppId) s_AppWidth = s_AppHeight = 1;
        Remove(id);
        return -1;
    }
    s->texture = texture;
    s->width = width;
    s->height = height;
    if (id == s_AppId)
    {
        s_AppWidth = width;
        s_AppHeight = height;
    }
    return id;
}
} // namespace

int GR_Surface_Create(int width, int height, int id)
{
    return CreateWith(width, height, id, false, 4);
}

int GR_Surface_CreateFormat(int width, int height, int id, int format)
{
    return CreateWith(width, height, id, true, format);
}

SSurface* GR_Surface_Get(int id)
{
    for (SSurface* s : BucketOf(id))
        if (s->id == id) return s;
    return nullptr;
}

bool GR_Surface_Exists(int id)
{
    return GR_Surface_Get(id) != nullptr;
}

// The application surface answers with its tracked size, even while it has no record.
int GR_Surface_GetWidth(int id)
{
    if (id == s_AppId) return s_AppWidth;
    SSurface* s = GR_Surface_Get(id);
    return s ? s->width : -1;
}

int GR_Surface_GetHeight(int id)
{
    if (id == s_AppId) return s_AppHeight;
    SSurface* s = GR_Surface_Get(id);
    return s ? s->height : -1;
}

int GR_Surface_GetTexture(int id)
{
    SSurface* s = GR_Surface_Get(id);
    return s ? s->texture : -1;
}

// Makes a surface the target of a slot. Slots 1 to 3 push nothing: their earlier values come back
// with the entry that slot 0 pushed.
bool GR_Surface_SetTarget(int slot, int id)
{
    if (slot < 0 || slot >= SURFACE_TARGET_SLOTS) return false;
    if (s_Slots[slot] != id)
    {
        if (!GR_D3D_IsInitialised()) return false;
        GR_Batch_Flush();
    }
    SSurface* s = GR_Surface_Get(id);
    SGLTexture* t = s ? GR_Texture_GetGLTexture(s->texture) : nullptr;
    if (!t) return false;
    // Entries start at multiples of 14, so the last push starts at 490 and ends at 504 of the 512
    // ints: 36 entries at most.
    if (s_StackLength > SURFACE_STACK_PUSH_LIMIT) return false;
    if (slot > 0)
    {
        if (s_Slots[slot] == id) return true;
        s_Slots[slot] = id;
        return SetSurfaceTarget(slot, t);
    }
    int32_t* e = s_Stack + s_StackLength;
    GR_D3D_GetViewport(&e[0], &e[1], &e[2], &e[3]);
    float view[5];
    GR_D3D_GetView2D(&view[0], &view[1], &view[2], &view[3], &view[4]);
    // Stored as raw bits, the floats come back from the int stack exactly.
    for (int i = 0; i < 5; ++i)
        e[4 + i] = GR_FloatBits(view[i]);
    e[9] = GR_D3D_IsOrthographic() ? 1 : 0;
    for (int i = 0; i < SURFACE_TARGET_SLOTS; ++i)
        e[10 + i] = s_Slots[i];
    s_StackLength += SURFACE_STACK_ENTRY;
    // Even an unchanged target has pushed its entry by now, so the matching reset finds one to
    // pop.
    if (s_Slots[0] == id) return true;
    if (!PushSurfaceTarget())
    {
        Error_Show("surface stack is full - ensure surface_reset_target() is called for each surface_set_target().",
                   false);
        return false;
    }
    if (!SetSurfaceTarget(0, t)) return false;
    GR_D3D_SetViewport(0, 0, s->width, s->height);
    ApplyView(0, 0, static_cast<float>(s->width), static_cast<float>(s->height), 0);
    s_Slots[0] = id;
    GR_D3D_InvalidateCullRect();
    return true;
}

// Pops one entry. With an empty stack it marks slot 0 as the window and returns false.
bool GR_Surface_ResetTarget()
{
    if (s_StackLength == 0)
    {
        s_Slots[0] = -1;
        return false;
    }
    const int32_t* e = s_Stack + s_StackLength - SURFACE_STACK_ENTRY;
    // If the slots already match, the GL target, viewport and view are left alone; the projection
    // kind is restored either way.
    bool same = true;
    for (int i = 0; i < SURFACE_TARGET_SLOTS; ++i)
        same = same && e[10 + i] == s_Slots[i];
    if (!same)
    {
        if (!GR_D3D_IsInitialised()) return false;
        GR_Batch_Flush();
        if (!ResetSurfaceTarget()) return false;
    }
    for (int i = 0; i < SURFACE_TARGET_SLOTS; ++i)
        s_Slots[i] = e[10 + i];
    bool ortho;
    float znear, zfar;
    // The stack keeps only the orthographic flag, so the current near and far distances are read
    // and passed back unchanged.
    GR_D3D_GetProjectionInfo(&ortho, &znear, &zfar);
    GR_D3D_SetProjectionInfo(e[9] != 0, znear, zfar);
    s_StackLength -= SURFACE_STACK_ENTRY;
    // When the last entry is popped during GUI drawing, the GUI's own projection is set instead of
    // the saved viewport and view.
    if (s_StackLength == 0 && g_bDrawingGUI)
    {
        GUI_SetProjection();
        if (!same) GR_D3D_InvalidateCullRect();
        return true;
    }
    if (!same)
    {
        GR_D3D_SetViewport(e[0], e[1], e[2], e[3]);
        ApplyView(GR_BitsFloat(e[4]), GR_BitsFloat(e[5]), GR_BitsFloat(e[6]), GR_BitsFloat(e[7]), GR_BitsFloat(e[8]));
        GR_D3D_InvalidateCullRect();
    }
    return true;
}

// The application surface is freed only with force; otherwise the call does nothing.
void GR_Surface_Free(int id, bool force)
{
    if (id == s_AppId && !force) return;
    GR_Batch_Flush();
    if (SSurface* s = GR_Surface_Get(id))
    {
        // The target is reset before its texture is freed, so that drawing does not go on into a
        // deleted one.
        if (InAnySlot(id)) GR_Surface_ResetTarget();
        GR_Texture_Free(s->texture);
    }
    Remove(id);
}

// Frees the texture but keeps the record and its id, with texture -1 and size 0, so that a new
// texture can be attached later.
bool GR_Surface_ReleaseTexture(int id)
{
    SSurface* s = GR_Surface_Get(id);
    if (!s) return false;
    GR_Batch_Flush();
    if (InAnySlot(id)) GR_Surface_ResetTarget();
    GR_Texture_Free(s->texture);
    s->texture = -1;
    s->width = s->height = 0;
    if (id == s_AppId) s_AppWidth = s_AppHeight = 1;
    return true;
}

// Releasing first leaves the id in place for GR_Surface_Create to reuse, so the surface keeps its
// id. The old contents are lost.
bool GR_Surface_Resize(int id, int width, int height)
{
    if (!GR_Surface_ReleaseTexture(id)) return false;
    return GR_Surface_Create(width, height, id) >= 0;
}

void GR_Surface_FreeAll()
{
    // Textures go first and the records in a second pass, so a target reset still finds every
    // record.
    for (auto& bucket : s_Buckets)
        for (SSurface* s : bucket)
        {
            if (InAnySlot(s->id)) GR_Surface_ResetTarget();
            GR_Texture_Free(s->texture);
        }
    for (int b = kBuckets - 1; b >= 0; --b)
    {
        for (SSurface* s : s_Buckets[b])
            delete s;
        s_Buckets[b].clear();
    }
    s_Count = 0;
    s_AppId = SURFACE_NO_APPLICATION;
}

// Returns a copy, so the caller may create or free surfaces while walking it.
std::vector<int> GR_Surface_Ids()
{
    std::vector<int> ids;
    for (const auto& bucket : s_Buckets)
        for (const SSurface* s : bucket)
            ids.push_back(s->id);
    return ids;
}

void GR_Surface_Draw(int id, float x, float y)
{
    if (SSurface* s = GR_Surface_Get(id)) GR_Texture_Draw(s->texture, x, y);
}

// Takes the rotation in degrees and passes radians: 90 becomes about 1.5708. A missing surface
// draws nothing.
void GR_Surface_DrawExt(int id, float x, float y, float xscale, float yscale, float rotation, uint32_t colour,
                        float alpha)
{
    if (SSurface* s = GR_Surface_Get(id))
        GR_Texture_DrawExt(s->texture, colour, 0, 0, x, y, xscale, yscale, rotation * kDegToRad, alpha);
}

void GR_Surface_DrawStretched(int id, float x, float y, float width, float height, uint32_t colour, float alpha)
{
    SSurface* s = GR_Surface_Get(id);
    // Rules out a division by zero for a surface whose texture was released, as its size is then
    // 0.
    if (!s || width <= 0 || height <= 0 || s->width <= 0 || s->height <= 0) return;
    // Stretching a surface 100 wide to 200 gives a scale of 2.
    GR_Surface_DrawExt(id, x, y, width / static_cast<float>(s->width), height / static_cast<float>(s->height), 0,
                       colour, alpha);
}

bool GR_Surface_DrawPart(int id, float left, float top, float width, float height, float x, float y, float xscale,
                         float yscale, uint32_t colour, float alpha)
{
    SSurface* s = GR_Surface_Get(id);
    if (!s)
    {
        // Unlike the other draw functions, which skip a missing surface silently, this one reports
        // it.
        Error_ReportWithContext("Trying to use non-existing surface.", false);
        return false;
    }
    return GR_Texture_DrawPart(s->texture, colour, left, top, width, height, x, y, xscale, yscale, 0, alpha);
}

void GR_Surface_DrawGeneral(int id, float left, float top, float width, float height, float x, float y, float xscale,
                            float yscale, float rotation, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4,
                            float alpha)
{
    if (SSurface* s = GR_Surface_Get(id))
        GR_Texture_DrawGeneral(s->texture, c1, c2, c3, c4, left, top, width, height, x, y, xscale, yscale,
                               rotation * kDegToRad, alpha);
}

void GR_Surface_DrawTiled(int id, bool htiled, bool vtiled, uint32_t colour, float x, float y, float xscale,
                          float yscale, float areaLeft, float areaTop, float areaWidth, float areaHeight, float alpha)
{
    if (SSurface* s = GR_Surface_Get(id))
        GR_Texture_DrawTiled(s->texture, htiled, vtiled, colour, 0, 0, x, y, xscale, yscale, areaLeft, areaTop,
                             areaWidth, areaHeight, alpha);
}

int GR_Surface_GetTargetSlot(int slot)
{
    return slot >= 0 && slot < SURFACE_TARGET_SLOTS ? s_Slots[slot] : -1;
}

int GR_Surface_StackLength()
{
    return s_StackLength;
}

int GR_AppSurface_GetId()
{
    return s_AppId;
}

void GR_AppSurface_SetId(int id)
{
    s_AppId = id;
}

int GR_AppSurface_GetWidth()
{
    return s_AppWidth;
}

int GR_AppSurface_GetHeight()
{
    return s_AppHeight;
}

// Changes only the tracked numbers; the surface's texture keeps its size.
void GR_AppSurface_SetSize(int width, int height)
{
    s_AppWidth = width;
    s_AppHeight = height;
}
