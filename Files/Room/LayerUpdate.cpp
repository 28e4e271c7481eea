// The per-step update of a room's layers: motion by their speeds, and the animation of background, sprite and
// tile-map elements.
#include "Files/Room/LayerDraw.h"

#include "Files/Background/Background.h"
#include "Files/Background/BackgroundTable.h"
#include "Files/Instance/Instance.h"
#include "Files/Room/Layer.h"
#include "Files/Room/Room_Class.h"
#include "Files/Runner/HeaderChunk.h"
#include "Files/Sprite/Sprite.h"
#include "Files/Sprite/SpriteTable.h"

#include <cmath>

namespace
{
// One step of an image index: per game frame (speed type 1) or per second; one correction into 0..n per step.
void Advance(float* index, float speed, int speedType, int sprite, double fps)
{
    if (speedType == 1)
        *index += speed;
    else if (fps != 0)
        *index += static_cast<float>(speed / fps);
    const CSprite* s = Sprite_Data(sprite);
    const float n =
        s == nullptr ? 0.0f : (s->m_kind == SPRITE_KIND_SKELETON ? 1.0f : static_cast<float>(s->m_numFrames));
    if (*index >= n)
        *index -= n;
    else if (*index < 0)
        *index += n;
}

void AnimateTilemap(CLayerTilemapElement* tilemap, double fps)
{
    const CBackground* set = Background_Data(tilemap->m_tileSet);
    // A tile set without animation frames or frame time has nothing to advance (and would divide by zero).
    if (set == nullptr || set->m_framesPerTile <= 0 || set->m_frameTime <= 0 || fps <= 0) return;
    const double step = 1000000.0 / (static_cast<double>(set->m_frameTime) * fps);
    tilemap->m_animationFrame =
        static_cast<float>(std::fmod(tilemap->m_animationFrame + step, static_cast<double>(set->m_framesPerTile)));
}
} // namespace

void Room_UpdateLayers(CRoom* room)
{
    if (room == nullptr || !g_bNewFormatData) return;
    for (CLayer* layer = room->m_pFirstLayer; layer != nullptr; layer = layer->m_pNext)
    {
        const double fps = FrameTimer_GetFPS(&layer->m_timer);
        layer->m_x += layer->m_hspeed;
        layer->m_y += layer->m_vspeed;
        for (CLayerElementBase* e = layer->m_pFirstElement; e != nullptr; e = e->m_pNext)
        {
            if (e->m_type == eLayerElementType_Background)
            {
                SLayerBackground* b = static_cast<CLayerBackgroundElement*>(e)->m_pBackground;
                if (b != nullptr) Advance(&b->imageIndex, b->imageSpeed, b->speedType, b->sprite, fps);
            }
            else if (e->m_type == eLayerElementType_Sprite)
            {
                auto* s = static_cast<CLayerSpriteElement*>(e);
                Advance(&s->m_imageIndex, s->m_imageSpeed, s->m_speedType, s->m_sprite, fps);
            }
            else if (e->m_type == eLayerElementType_Instance)
            {
                const CInstance* instance = static_cast<CLayerInstanceElement*>(e)->m_pInstance;
                if (instance != nullptr && instance->m_deactivated) break;
            }
            else if (e->m_type == eLayerElementType_Tilemap)
                AnimateTilemap(static_cast<CLayerTilemapElement*>(e), fps);
        }
    }
}
