// One view of the room (clear, draw-begin events, layers or legacy content, draw-end events) and the passes that
// perform a draw-type event on the room's instances, layer by layer when the room has layers.
#include "Files/Room/RoomDraw.h"

#include "Files/Background/Background.h"
#include "Files/Background/BackgroundTable.h"
#include "Files/Code/Event.h"
#include "Files/Graphics/DrawMode.h"
#include "Files/Graphics/Primitives.h"
#include "Files/Graphics/Shader.h"
#include "Files/Graphics/Views.h"
#include "Files/Graphics_API/CommonOpenGL/Device.h"
#include "Files/Graphics_API/CommonOpenGL/Transforms.h"
#include "Files/Instance/Instance.h"
#include "Files/Object/Object.h"
#include "Files/Object/ObjectEventLists.h"
#include "Files/Object/ObjectTable.h"
#include "Files/Run/RunState.h"
#include "Files/Debug/Profiler.h"
#include "Files/Room/Layer.h"
#include "Files/Room/LayerDraw.h"
#include "Files/Room/Room_Class.h"
#include "Files/Runner/HeaderChunk.h"

namespace
{
// The walk of the event passes: performs the event on each instance that can take it, clearing once first when asked.
struct SDrawPass
{
    int type, subType;
    bool clear;
    bool cleared = false;

    void Perform(CInstance* instance)
    {
        if (clear && !cleared)
        {
            GR_Draw_Clear(0xFF000000u | GR_Window_GetColour());
            cleared = true;
        }
        PerformEventOn(instance, instance, type, subType);
    }
};

bool Defines(const CInstance* instance, int type, int subType)
{
    return instance->m_pObject != nullptr && instance->m_pObject->HasEvent(type, subType);
}

bool Drawable(const CInstance* instance)
{
    return !instance->m_marked && !instance->m_deactivated && instance->m_visible;
}

void SetCullRect(const SCullRect&)
{
    // The device recomputes its cull rectangle from the view and world matrix in force.
    GR_D3D_InvalidateCullRect();
}

// True when some object defines or inherits the event: with none, a walk over the instances would find nothing to
// perform (the per-event object lists are rebuilt whenever an object's events or parent change).
bool AnyObjectDefines(const SDrawPass& pass)
{
    return ObjectEventList_Count(pass.type, pass.subType) != 0;
}

void WalkActiveList(CRoom* room, SDrawPass& pass)
{
    if (!AnyObjectDefines(pass)) return;
    for (CInstance* i = room->m_Active.m_pLast; i != nullptr;)
    {
        CInstance* previous = i->m_pPrev;
        if (Drawable(i) && Defines(i, pass.type, pass.subType)) pass.Perform(i);
        i = previous;
    }
}

void WalkLayers(CRoom* room, SDrawPass& pass)
{
    for (CLayer* layer = room->m_pLastLayer; layer != nullptr; layer = layer->m_pPrev)
    {
        if (!layer->m_visible) continue;
        if (layer->m_shader != -1) Shader_Set(layer->m_shader);
        Layer_RunScript(layer->m_id, layer->m_beginScript, pass.type, pass.subType);
        for (CLayerElementBase* e = AnyObjectDefines(pass) ? layer->m_pFirstElement : nullptr; e != nullptr;)
        {
            CLayerElementBase* next = e->m_pNext;
            if (e->m_type == eLayerElementType_Instance)
            {
                CInstance* instance = static_cast<CLayerInstanceElement*>(e)->m_pInstance;
                if (instance != nullptr)
                {
                    // Deactivated instance elements sit at the end of the list.
                    if (instance->m_deactivated) break;
                    if (!instance->m_marked && instance->m_visible && Defines(instance, pass.type, pass.subType))
                        pass.Perform(instance);
                }
            }
            e = next;
        }
        Layer_RunScript(layer->m_id, layer->m_endScript, pass.type, pass.subType);
        if (layer->m_shader != -1) Shader_Reset();
    }
}

// A single object with a single instance defines the event: only that instance's layer is visited.
bool PerformSingle(CRoom* room, int type, int subType)
{
    const int count = ObjectEventList_Count(type, subType);
    if (count != 1) return count == 0;
    const CObject* object = Object_Data(ObjectEventList_Get(type, subType, 0));
    if (object == nullptr || object->m_instances.m_count != 1) return false;
    CInstance* instance = object->m_instances.m_pFirst->m_pInstance;
    if (instance == nullptr) return false;
    CLayer* layer = Layer_FindById(room, instance->m_layerId);
    if (layer == nullptr || !layer->m_visible) return true;
    if (layer->m_shader != -1) Shader_Set(layer->m_shader);
    Layer_RunScript(layer->m_id, layer->m_beginScript, type, subType);
    if (Drawable(instance) && Defines(instance, type, subType)) PerformEventOn(instance, instance, type, subType);
    Layer_RunScript(layer->m_id, layer->m_endScript, type, subType);
    if (layer->m_shader != -1) Shader_Reset();
    return true;
}

void DrawLegacyBackgrounds(const CRoom* room, const SCullRect& cull, bool foreground)
{
    for (const SRoomBackground* b : room->m_pBackgrounds)
    {
        if (b == nullptr || !b->visible || b->foreground != foreground) continue;
        const CBackground* background = Background_Data(b->index);
        if (background == nullptr) continue;
        background->DrawTiled(b->htiled, b->vtiled, static_cast<uint32_t>(b->blend), b->x, b->y, b->xscale, b->yscale,
                              static_cast<float>(cull.left), static_cast<float>(cull.top), CullRect_Width(cull),
                              CullRect_Height(cull), b->alpha);
    }
}
} // namespace

void Room_PerformDrawEvent(const SCullRect& cull, int type, int subType)
{
    SetCullRect(cull);
    CRoom* room = g_CurrentRoom;
    if (room == nullptr) return;
    SDrawPass pass{type, subType, false};
    if (room->m_pFirstLayer == nullptr)
    {
        WalkActiveList(room, pass);
        return;
    }
    if (LayerScriptInstance == nullptr && PerformSingle(room, type, subType)) return;
    WalkLayers(room, pass);
}

bool Room_PerformDrawEventClearing(const SCullRect& cull, int type, int subType, bool clear)
{
    SetCullRect(cull);
    CRoom* room = g_CurrentRoom;
    if (room == nullptr) return false;
    SDrawPass pass{type, subType, clear};
    if (room->m_pFirstLayer == nullptr)
        WalkActiveList(room, pass);
    else
        WalkLayers(room, pass);
    return pass.cleared;
}

void DrawTheRoom(const SCullRect& cull)
{
    CRoom* room = g_CurrentRoom;
    if (room == nullptr) return;
    CProfileSection profile(PROFILE_DRAW_THE_ROOM);
    SetCullRect(cull);
    if (room->m_showColour)
        GR_D3D_Clear(0xFF000000u | (static_cast<uint32_t>(room->m_colour) & 0xFFFFFFu), 0, GR_CLEAR_ALL, 1.0f);
    else if (g_bNewFormatData || GR_D3D_Get3DMode())
        GR_D3D_Clear(0, 0, GR_CLEAR_DEPTH | GR_CLEAR_STENCIL, 1.0f);
    Room_PerformDrawEvent(cull, EVENT_DRAW, EVENT_DRAW_BEGIN);
    if (room->m_pFirstLayer != nullptr)
        Room_DrawLayers(cull);
    else
    {
        GR_D3D_SetDepth(12000);
        DrawLegacyBackgrounds(room, cull, false);
        Room_DrawLegacyContent(room, cull);
        GR_D3D_SetDepth(-12000);
        DrawLegacyBackgrounds(room, cull, true);
        GR_D3D_SetDepth(-13000);
    }
    Room_PerformDrawEvent(cull, EVENT_DRAW, EVENT_DRAW_END);
}
