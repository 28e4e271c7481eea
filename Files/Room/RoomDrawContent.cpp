// The legacy content of a room without layers: tiles, particle systems and instances merged from the deepest to the
// shallowest; the default drawing of an instance; and the scrolling of the legacy backgrounds.
#include "Files/Room/RoomDraw.h"

#include "Files/Background/Background.h"
#include "Files/Background/BackgroundTable.h"
#include "Files/Code/Event.h"
#include "Files/Graphics/DrawMode.h"
#include "Files/Instance/Instance.h"
#include "Files/Object/Object.h"
#include "Files/Particle/Particle.h"
#include "Files/Room/Room_Class.h"
#include "Files/Sprite/Sprite.h"
#include "Files/Sprite/SpriteTable.h"

#include <algorithm>
#include <cmath>

namespace
{
// A particle depth of -1e9 or less means no (further) system.
constexpr float kNoParticles = PARTICLE_NO_DEPTH;
constexpr float kParticlesEnd = PARTICLE_NO_DEPTH;

void SetItemDepth(float depth)
{
    // Larger depths lie further back. An item at 15000 is drawn at 11000, which keeps it in front
    // of the legacy backgrounds that DrawTheRoom places at 12000. Negative depths pass unchanged.
    GR_D3D_SetDepth(std::min(depth, 11000.0f));
}

bool Drawable(const CInstance* instance)
{
    // Room_DrawInstance does not check these flags itself, so the walks below filter with this
    // first.
    return !instance->m_marked && !instance->m_deactivated && instance->m_visible;
}

// The next drawable instance from `from` toward the head of the active list.
CInstance* DrawableFrom(CInstance* from)
{
    while (from != nullptr && !Drawable(from))
        from = from->m_pPrev;
    return from;
}

// The next visible tile at or after index i; count when none is left.
int VisibleFrom(const CRoom* room, int i)
{
    // The bound is tested first, so the tile array is never read at index count.
    while (i < room->m_tileCount && !room->m_pTiles[i].visible)
        ++i;
    return i;
}

bool Overlaps(float x1, float y1, float x2, float y2, const SCullRect& cull)
{
    // A negative scale puts the second corner before the first: a tile at x 100, 32 wide and with
    // xscale -1, spans 68 to 100. Taking minimum and maximum handles both directions, and touching
    // an edge counts as overlapping.
    return std::min(x1, x2) <= cull.right && std::min(y1, y2) <= cull.bottom && std::max(x1, x2) >= cull.left &&
           std::max(y1, y2) >= cull.top;
}

void DrawTile(const SRoomTile& tile, const SCullRect& cull)
{
    const CBackground* background = Background_Data(tile.background);
    // A tile whose background does not exist is skipped without an error.
    if (background == nullptr) return;
    if (!Overlaps(tile.x, tile.y, tile.x + tile.width * tile.xscale, tile.y + tile.height * tile.yscale, cull)) return;
    background->DrawPart(static_cast<uint32_t>(tile.blend), static_cast<float>(tile.left), static_cast<float>(tile.top),
                         static_cast<float>(tile.width), static_cast<float>(tile.height), tile.x, tile.y, tile.xscale,
                         tile.yscale, tile.alpha);
}

void DrawTilesParticlesInstances(CRoom* room, const SCullRect& cull)
{
    float p = Particle_GetMaxSystemDepth();
    int t = VisibleFrom(room, 0);
    // The active list is walked from its tail, where the deepest instances are, toward its head.
    CInstance* q = DrawableFrom(room->m_Active.m_pLast);
    for (;;)
    {
        const bool particles = p > kParticlesEnd;
        const bool tile = t < room->m_tileCount;
        if (!particles && !tile && q == nullptr) break;
        // This three-way merge draws the deepest item first, and its comparisons settle ties. With
        // a particle system, a tile and an instance all at depth 100, neither p nor the tile is
        // greater than q's depth, so the instance is drawn first. Once q has moved on to a
        // shallower instance, the >= lets the particles go before the tile.
        if ((q == nullptr || p > q->m_depth) && particles && (!tile || p >= room->m_pTiles[t].depth))
        {
            SetItemDepth(p);
            Particle_DrawSystemsAtDepth(p);
            p = Particle_GetNextSystemDepth(p);
            continue;
        }
        if (q == nullptr || (tile && room->m_pTiles[t].depth > q->m_depth))
        {
            // Only a tile can remain here: with no instance the particle branch took everything else.
            SetItemDepth(room->m_pTiles[t].depth);
            DrawTile(room->m_pTiles[t], cull);
            t = VisibleFrom(room, t + 1);
            continue;
        }
        // The link is read before drawing, because the draw event can change q's place in the
        // list. DrawableFrom then tests the next instance as it stands after the event.
        CInstance* previous = q->m_pPrev;
        SetItemDepth(q->m_depth);
        Room_DrawInstance(q);
        q = DrawableFrom(previous);
    }
}

void DrawParticlesInstances(CRoom* room)
{
    float p = Particle_GetMaxSystemDepth();
    for (CInstance* q = DrawableFrom(room->m_Active.m_pLast); q != nullptr;)
    {
        // All systems deeper than this instance are drawn first. The strict comparison leaves a
        // system of equal depth until after the instance, as in the merge with tiles.
        for (; p > kParticlesEnd && p > q->m_depth; p = Particle_GetNextSystemDepth(p))
        {
            SetItemDepth(p);
            Particle_DrawSystemsAtDepth(p);
        }
        CInstance* previous = q->m_pPrev;
        SetItemDepth(q->m_depth);
        Room_DrawInstance(q);
        q = DrawableFrom(previous);
    }
    // What remains lies at or in front of the last instance's depth.
    for (; p > kParticlesEnd; p = Particle_GetNextSystemDepth(p))
    {
        SetItemDepth(p);
        Particle_DrawSystemsAtDepth(p);
    }
}

void DrawInstances(CRoom* room)
{
    // With no tiles or particles, list order alone gives the drawing order.
    for (CInstance* q = DrawableFrom(room->m_Active.m_pLast); q != nullptr;)
    {
        CInstance* previous = q->m_pPrev;
        SetItemDepth(q->m_depth);
        Room_DrawInstance(q);
        q = DrawableFrom(previous);
    }
}
} // namespace

void Room_DrawInstance(CInstance* instance)
{
    g_pDrawInstance = instance;
    // A draw event replaces the default drawing, so the sprite does not appear unless the event
    // draws it.
    if (instance->m_pObject != nullptr && instance->m_pObject->HasEvent(EVENT_DRAW, EVENT_DRAW_NORMAL))
        PerformEventOn(instance, instance, EVENT_DRAW, EVENT_DRAW_NORMAL);
    else if (const CSprite* sprite = Sprite_Data(instance->m_spriteIndex))
    {
        // An instance with no scaling, rotation, blending or transparency takes the simpler call.
        // The exact float comparisons only choose the path, so a scale of 1.0001 goes through the
        // full call.
        if (instance->m_imageXScale == 1.0f && instance->m_imageYScale == 1.0f && instance->m_imageAngle == 0.0f &&
            instance->m_imageBlend == 0xFFFFFF && instance->m_imageAlpha == 1.0f)
            sprite->DrawSimple(instance->ImageFrame(), instance->m_x, instance->m_y);
        else
            sprite->Draw(instance->ImageFrame(true), static_cast<uint32_t>(instance->m_imageBlend), instance->m_x,
                         instance->m_y, instance->m_imageXScale, instance->m_imageYScale, instance->m_imageAngle,
                         instance->m_imageAlpha);
    }
    g_pDrawInstance = nullptr;
}

void Room_DrawLegacyContent(CRoom* room, const SCullRect& cull)
{
    // The cheapest walk that covers what is present is chosen. Particles on their own use the full
    // merge, which then finds neither tile nor instance.
    const float m = Particle_GetMaxSystemDepth();
    const bool instances = room->m_Active.m_count != 0;
    if (room->m_tileCount > 0)
        DrawTilesParticlesInstances(room, cull);
    else if (m > kNoParticles && instances)
        DrawParticlesInstances(room);
    else if (m > kNoParticles)
        DrawTilesParticlesInstances(room, cull);
    else if (instances)
        DrawInstances(room);
}

void Room_UpdateBackgrounds(CRoom* room)
{
    if (room == nullptr) return;
    for (SRoomBackground* b : room->m_pBackgrounds)
    {
        if (b == nullptr) continue;
        // Hidden backgrounds move too, so one shown later appears where its scrolling has taken
        // it. The position is not wrapped here: x 2 with hspeed -5 becomes -3.
        b->x += b->hspeed;
        b->y += b->vspeed;
    }
}
