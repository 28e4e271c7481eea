/*
 * Keeps instances as plain records and finds them through a table from id to a list of instances.
 * The table holds pointers without owning them, so adding or removing an entry neither creates nor
 * deletes an instance. Since m_id is the key, an instance must be removed under the id it was
 * added with. Saving and loading share one field order in the room-state buffer. Event and object
 * queries answer as though no object existed.
 */
#include "Files/Pending/Pending_Objects.h"

#include "Files/Pending/Pending_FrameLoop.h"
#include "Files/Room/Layer.h"
#include "Files/Room/RoomStateBuffer.h"
#include "Files/Runner/HeaderChunk.h"

#include <map>
#include <vector>

namespace
{
std::map<int, std::vector<CInstance*>>& IdTable()
{
    // Made on first use and not deleted, so the table is still usable by code that runs during
    // static destruction.
    static auto* table = new std::map<int, std::vector<CInstance*>>();
    return *table;
}
} // namespace

bool Object_LoadChunk(uint8_t*, uint32_t, uint8_t*)
{
    return true;
}
void Object_InitTable() {}

// The flag is ignored and the id table is not touched; Pending_InstanceIdAdd makes the instance
// findable.
CInstance::CInstance(float x, float y, int id, int objectIndex, bool)
    : m_id(id), m_objectIndex(objectIndex), m_x(x), m_y(y)
{
}

CInstance::~CInstance() = default;

// Copies the instance's state but leaves m_pNext, m_pPrev, m_onLayer and m_sortDepth alone, as
// they describe the target's own place in the lists.
void CInstance::CopyFrom(CInstance* source, bool)
{
    m_visible = source->m_visible;
    m_persistent = source->m_persistent;
    m_marked = source->m_marked;
    m_deactivated = source->m_deactivated;
    // This does not move an entry in the id table, so an instance added under another id has to be
    // removed before the copy.
    m_id = source->m_id;
    m_objectIndex = source->m_objectIndex;
    m_imageXScale = source->m_imageXScale;
    m_imageYScale = source->m_imageYScale;
    m_imageAngle = source->m_imageAngle;
    m_imageAlpha = source->m_imageAlpha;
    m_imageBlend = source->m_imageBlend;
    m_x = source->m_x;
    m_y = source->m_y;
    m_pCreationCode = source->m_pCreationCode;
    m_pPreCreationCode = source->m_pPreCreationCode;
    m_layerId = source->m_layerId;
    m_depth = source->m_depth;
}

void CInstance::SetDeactivated(bool flag)
{
    m_deactivated = flag;
    // Runs after the flag is stored, so the placement can see the new state.
    if (g_bNewFormatData) Layer_PlaceInstanceElement(g_CurrentRoom, this);
}

CInstance* Instance_Find(int id)
{
    auto it = IdTable().find(id);
    // Several instances can share an id; the one added first is returned.
    return it == IdTable().end() || it->second.empty() ? nullptr : it->second.front();
}

void Pending_InstanceIdAdd(CInstance* instance)
{
    // Indexing makes an empty list for a new id. Duplicates are not checked, so adding an instance
    // twice gives two entries.
    IdTable()[instance->m_id].push_back(instance);
}

void Pending_InstanceIdRemove(CInstance* instance)
{
    auto it = IdTable().find(instance->m_id);
    if (it == IdTable().end()) return;
    // The argument serves just for its id: the oldest entry under that id goes, whichever instance
    // it is.
    it->second.erase(it->second.begin());
    // Dropping an empty list keeps at least one instance under a stored id, which the erase above
    // relies on.
    if (it->second.empty()) IdTable().erase(it);
}

void Pending_InstanceIdForEach(void (*visit)(CInstance*, void*), void* context)
{
    // The pointers are gathered first, in rising id order, so a visit may add or remove table
    // entries without upsetting the loop. It must not delete an instance that is still to be
    // visited.
    std::vector<CInstance*> all;
    for (auto& [id, list] : IdTable())
        all.insert(all.end(), list.begin(), list.end());
    for (CInstance* instance : all)
        visit(instance, context);
}

void Game_DestroyInstance(CInstance* instance)
{
    // The instance is neither deleted nor taken out of the id table, so Instance_Find can still
    // return it.
    instance->m_marked = true;
}

void Pending_ObjectAddInstance(CInstance*) {}
void Pending_ObjectRemoveInstance(CInstance*) {}

void Pending_InstanceSerialise(CInstance* instance, CRoomStateBuffer* buffer)
{
    // Pending_InstanceDeserialise reads these fields in the same order, so change both together.
    // Fields not written, such as the image scale, come back with their class defaults.
    buffer->WriteS32(instance->m_id);
    buffer->WriteS32(instance->m_objectIndex);
    buffer->WriteF32(instance->m_x);
    buffer->WriteF32(instance->m_y);
    buffer->WriteF32(instance->m_depth);
    buffer->WriteS32(instance->m_layerId);
    buffer->WriteBool(instance->m_deactivated);
}

CInstance* Pending_InstanceDeserialise(CRoomStateBuffer* buffer)
{
    // Read into locals one by one, because C++ does not fix the order in which the constructor's
    // arguments would be evaluated.
    const int id = buffer->ReadS32();
    const int objectIndex = buffer->ReadS32();
    const float x = buffer->ReadF32();
    const float y = buffer->ReadF32();
    // The caller owns the new instance and has to add it to the id table itself.
    auto* instance = new CInstance(x, y, id, objectIndex, false);
    instance->m_depth = buffer->ReadF32();
    instance->m_layerId = buffer->ReadS32();
    instance->m_deactivated = buffer->ReadBool();
    return instance;
}

bool Pending_Objects_FindFollowed(int, float*, float*)
{
    return false;
}

int64_t Event_TakePass()
{
    // One counter serves all callers: the first call gives 0 and the next 1, so two passes do not
    // share a number.
    static int64_t s_pass = 0;
    return s_pass++;
}
int ObjectEventList_Count(int, int)
{
    return 0;
}
int ObjectEventList_Get(int, int, int)
{
    return -1;
}
SInstanceNode* Object_FirstInstanceNode(int)
{
    return nullptr;
}
SInstanceNode* InstanceNode_Next(SInstanceNode*)
{
    return nullptr;
}
CInstance* InstanceNode_Instance(SInstanceNode*)
{
    return nullptr;
}
bool Instance_IsMarked(CInstance*)
{
    // Answers without looking at m_marked, so an instance counts as already on its way out.
    return true;
}
bool Instance_IsDeactivated(CInstance*)
{
    return true;
}
int64_t Instance_CreationPass(CInstance*)
{
    return 0;
}
void Instance_SetCreationPass(CInstance*, int64_t) {}
int Instance_MouseOver(CInstance*)
{
    return 0;
}
void Instance_SetMouseOver(CInstance*, int) {}
bool Instance_CollisionPoint(CInstance*, bool, float, float)
{
    return false;
}
