// The object-definition and room-definition built-ins of the resource family. Room definitions change the room
// resource, which takes effect when the room is next started.
#include "Files/Function/Function_Resource.h"
#include "Files/Code/Builtins.h"

#include "Files/Background/BackgroundTable.h"
#include "Files/Base/ArrayOps.h"
#include "Files/Base/StringValue.h"
#include "Files/Code/ArgReaders.h"
#include "Files/Object/Object.h"
#include "Files/Object/ObjectEventLists.h"
#include "Files/Object/ObjectTable.h"
#include "Files/Room/RoomTable.h"
#include "Files/Room/Room_Class.h"
#include "Files/Runner/HeaderChunk.h"
#include "Files/Support/Console.h"
#include "Files/Support/MemoryManager.h"

#include <algorithm>
#include <cmath>

namespace
{
using namespace ResourceArgs;
using Args = RValue*;

// Objects.
template <uint32_t Bit> double FlagOf(const CObject& o)
{
    return (o.m_flags & Bit) != 0 ? 1.0 : 0.0;
}
template <uint32_t Bit> void SetFlag(Args a)
{
    if (CObject* o = Object_Data(I(a, 0)))
    {
        if (B(a, 1))
            o->m_flags |= Bit;
        else
            o->m_flags &= ~Bit;
    }
}

TK_BUILTIN(F_ObjectExists)
{
    Game_SetReal(result, Object_Exists(I(args, 0)) ? 1.0 : 0.0);
}
TK_BUILTIN(F_ObjectGetName)
{
    Resource_SetName(result, Object_Exists(I(args, 0)) ? Object_GetName(I(args, 0)) : nullptr);
}
TK_BUILTIN(F_ObjectGetSprite)
{
    Resource_Get(result, Object_Data(I(args, 0)), -1, [](const CObject& o) { return o.m_spriteIndex; });
}
TK_BUILTIN(F_ObjectGetMask)
{
    Resource_Get(result, Object_Data(I(args, 0)), -1, [](const CObject& o) { return o.m_maskIndex; });
}
TK_BUILTIN(F_ObjectGetParent)
{
    Resource_Get(result, Object_Data(I(args, 0)), -1, [](const CObject& o) { return o.m_parentIndex; });
}
TK_BUILTIN(F_ObjectGetDepth)
{
    Resource_Get(result, Object_Data(I(args, 0)), -1, [](const CObject& o) { return o.m_depth; });
}
TK_BUILTIN(F_ObjectGetSolid)
{
    Resource_Get(result, Object_Data(I(args, 0)), 0, FlagOf<OBJECT_FLAG_SOLID>);
}
TK_BUILTIN(F_ObjectGetVisible)
{
    Resource_Get(result, Object_Data(I(args, 0)), 0, FlagOf<OBJECT_FLAG_VISIBLE>);
}
TK_BUILTIN(F_ObjectGetPersistent)
{
    Resource_Get(result, Object_Data(I(args, 0)), 0, FlagOf<OBJECT_FLAG_PERSISTENT>);
}
TK_BUILTIN(F_ObjectGetPhysics)
{
    Resource_Get(result, Object_Data(I(args, 0)), 0, [](const CObject& o) { return o.m_bUsesPhysics ? 1 : 0; });
}
// Walks the parent chain by index; a missing parent ends it, and a chain longer than the table is a cycle.
TK_BUILTIN(F_ObjectIsAncestor)
{
    const int ancestor = I(args, 1);
    const CObject* o = Object_Data(I(args, 0));
    double found = 0.0;
    for (int steps = 0; o != nullptr && steps <= Object_SlotCount(); ++steps)
    {
        if (o->m_parentIndex == ancestor && ancestor >= 0)
        {
            found = 1.0;
            break;
        }
        o = Object_Data(o->m_parentIndex);
    }
    Game_SetReal(result, found);
}
TK_BUILTIN(F_ObjectSetSprite)
{
    if (CObject* o = Object_Data(I(args, 0))) o->m_spriteIndex = I(args, 1);
}
TK_BUILTIN(F_ObjectSetMask)
{
    if (CObject* o = Object_Data(I(args, 0))) o->m_maskIndex = I(args, 1);
}
TK_BUILTIN(F_ObjectSetDepth)
{
    if (CObject* o = Object_Data(I(args, 0))) o->m_depth = I(args, 1);
}
TK_BUILTIN(F_ObjectSetSolid)
{
    SetFlag<OBJECT_FLAG_SOLID>(args);
}
TK_BUILTIN(F_ObjectSetVisible)
{
    SetFlag<OBJECT_FLAG_VISIBLE>(args);
}
TK_BUILTIN(F_ObjectSetPersistent)
{
    SetFlag<OBJECT_FLAG_PERSISTENT>(args);
}
TK_BUILTIN(F_ObjectSetCollisions)
{
    SetFlag<OBJECT_FLAG_SPATIAL_INDEX>(args);
}
TK_BUILTIN(F_ObjectSetParent)
{
    const int index = I(args, 0), parent = I(args, 1);
    CObject* o = Object_Data(index);
    if (index == parent || o == nullptr) return;
    if (parent < 0)
    {
        // The parent reference and the inherited events go with the index.
        o->m_parentIndex = -1;
        o->m_pParent = nullptr;
        Object_BuildEventLists();
        return;
    }
    CObject* p = Object_Data(parent);
    if (p == nullptr)
    {
        Resource_Report("Setting a non-existing parent.");
        return;
    }
    if (p->IsChildOf(index))
    {
        Resource_Report("Creating a cycle in the parent relation.");
        return;
    }
    o->m_parentIndex = parent;
    if (parent <= 999999) o->m_pParent = p;
    Object_BuildEventLists();
}
TK_BUILTIN(F_ObjectAdd)
{
    Game_SetReal(result, Object_Add());
}
TK_BUILTIN(F_ObjectDelete)
{
    if (!Object_Exists(I(args, 0)))
    {
        Resource_Report("Trying to delete non-existing object.");
        Game_SetReal(result, 0);
        return;
    }
    Object_Delete(I(args, 0));
    Game_SetReal(result, Object_Exists(I(args, 0)) ? 0.0 : 1.0);
}
TK_BUILTIN(F_ObjectEventClear)
{
    const CObject* o = Object_Data(I(args, 0));
    if (o != nullptr && o->GetEvent(I(args, 1), I(args, 2)) != nullptr) Object_BuildEventLists();
}
TK_BUILTIN(F_ObjectEventAdd)
{
    DebugConsole->Output("object_event_add :: deprecated function\n");
}

// Rooms.
CRoom* RoomArg(Args a)
{
    return Room_Data(I(a, 0));
}
SRoomBackground* BackgroundSlot(CRoom* room, int slot)
{
    if (room == nullptr || slot < 0 || slot >= ROOM_BACKGROUND_COUNT) return nullptr;
    return room->m_pBackgrounds[slot];
}
SRoomView* ViewSlot(CRoom* room, int slot)
{
    if (room == nullptr || slot < 0 || slot >= ROOM_VIEW_COUNT) return nullptr;
    return room->m_pViews[slot];
}
void ReplaceText(char** text, const char* value)
{
    TK_FREE(*text);
    *text = String_Dup(value != nullptr ? value : "");
}

TK_BUILTIN(F_RoomExists)
{
    Game_SetReal(result, Room_Exists(I(args, 0)) ? 1.0 : 0.0);
}
TK_BUILTIN(F_RoomGetName)
{
    Resource_SetName(result, Room_Exists(I(args, 0)) ? Room_GetName(I(args, 0)) : nullptr);
}
TK_BUILTIN(F_RoomSetWidth)
{
    if (CRoom* room = RoomArg(args)) room->m_width = I(args, 1);
}
TK_BUILTIN(F_RoomSetHeight)
{
    if (CRoom* room = RoomArg(args)) room->m_height = I(args, 1);
}
TK_BUILTIN(F_RoomSetCaption)
{
    if (CRoom* room = RoomArg(args)) ReplaceText(&room->m_pCaption, TKGS(args, 1));
}
TK_BUILTIN(F_RoomSetPersistent)
{
    if (CRoom* room = RoomArg(args)) room->m_persistent = B(args, 1);
}
TK_BUILTIN(F_RoomSetCode)
{
    if (CRoom* room = RoomArg(args)) ReplaceText(&room->m_pCreationCodeText, TKGS(args, 1));
}
TK_BUILTIN(F_RoomSetBackgroundColour)
{
    if (CRoom* room = RoomArg(args))
    {
        room->m_colour = I(args, 1);
        room->m_showColour = B(args, 2);
    }
}
TK_BUILTIN(F_RoomSetBackground)
{
    SRoomBackground* b = BackgroundSlot(RoomArg(args), I(args, 1));
    if (b == nullptr) return;
    b->visible = B(args, 2);
    b->foreground = B(args, 3);
    b->index = I(args, 4);
    b->x = F(args, 5), b->y = F(args, 6);
    b->htiled = B(args, 7), b->vtiled = B(args, 8);
    b->hspeed = F(args, 9), b->vspeed = F(args, 10);
    b->alpha = F(args, 11);
    b->xscale = b->yscale = 1.0f;
}
TK_BUILTIN(F_RoomSetView)
{
    SRoomView* v = ViewSlot(RoomArg(args), I(args, 1));
    if (v == nullptr) return;
    v->visible = B(args, 2);
    v->xview = F(args, 3), v->yview = F(args, 4), v->wview = F(args, 5), v->hview = F(args, 6);
    v->xport = I(args, 7), v->yport = I(args, 8), v->wport = I(args, 9), v->hport = I(args, 10);
    v->hborder = I(args, 11), v->vborder = I(args, 12);
    v->hspeed = I(args, 13), v->vspeed = I(args, 14);
    v->object = I(args, 15);
}
TK_BUILTIN(F_RoomSetViewport)
{
    SRoomView* v = ViewSlot(RoomArg(args), I(args, 1));
    if (v == nullptr) return;
    v->visible = B(args, 2);
    v->xport = I(args, 3), v->yport = I(args, 4), v->wport = I(args, 5), v->hport = I(args, 6);
}
TK_BUILTIN(F_RoomGetViewport)
{
    const SRoomView* v = ViewSlot(RoomArg(args), I(args, 1));
    const double values[5] = {v != nullptr && v->visible ? 1.0 : 0.0, v != nullptr ? double(v->xport) : 0.0,
                              v != nullptr ? double(v->yport) : 0.0, v != nullptr ? double(v->wport) : 0.0,
                              v != nullptr ? double(v->hport) : 0.0};
    RValue_Release(&result);
    for (int i = 4; i >= 0; --i)
    {
        RValue cell;
        Game_SetReal(cell, values[i]);
        Array_SetValue(&result, &cell, i);
    }
}
TK_BUILTIN(F_RoomSetViewEnabled)
{
    if (CRoom* room = RoomArg(args)) room->m_enableViews = B(args, 1);
}
TK_BUILTIN(F_RoomGetCamera)
{
    const SRoomView* v = ViewSlot(RoomArg(args), I(args, 1));
    Game_SetReal(result, v != nullptr ? v->camera : -1);
}
TK_BUILTIN(F_RoomSetCamera)
{
    if (SRoomView* v = ViewSlot(RoomArg(args), I(args, 1))) v->camera = I(args, 2);
}
TK_BUILTIN(F_RoomAdd)
{
    Game_SetReal(result, Room_Add());
}
TK_BUILTIN(F_RoomDuplicate)
{
    Game_SetReal(result, Room_Exists(I(args, 0)) ? Room_Duplicate(I(args, 0)) : -1);
}
TK_BUILTIN(F_RoomAssign)
{
    if (!Room_Assign(I(args, 0), I(args, 1))) Resource_Report("Error assigning a room.");
}
TK_BUILTIN(F_RoomInstanceAdd)
{
    CRoom* room = RoomArg(args);
    Game_SetReal(result, room != nullptr ? room->AddInstanceEntry(I(args, 3), F(args, 1), F(args, 2)) : -1);
}
TK_BUILTIN(F_RoomInstanceClear)
{
    if (CRoom* room = RoomArg(args)) room->ClearInstanceEntries();
}
// A tile of the background in the room; -1 for a missing room or background.
void AddTile(RValue& result, Args a, float xscale, float yscale, uint32_t colour)
{
    CRoom* room = RoomArg(a);
    if (room == nullptr)
    {
        Game_SetReal(result, -1);
        return;
    }
    if (!Background_Exists(I(a, 1)))
    {
        Resource_Report("Background does not exist.");
        Game_SetReal(result, -1);
        return;
    }
    Game_SetReal(result, room->AddTile(I(a, 1), I(a, 2), I(a, 3), I(a, 4), I(a, 5), xscale, yscale, F(a, 6), F(a, 7),
                                       I(a, 8), colour));
}
TK_BUILTIN(F_RoomTileAdd)
{
    AddTile(result, args, 1.0f, 1.0f, 0xFFFFFFFFu);
}
TK_BUILTIN(F_RoomTileAddExt)
{
    float alpha = F(args, 11);
    alpha = std::isnan(alpha) ? 0.0f : std::clamp(alpha, 0.0f, 1.0f);
    const uint32_t colour = (static_cast<uint32_t>(alpha * 255.0f) << 24) | 0xFFFFFFu;
    AddTile(result, args, F(args, 9), F(args, 10), colour);
}
TK_BUILTIN(F_RoomTileClear)
{
    if (CRoom* room = RoomArg(args)) room->ClearTileEntries();
}

const SBuiltinEntry kObjects[] = {
    {"object_exists", F_ObjectExists, 1, false},    {"object_get_name", F_ObjectGetName, 1, false},
    {"object_name", F_ObjectGetName, 1, false},     {"object_get_sprite", F_ObjectGetSprite, 1, false},
    {"object_get_mask", F_ObjectGetMask, 1, false}, {"object_get_parent", F_ObjectGetParent, 1, false},
};

const SBuiltinEntry kObjectGetDepth[] = {
    {"object_get_depth", F_ObjectGetDepth, 1, false},
};

const SBuiltinEntry kObjectFlags[] = {
    {"object_get_solid", F_ObjectGetSolid, 1, false},
    {"object_get_visible", F_ObjectGetVisible, 1, false},
    {"object_get_persistent", F_ObjectGetPersistent, 1, false},
    {"object_get_physics", F_ObjectGetPhysics, 1, false},
    {"object_is_ancestor", F_ObjectIsAncestor, 2, false},
    {"object_set_sprite", F_ObjectSetSprite, 2, false},
    {"object_set_mask", F_ObjectSetMask, 2, false},
};

const SBuiltinEntry kObjectSetDepth[] = {
    {"object_set_depth", F_ObjectSetDepth, 2, false},
};

const SBuiltinEntry kObjectRest[] = {
    {"object_set_solid", F_ObjectSetSolid, 2, false},
    {"object_set_visible", F_ObjectSetVisible, 2, false},
    {"object_set_persistent", F_ObjectSetPersistent, 2, false},
    {"object_set_collisions", F_ObjectSetCollisions, 2, false},
    {"object_set_parent", F_ObjectSetParent, 2, false},
    {"object_add", F_ObjectAdd, 0, false},
    {"object_delete", F_ObjectDelete, 1, false},
    {"object_event_clear", F_ObjectEventClear, 3, false},
    {"object_event_add", F_ObjectEventAdd, 4, false},
};

const SBuiltinEntry kRooms[] = {
    {"room_exists", F_RoomExists, 1, false},
    {"room_get_name", F_RoomGetName, 1, false},
    {"room_name", F_RoomGetName, 1, false},
    {"room_set_width", F_RoomSetWidth, 2, false},
    {"room_set_height", F_RoomSetHeight, 2, false},
    {"room_set_caption", F_RoomSetCaption, 2, false},
    {"room_set_persistent", F_RoomSetPersistent, 2, false},
    {"room_set_code", F_RoomSetCode, 2, false},
    {"room_set_background_color", F_RoomSetBackgroundColour, 3, false},
    {"room_set_background_colour", F_RoomSetBackgroundColour, 3, false},
    {"room_set_background", F_RoomSetBackground, 12, false},
};

const SBuiltinEntry kRoomViewsOlder[] = {
    {"room_set_view", F_RoomSetView, 16, false},
};

const SBuiltinEntry kRoomViewsNewFormat[] = {
    {"room_set_viewport", F_RoomSetViewport, 7, false},
    {"room_get_viewport", F_RoomGetViewport, 2, false},
};

const SBuiltinEntry kRoomViewEnabled[] = {
    {"room_set_view_enabled", F_RoomSetViewEnabled, 2, false},
};

const SBuiltinEntry kRoomCameras[] = {
    {"room_get_camera", F_RoomGetCamera, 2, false},
    {"room_set_camera", F_RoomSetCamera, 3, false},
};

const SBuiltinEntry kRoomContents[] = {
    {"room_add", F_RoomAdd, 0, false},
    {"room_duplicate", F_RoomDuplicate, 1, false},
    {"room_assign", F_RoomAssign, 2, false},
    {"room_instance_add", F_RoomInstanceAdd, 4, false},
    {"room_instance_clear", F_RoomInstanceClear, 1, false},
    {"room_tile_add", F_RoomTileAdd, 9, false},
    {"room_tile_add_ext", F_RoomTileAddExt, 12, false},
    {"room_tile_clear", F_RoomTileClear, 1, false},
};
} // namespace

void Resource_RegisterObjectRoomFunctions()
{
    // Object depths exist only with older data.
    Builtin_RegisterTable(kObjects);
    if (!g_bNewFormatData) Builtin_RegisterTable(kObjectGetDepth);
    Builtin_RegisterTable(kObjectFlags);
    if (!g_bNewFormatData) Builtin_RegisterTable(kObjectSetDepth);
    Builtin_RegisterTable(kObjectRest);
    Builtin_RegisterTable(kRooms);
    if (g_bNewFormatData)
        Builtin_RegisterTable(kRoomViewsNewFormat);
    else
        Builtin_RegisterTable(kRoomViewsOlder);
    Builtin_RegisterTable(kRoomViewEnabled);
    if (g_bNewFormatData) Builtin_RegisterTable(kRoomCameras);
    Builtin_RegisterTable(kRoomContents);
}
