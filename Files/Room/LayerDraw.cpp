// Drawing the layers of the current room for one view, from the deepest layer to the shallowest.
#include "Files/Sprite/FrameIndex.h"
#include "Files/Room/LayerDraw.h"

#include "Files/Base/RValue.h"
#include "Files/Base/RValueConvert.h"
#include "Files/Code/Event.h"
#include "Files/Graphics/ColourWord.h"
#include "Files/Graphics/DrawColour.h"
#include "Files/Graphics/DrawMode.h"
#include "Files/Graphics/GPUState.h"
#include "Files/Graphics/Matrix.h"
#include "Files/Graphics/Shader.h"
#include "Files/Graphics_API/CommonOpenGL/Device.h"
#include "Files/Graphics_API/CommonOpenGL/Transforms.h"
#include "Files/Graphics_API/CommonOpenGL/VertexBatch.h"
#include "Files/Instance/Instance.h"
#include "Files/Object/ObjectAccess.h"
#include "Files/Run/RunState.h"
#include "Files/Particle/Particle.h"
#include "Files/Room/Layer.h"
#include "Files/Room/Room_Class.h"
#include "Files/Room/TilemapDraw.h"
#include "Files/Runner/HeaderChunk.h"
#include "Files/Script/Script.h"
#include "Files/Sprite/Sprite.h"
#include "Files/Sprite/SpriteTable.h"
#include "Files/Variable/GlobalObject.h"

#include <algorithm>
#include <cmath>

// While this is set, Room_DrawLayers gives each visible layer the forced depth below instead of
// its own. The drawing order still follows the list.
bool g_bLayerForceDrawDepth = false;
float g_LayerForcedDrawDepth = 0.0f;

namespace
{
// A negative scale makes w or h negative, so the edges are sorted before the test: x = 100 with w
// = -32 covers 68 to 100. A rectangle that just touches the cull edge counts as inside.
bool Outside(float x, float y, float w, float h, const SCullRect& cull)
{
    const float x2 = x + w, y2 = y + h;
    return std::min(x, x2) > cull.right || std::min(y, y2) > cull.bottom || std::max(x, x2) < cull.left ||
           std::max(y, y2) < cull.top;
}

// One tile: part of frame 0 of its sprite, culled by its own position (the layer offset is not part of the test).
void DrawTile(const SCullRect& cull, const CLayer* layer, bool visible, int sprite, float x, float y, int left, int top,
              int width, int height, float xscale, float yscale, uint32_t blend, float alpha)
{
    if (!visible) return;
    const CSprite* s = Sprite_Data(sprite);
    if (s == nullptr) return;
    // The extent is the scaled size, so a tile 16 wide at scale 2 is tested as 32 wide.
    if (Outside(x, y, width * xscale, height * yscale, cull)) return;
    s->DrawPart(0, blend, static_cast<float>(left), static_cast<float>(top), static_cast<float>(width),
                static_cast<float>(height), layer->m_x + x, layer->m_y + y, xscale, yscale, alpha);
}

// A background without a sprite fills the whole target in its colour, whatever the view's transform.
void FillTarget(uint32_t blend, float alpha)
{
    // The three matrices are saved here and put back at the end, because the view's remaining
    // elements are drawn with them.
    float world[16], view[16], projection[16], identity[16];
    GR_D3D_GetMatrix(MATRIX_WORLD, world);
    GR_D3D_GetMatrix(MATRIX_VIEW, view);
    GR_D3D_GetMatrix(MATRIX_PROJECTION, projection);
    Matrix_BuildIdentity(identity);
    // With identity matrices the corner positions from -1 to 1 are used as they are and span the
    // whole target.
    GR_D3D_SetMatrices(identity, identity, identity);
    GR_D3D_PushState();
    GR_D3D_SetRenderState(RS_CullMode, 0);
    const uint32_t colour = Colour_WithAlpha(blend, Colour_AlphaToByte(alpha));
    const float xs[4] = {-1, -1, 1, 1}, ys[4] = {-1, 1, -1, 1}, us[4] = {0, 0, 1, 1}, vs[4] = {0, 1, 0, 1};
    // A selected shader may read a texture and texture coordinates, so it gets the white texture,
    // which leaves the colour unchanged, and the larger vertex. The sizes 24 and 16 must match the
    // two vertex structs. If no vertices can be had, the fill is skipped but the state is still
    // restored.
    if (Shader_GetSelected() != nullptr)
    {
        auto* v = static_cast<SVertexPCT*>(GR_Batch_AllocVerts(PR_TRIANGLESTRIP, GR_D3D_GetWhiteTexture(), 24, 4));
        if (v != nullptr)
            for (int i = 0; i < 4; ++i)
                v[i] = {xs[i], ys[i], 1.0f, colour, us[i], vs[i]};
    }
    else
    {
        auto* v = static_cast<SVertexPC*>(GR_Batch_AllocVerts(PR_TRIANGLESTRIP, nullptr, 16, 4));
        if (v != nullptr)
            for (int i = 0; i < 4; ++i)
                v[i] = {xs[i], ys[i], 1.0f, colour};
    }
    // The quad must be drawn while the identity matrices and the changed render state are still in
    // force, so the flush comes before both are restored.
    GR_Batch_Flush();
    GR_D3D_SetMatrices(world, view, projection);
    GR_D3D_PopState();
}

void DrawSpriteElement(const CLayer* layer, const CLayerSpriteElement* e)
{
    const CSprite* sprite = Sprite_Data(e->m_sprite);
    if (sprite == nullptr) return;
    sprite->Draw(Sprite_FrameFromIndex(e->m_imageIndex, true), e->m_blend, layer->m_x + e->m_x, layer->m_y + e->m_y,
                 e->m_xscale, e->m_yscale, e->m_angle, e->m_alpha);
}
} // namespace

// Runs a layer's begin or end script with the layer's id in place of the event object; -1 means no
// script.
void Layer_RunScript(int layerId, int script, int type, int subType)
{
    if (script == -1) return;
    // The event globals are saved and put back afterwards, so code that runs after the script sees
    // the event it was in before.
    const int savedObject = g_CurrentEventObject, savedType = g_CurrentEventType, savedSub = g_CurrentEventSubType;
    g_CurrentEventObject = layerId;
    g_CurrentEventType = type;
    g_CurrentEventSubType = subType;
    CInstance* self = nullptr;
    // Games with the ECMAScript flag get the global object as self, others the shared script
    // instance. If self is null, the script is skipped.
    if (g_GameHeader.flags & kHeaderFlagECMAScript)
        self = Instance_FromObject(g_pGlobalObject);
    else
        self = LayerScriptInstance;
    RValue result;
    if (self != nullptr) Script_Execute(script, self, self, 0, &result, nullptr);
    // The script's return value is not used, but whatever it holds must still be released.
    RValue_Release(&result);
    g_CurrentEventObject = savedObject;
    g_CurrentEventType = savedType;
    g_CurrentEventSubType = savedSub;
}

void Layer_DrawBackgroundElement(const SCullRect& cull, CLayer* layer, CLayerElementBase* element)
{
    const SLayerBackground* b = static_cast<CLayerBackgroundElement*>(element)->m_pBackground;
    if (b == nullptr || !b->visible) return;
    CSprite* sprite = Sprite_Data(b->sprite);
    // An index that finds no sprite also ends up here, not just -1, so such a background covers
    // the whole target with its colour.
    if (sprite == nullptr)
    {
        FillTarget(static_cast<uint32_t>(b->blend), b->alpha);
        return;
    }
    float xscale = b->xscale, yscale = b->yscale;
    if (b->stretch && g_CurrentRoom != nullptr)
    {
        // Stretching replaces the background's own scale by room size over sprite size: a room
        // 1280 wide and a sprite 320 wide give 4. Width and height are scaled separately, so
        // proportions may change.
        xscale = static_cast<float>(g_CurrentRoom->m_width) / static_cast<float>(sprite->m_width);
        yscale = static_cast<float>(g_CurrentRoom->m_height) / static_cast<float>(sprite->m_height);
    }
    // The tiling is to start from the sprite's top left corner, so its origin is zeroed for this
    // call. The sprite record is shared with every other user of the sprite, so the origin must be
    // put back right after.
    const int32_t xo = sprite->m_xOrigin, yo = sprite->m_yOrigin;
    sprite->m_xOrigin = sprite->m_yOrigin = 0;
    sprite->DrawTiled(Real_ToInt32(b->imageIndex), b->htiled, b->vtiled, static_cast<uint32_t>(b->blend), layer->m_x,
                      layer->m_y, xscale, yscale, static_cast<float>(cull.left), static_cast<float>(cull.top),
                      CullRect_Width(cull), CullRect_Height(cull), b->alpha);
    sprite->m_xOrigin = xo;
    sprite->m_yOrigin = yo;
}

void Layer_DrawInstanceElement(CLayerElementBase* element)
{
    CInstance* instance = static_cast<CLayerInstanceElement*>(element)->m_pInstance;
    // The pointer is null for an element that has an instance id but no instance yet, as after a
    // room copy.
    if (instance == nullptr || instance->m_marked || instance->m_deactivated || !instance->m_visible ||
        instance->m_pObject == nullptr)
        return;
    Room_DrawInstance(instance);
}

void Layer_DrawTileElement(const SCullRect& cull, CLayer* layer, CLayerElementBase* element)
{
    const auto* t = static_cast<CLayerTileElement*>(element);
    DrawTile(cull, layer, t->m_visible, t->m_index, t->m_x, t->m_y, t->m_left, t->m_top, t->m_width, t->m_height,
             t->m_xscale, t->m_yscale, t->m_blend, t->m_alpha);
}

void Layer_DrawTileBatchElement(const SCullRect& cull, CLayer* layer, CLayerElementBase* element)
{
    const auto* batch = static_cast<CLayerTileBatchElement*>(element);
    // Drawing reads the blocks and not m_pTiles, so a batch whose blocks have not been built draws
    // nothing. Slots from count onwards are not in use.
    for (const SLayerTileBlock* block = batch->m_pFirstBlock; block != nullptr; block = block->m_pNext)
        for (int i = 0; i < block->count; ++i)
        {
            const SLayerTileSlot& s = block->slots[i];
            DrawTile(cull, layer, s.visible, s.background, s.x, s.y, s.left, s.top, s.width, s.height, s.xscale,
                     s.yscale, static_cast<uint32_t>(s.blend), s.alpha);
        }
}

void Room_DrawLayers(const SCullRect& cull)
{
    CRoom* room = g_CurrentRoom;
    // Even with nothing to draw, the flush sends out what earlier drawing left in the batch.
    if (room == nullptr || room->m_pFirstLayer == nullptr)
    {
        GR_Batch_Flush();
        return;
    }
    for (CLayer* layer = room->m_pLastLayer; layer != nullptr; layer = layer->m_pPrev)
    {
        // A hidden layer is skipped as a whole, so its scripts do not run either.
        if (!layer->m_visible) continue;
        // Depth and shader are set before the begin script, so whatever the script draws gets them
        // too.
        GR_D3D_SetDepth(g_bLayerForceDrawDepth ? g_LayerForcedDrawDepth : static_cast<float>(layer->m_depth));
        if (layer->m_shader != -1) Shader_Set(layer->m_shader);
        Layer_RunScript(layer->m_id, layer->m_beginScript, EVENT_DRAW, EVENT_DRAW_NORMAL);
        for (CLayerElementBase* e = layer->m_pFirstElement; e != nullptr; e = e->m_pNext)
        {
            // A break inside the switch leaves just the switch, so this flag carries the wish to
            // end the element loop out of it.
            bool stop = false;
            switch (e->m_type)
            {
                case eLayerElementType_Background:
                    Layer_DrawBackgroundElement(cull, layer, e);
                    break;
                case eLayerElementType_Instance:
                {
                    const CInstance* instance = static_cast<CLayerInstanceElement*>(e)->m_pInstance;
                    // Deactivated instance elements sit at the end of the list.
                    if (instance != nullptr && instance->m_deactivated)
                        stop = true;
                    else
                        Layer_DrawInstanceElement(e);
                    break;
                }
                case eLayerElementType_TileBatch:
                    Layer_DrawTileBatchElement(cull, layer, e);
                    break;
                case eLayerElementType_Sprite:
                    DrawSpriteElement(layer, static_cast<CLayerSpriteElement*>(e));
                    break;
                case eLayerElementType_Tilemap:
                    Tilemap_DrawElement(cull, layer, static_cast<CLayerTilemapElement*>(e), 0.0f, 0.0f, 0.0f);
                    break;
                case eLayerElementType_ParticleSystem:
                    Particle_DrawSystem(static_cast<CLayerParticleElement*>(e)->m_systemId);
                    break;
                case eLayerElementType_Tile:
                    Layer_DrawTileElement(cull, layer, e);
                    break;
                default:
                    break;
            }
            if (stop) break;
        }
        // The end script runs before the shader is reset, so its drawing still uses the layer's
        // shader. It also runs when the loop stopped early at a deactivated instance.
        Layer_RunScript(layer->m_id, layer->m_endScript, EVENT_DRAW, EVENT_DRAW_NORMAL);
        if (layer->m_shader != -1) Shader_Reset();
    }
    GR_Batch_Flush();
}
