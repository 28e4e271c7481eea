// The activation built-ins: instance_deactivate_* and instance_activate_*. The deactivated flag switches at once, so
// later searches in the same stage see it; the room moves the instances between its two lists after the stage
// (UpdateActiveLists), from the activation-change list every switch is entered in.
#include "Files/Code/Builtins.h"
#include "Files/Function/Function_Game.h"

#include "Files/Base/RValueConvert.h"
#include "Files/Base/ValueArray.h"
#include "Files/Code/ArgReaders.h"
#include "Files/Instance/Instance.h"
#include "Files/Instance/InstanceList.h"
#include "Files/Object/InstanceIterator.h"
#include "Files/Object/Object.h"
#include "Files/Object/ObjectTable.h"
#include "Files/Room/RoomTable.h"
#include "Files/Run/CollisionQueries.h"
#include "Files/Run/PendingLists.h"
#include "Files/Sprite/SpriteTable.h"

#include <vector>

namespace
{
bool IsLive(const CInstance* instance)
{
    return !instance->m_marked && !instance->m_deactivated;
}

// The gathering list, made on first use and reused (emptied, not freed) by every later call.
std::vector<CInstance*>& Gathered()
{
    static auto* list = []
    {
        auto* made = new std::vector<CInstance*>();
        made->reserve(32);
        return made;
    }();
    return *list;
}

// The room's instances that pass the filter: the active list first, then the deactivated list, each in list order.
template <typename TFilter> std::vector<CInstance*>& Gather(TFilter accept)
{
    std::vector<CInstance*>& list = Gathered();
    list.clear();
    for (SInstanceList* from : {Room_CurrentActiveList(), Room_CurrentDeactivatedList()})
        for (CInstance* i = from != nullptr ? from->m_pFirst : nullptr; i != nullptr; i = i->m_pNext)
            if (accept(i)) list.push_back(i);
    return list;
}

std::vector<CInstance*>& GatherLive()
{
    return Gather([](CInstance* i) { return IsLive(i); });
}

std::vector<CInstance*>& GatherDeactivated()
{
    return Gather([](CInstance* i) { return !i->m_marked && i->m_deactivated; });
}

std::vector<CInstance*>& GatherUnmarked()
{
    return Gather([](CInstance* i) { return !i->m_marked; });
}

void Switch(CInstance* instance, bool deactivate)
{
    Run_AddToActivationList(instance);
    instance->SetDeactivated(deactivate);
}

// The region of one region call: right and bottom are x + width and y + height.
struct SRegion
{
    float left, top, right, bottom;
    bool inside;
};

SRegion ReadRegion(RValue* args)
{
    const float x = TKGF(args, 0), y = TKGF(args, 1), w = TKGF(args, 2), h = TKGF(args, 3);
    return {x, y, x + w, y + h, TKGB(args, 4)};
}

// Whether the instance lies wholly outside the region (touching counts as inside): by its box, or by its position
// point when asked to and it has neither a sprite nor a mask.
bool OutsideRegion(CInstance* instance, const SRegion& region, bool pointWithoutSprite)
{
    if (pointWithoutSprite && !Sprite_Exists(instance->m_spriteIndex) && !Sprite_Exists(instance->m_maskIndex))
        return instance->m_x < region.left || instance->m_x > region.right || instance->m_y < region.top ||
               instance->m_y > region.bottom;
    if (instance->m_bboxDirty) instance->ComputeBoundingBox(true);
    const SInstanceBBox& box = instance->m_bbox;
    return box.right < region.left || box.left > region.right || box.bottom < region.top || box.top > region.bottom;
}

// With inside set the instances touching the region are switched, else those wholly outside it.
bool RegionSelects(CInstance* instance, const SRegion& region, bool pointWithoutSprite)
{
    return OutsideRegion(instance, region, pointWithoutSprite) != region.inside;
}

// The not-me rule of the region forms: self, when it ended up deactivated, is switched back.
void KeepSelfActive(CInstance* self, bool notMe)
{
    if (notMe && self != nullptr && !self->m_marked && self->m_deactivated) Switch(self, false);
}

TK_BUILTIN(F_InstanceDeactivateAll)
{
    const bool notMe = TKGB(args, 0);
    for (CInstance* i : GatherLive())
        if (IsLive(i)) Switch(i, true);
    if (notMe && self != nullptr && !self->m_marked) Switch(self, false);
}

// instance_deactivate_object(target): every instance is switched first, and all are listed after the walk.
TK_BUILTIN(F_InstanceDeactivateObject)
{
    std::vector<CInstance*> switched;
    switched.reserve(32);
    for (CInstanceIterator it(TKGI32(args, 0), self, other, false); CInstance* i = it.Get(); it.Next())
        if (IsLive(i))
        {
            i->SetDeactivated(true);
            switched.push_back(i);
        }
    for (CInstance* i : switched)
        Run_AddToActivationList(i);
}

TK_BUILTIN(F_InstanceDeactivateRegion)
{
    const SRegion region = ReadRegion(args);
    for (CInstance* i : GatherLive())
        if (RegionSelects(i, region, false)) Switch(i, true);
    KeepSelfActive(self, TKGB(args, 5));
}

// The first row of an array argument read as reals; nothing for any other value.
std::vector<double> ReadIdArray(RValue* arg)
{
    std::vector<double> values;
    if (arg->Kind() != KIND_ARRAY || arg->pArray == nullptr) return values;
    RValue shared = *arg; // holds a reference for the duration of the call
    const CValueArray* array = shared.pArray;
    if (array->m_RowCount > 0)
        for (int k = 0; k < array->m_pRows[0].m_Length; ++k)
            values.push_back(RValue_ToReal(&array->m_pRows[0].m_pCells[k]));
    RValue_Release(&shared);
    return values;
}

// An element names the instance's object, the instance itself, or an ancestor of its object.
bool Matches(const std::vector<double>& elements, const CInstance* instance)
{
    for (double e : elements)
    {
        if (e == instance->m_objectIndex || e == instance->m_id) return true;
        const int index = Real_ToInt32(e);
        if (Object_Exists(index) && instance->m_pObject != nullptr && instance->m_pObject->IsChildOf(index))
            return true;
    }
    return false;
}

// instance_deactivate_region_special(x, y, w, h, inside, not me, keep array, deactivate array)
TK_BUILTIN(F_InstanceDeactivateRegionSpecial)
{
    const SRegion region = ReadRegion(args);
    const std::vector<double> keep = argc > 6 ? ReadIdArray(&args[6]) : std::vector<double>();
    const std::vector<double> drop = argc > 7 ? ReadIdArray(&args[7]) : std::vector<double>();
    for (CInstance* i : GatherUnmarked())
    {
        if (i->m_deactivated)
        {
            if (Matches(keep, i)) Switch(i, false);
        }
        else if (Matches(drop, i))
            Switch(i, true);
        else if (!Matches(keep, i) && RegionSelects(i, region, false))
            Switch(i, true);
    }
    KeepSelfActive(self, TKGB(args, 5));
}

TK_BUILTIN(F_InstanceActivateAll)
{
    for (CInstance* i : GatherDeactivated())
        Switch(i, false);
}

TK_BUILTIN(F_InstanceActivateObject)
{
    const int target = TKGI32(args, 0);
    if (target == TARGET_ALL)
    {
        for (CInstance* i : GatherDeactivated())
            Switch(i, false);
        return;
    }
    if (target == TARGET_SELF || target == TARGET_OTHER)
    {
        CInstance* single = target == TARGET_SELF ? self : other;
        if (single != nullptr && !single->m_marked) Switch(single, false);
        return;
    }
    if (target >= INSTANCE_ID_BASE)
    {
        CInstance* single = Instance_Find(target);
        if (single != nullptr && !single->m_marked && single->m_deactivated) Switch(single, false);
        return;
    }
    for (CInstance* i : GatherDeactivated())
        if (i->m_objectIndex == target || (i->m_pObject != nullptr && i->m_pObject->IsChildOf(target)))
            Switch(i, false);
}

TK_BUILTIN(F_InstanceActivateRegion)
{
    const SRegion region = ReadRegion(args);
    for (CInstance* i : GatherDeactivated())
        if (RegionSelects(i, region, true)) Switch(i, false);
}

const SBuiltinEntry kActivationBuiltins[] = {
    {"instance_deactivate_all", F_InstanceDeactivateAll, 1, false},
    {"instance_deactivate_object", F_InstanceDeactivateObject, 1, false},
    {"instance_deactivate_region", F_InstanceDeactivateRegion, 6, false},
    {"instance_deactivate_region_special", F_InstanceDeactivateRegionSpecial, 8, false},
    {"instance_activate_all", F_InstanceActivateAll, 0, false},
    {"instance_activate_object", F_InstanceActivateObject, 1, false},
    {"instance_activate_region", F_InstanceActivateRegion, 5, false},
};
} // namespace

void Game_RegisterActivationFunctions()
{
    Builtin_RegisterTable(kActivationBuiltins);
}
