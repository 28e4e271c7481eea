/*
 * Implements the script functions that create, copy, change, destroy, count and find instances.
 * Most creation and change requests go on to Command_ functions, while searches walk a
 * CInstanceIterator and skip instances that are marked or deactivated. Destruction first gathers
 * its targets into a list, because events run during it can alter the lists being walked. The
 * _Direct functions offer the same behaviour to C++ callers, and some built-ins here are thin
 * wrappers over them. Game_RegisterInstanceFunctions registers the names and decides by data
 * format whether instance_create is among them.
 */
#include "Files/Function/Function_Instance.h"

#include "Files/Base/RValue.h"
#include "Files/Base/RValueConvert.h"
#include "Files/Code/ArgReaders.h"
#include "Files/Code/Builtins.h"
#include "Files/Command/Command.h"
#include "Files/Function/Function_Game.h"
#include "Files/Instance/Instance.h"
#include "Files/Instance/InstanceList.h"
#include "Files/Object/InstanceIterator.h"
#include "Files/Room/RoomTable.h"
#include "Files/Room/Room_Class.h"
#include "Files/Run/CollisionQueries.h"
#include "Files/Run/PendingLists.h"
#include "Files/Run/RunState.h"
#include "Files/Run/SpatialIndex.h"
#include "Files/Runner/HeaderChunk.h"

#include <vector>

namespace
{
// Being marked or deactivated is enough to hide an instance from the searches and counts built on
// this test; null counts as not live.
bool IsLive(const CInstance* instance)
{
    return instance != nullptr && !instance->m_marked && !instance->m_deactivated;
}

// The live instances of a target in the iterator's order, gathered before any event can change the lists.
std::vector<CInstance*> LiveInstances(int target, CInstance* self, CInstance* other)
{
    std::vector<CInstance*> found;
    for (CInstanceIterator it(target, self, other, false); CInstance* i = it.Get(); it.Next())
        if (IsLive(i)) found.push_back(i);
    return found;
}

void SetInstanceResult(RValue& result, CInstance* instance, double none)
{
    // The value in none is what the script gets for a null instance: -1 from instance_create,
    // TARGET_NOONE from instance_create_layer. Whether a found one is given as a reference follows
    // the game-wide mode.
    Game_SetInstance(result, instance, none, Game_InstanceReferenceMode());
}

// instance_create(x, y, object)
TK_BUILTIN(F_InstanceCreate)
{
    SetInstanceResult(result, Command_InstanceCreate(TKGI32(args, 2), TKGF(args, 0), TKGF(args, 1)), -1.0);
}

// instance_create_depth(x, y, depth, object)
TK_BUILTIN(F_InstanceCreateDepth)
{
    SetInstanceResult(
        result, Command_InstanceCreateDepth(TKGI32(args, 3), TKGI32(args, 2), TKGF(args, 0), TKGF(args, 1)), -1.0);
}

// instance_create_layer(x, y, layer, object): the layer by name when the argument is a string, else by id.
TK_BUILTIN(F_InstanceCreateLayer)
{
    const int object = TKGI32(args, 3);
    const float x = TKGF(args, 0), y = TKGF(args, 1);
    CInstance* created = args[2].Kind() == KIND_STRING ? Command_InstanceCreateLayerName(object, TKGS(args, 2), x, y)
                                                       : Command_InstanceCreateLayerId(object, TKGI32(args, 2), x, y);
    SetInstanceResult(result, created, TARGET_NOONE);
}

// instance_copy(perform events): a new instance of self's object that takes over self's whole state but its id.
TK_BUILTIN(F_InstanceCopy)
{
    // Without an instance to copy or a room to put it in, nothing is made and result stays
    // untouched.
    if (self == nullptr || g_CurrentRoom == nullptr) return;
    const bool performEvents = TKGB(args, 0);
    CInstance* copy = g_CurrentRoom->AddInstance(self->m_objectIndex, self->m_x, self->m_y);
    // Saved before CopyFrom takes over self's state, then put back by SetId, so that the copy
    // keeps the id AddInstance gave it.
    const int id = copy->m_id;
    copy->CopyFrom(self, true);
    copy->SetId(id, false);
    // The copied box may come from another sprite than the one the index entry was made with.
    copy->m_bboxDirty = true;
    SpatialIndex_MarkDirty(copy);
    Run_AddToDepthList(copy);
    // Creation events come last, when id, index entry and depth list are in order. The result uses
    // the saved id, so the copy is not read again after its events.
    if (performEvents) Command_InstanceRunCreationEvents(copy);
    Game_SetReal(result, id);
}

// instance_change(object, perform events) on self.
TK_BUILTIN(F_InstanceChange)
{
    Command_InstanceChange(self, TKGI32(args, 0), TKGB(args, 1));
}

TK_BUILTIN(F_InstanceDestroy)
{
    // Without arguments the caller itself is destroyed, and the destroy event runs unless a second
    // argument says otherwise.
    const int target = argc >= 1 ? TKGI32(args, 0) : TARGET_SELF;
    Game_DestroyInstances(self, other, target, argc >= 2 ? TKGB(args, 1) : true);
}

TK_BUILTIN(F_InstanceExists)
{
    Game_SetReal(result, F_InstanceExists_Direct(self, other, TKGI32(args, 0)) ? 1.0 : 0.0);
}

TK_BUILTIN(F_InstanceNumber)
{
    Game_SetReal(result, F_InstanceNumber_Direct(self, other, TKGI32(args, 0)));
}

// instance_find(object, n): the n-th live instance of the target, counting from 0.
TK_BUILTIN(F_InstanceFind)
{
    const int target = TKGI32(args, 0);
    int n = TKGI32(args, 1);
    CInstance* found = nullptr;
    // n drops by one for live instances only, as the live test comes first. For n = 1 the first
    // live one takes it to 0 and the second is found. A negative n would never match, so the walk
    // is skipped.
    if (n >= 0)
        for (CInstanceIterator it(target, self, other, false); CInstance* i = it.Get(); it.Next())
            if (IsLive(i) && n-- == 0)
            {
                found = i;
                break;
            }
    SetInstanceResult(result, found, TARGET_NOONE);
}

template <bool nearest> TK_BUILTIN(F_InstanceByDistance)
{
    const float x = TKGF(args, 0), y = TKGF(args, 1);
    const int target = TKGI32(args, 2);
    CInstance* found = nearest ? Command_InstanceNearest(target, x, y) : Command_InstanceFurthest(target, x, y);
    // Passing false here sets the reference mode aside, unlike instance_find, which follows it.
    Game_SetInstance(result, found, TARGET_NOONE, false);
}

// instance_id_get(n): the id of entry n of the active list in depth order, live or not.
TK_BUILTIN(F_InstanceIdGet)
{
    int n = TKGI32(args, 0);
    CInstance* found = nullptr;
    const SInstanceList* active = Room_CurrentActiveList();
    if (n >= 0 && active != nullptr)
        for (CInstance* i = active->m_pFirst; i != nullptr && found == nullptr; i = i->m_pNext)
            if (n-- == 0) found = i;
    Game_SetInstance(result, found, TARGET_NOONE, false);
}

TK_BUILTIN(F_InstanceSprite)
{
    Command_SetSprite(self, TKGI32(args, 0));
}

TK_BUILTIN(F_PositionDestroy)
{
    Command_PositionDestroy(TKGF(args, 0), TKGF(args, 1));
}

// position_change(x, y, object, perform events)
TK_BUILTIN(F_PositionChange)
{
    Command_PositionChange(TKGI32(args, 2), TKGB(args, 3), TKGF(args, 0), TKGF(args, 1));
}

// instance_destroy has the count -1 because both of its arguments are optional.
const SBuiltinEntry kInstanceBuiltins[] = {
    {"instance_create_depth", F_InstanceCreateDepth, 4, false},
    {"instance_create_layer", F_InstanceCreateLayer, 4, false},
    {"instance_copy", F_InstanceCopy, 1, false},
    {"instance_change", F_InstanceChange, 2, false},
    {"instance_destroy", F_InstanceDestroy, -1, false},
    {"instance_exists", F_InstanceExists, 1, false},
    {"instance_number", F_InstanceNumber, 1, false},
    {"instance_find", F_InstanceFind, 2, false},
    {"instance_nearest", F_InstanceByDistance<true>, 3, false},
    {"instance_furthest", F_InstanceByDistance<false>, 3, false},
    {"instance_id_get", F_InstanceIdGet, 1, false},
    {"instance_sprite", F_InstanceSprite, 1, false},
    {"position_destroy", F_PositionDestroy, 2, false},
    {"position_change", F_PositionChange, 4, false},
};
} // namespace

void Game_DestroyInstances(CInstance* self, CInstance* other, int target, bool withDestroyEvent)
{
    // The loop runs over a list gathered beforehand. An earlier destruction may have marked a
    // later entry, which is why the branch without events tests it again.
    for (CInstance* instance : LiveInstances(target, self, other))
    {
        if (withDestroyEvent)
            Command_InstanceDestroy(instance);
        else if (IsLive(instance))
            Command_InstanceDestroyWithoutEvent(instance);
    }
}

int F_InstanceCreate_Direct(float x, float y, int objectIndex)
{
    CInstance* created = Command_InstanceCreate(objectIndex, x, y);
    return created != nullptr ? created->m_id : -1;
}

void F_InstanceDestroy_Direct(CInstance* self, CInstance* other, int argc, RValue** args)
{
    // args holds pointers to values here, not the values themselves as in the built-ins; the
    // defaults match instance_destroy.
    const int target = argc >= 1 ? RValue_ToInt32(args[0]) : TARGET_SELF;
    Game_DestroyInstances(self, other, target, argc >= 2 ? RValue_ToBool(args[1]) : true);
}

bool F_InstanceExists_Direct(CInstance* self, CInstance* other, int target)
{
    for (CInstanceIterator it(target, self, other, false); CInstance* i = it.Get(); it.Next())
        if (IsLive(i)) return true;
    return false;
}

int F_InstanceNumber_Direct(CInstance* self, CInstance* other, int target)
{
    // Self and other are settled here from the pointers given, since Command_InstanceNumber
    // receives the target alone and could not tell whose self is meant.
    if (target == TARGET_SELF) return IsLive(self) ? 1 : 0;
    if (target == TARGET_OTHER) return IsLive(other) ? 1 : 0;
    return Command_InstanceNumber(target);
}

// Kept in a table of its own so that registration can leave it out.
const SBuiltinEntry kInstanceCreateBuiltins[] = {
    {"instance_create", F_InstanceCreate, 3, false},
};

void Game_RegisterInstanceFunctions()
{
    // Games of the newer version create instances only at a depth or on a layer.
    if (!g_bNewFormatData) Builtin_RegisterTable(kInstanceCreateBuiltins);
    Builtin_RegisterTable(kInstanceBuiltins);
}
