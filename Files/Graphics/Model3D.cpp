/*
 * Stores 3D drawing commands as records in a table of models and turns them into per-texture
 * recordings when a model is drawn. The Model_Add functions pack their arguments through
 * AppendRecord into a model. Model_Draw looks for a recording with the given texture value, makes
 * one by replaying the records if none is usable, and hands it to the recorder. Adding a record
 * leaves existing recordings as they are, so a model should be complete before its first draw, or
 * be cleared and rebuilt.
 */
#include "Files/Graphics/Model3D.h"

#include "Files/Graphics/DrawColour.h"
#include "Files/Graphics/Primitive3D.h"
#include "Files/Graphics/Recorder.h"
#include "Files/Graphics/TextureTable.h"
#include "Files/Graphics_API/CommonOpenGL/Textures.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace
{
// Indexed by model id, with null marking a free slot. Growing the table may move this array but
// not the models it points to.
C3DModel** s_Models = nullptr;
int s_ModelCount = 0;
int s_ModelCapacity = 0;

// Slots are numbered from 1 here, as in Model_IsIntegerSlot, and shifted to the array index.
float F(const SModelRecord& r, int slot)
{
    return r.slot[slot - 1].f;
}

int I(const SModelRecord& r, int slot)
{
    return r.slot[slot - 1].i;
}

// Kinds whose replay takes the current draw colour.
bool FollowsDrawColour(int kind)
{
    // The range test relies on the shape kinds having consecutive values from MODEL_BLOCK to
    // MODEL_FLOOR. Vertex kinds that carry their own colour are left out.
    return kind == MODEL_VERTEX || kind == MODEL_VERTEX_TEXTURE || kind == MODEL_VERTEX_NORMAL ||
           kind == MODEL_VERTEX_NORMAL_TEXTURE || (kind >= MODEL_BLOCK && kind <= MODEL_FLOOR);
}

// Issues the drawing call for one record and returns whether that call took the current draw
// colour. The texture goes to primitive starts and whole shapes only; vertex records rely on the
// begin record before them. An unknown kind draws nothing and returns false.
bool Replay(const SModelRecord& r, int64_t t)
{
    switch (r.kind)
    {
        case MODEL_PRIMITIVE_BEGIN:
            // The primitive kind is held in a float slot, so it is rounded back to an integer.
            GR_3D_PrimitiveBegin(static_cast<int>(std::lround(F(r, 1))), t);
            break;
        case MODEL_PRIMITIVE_END:
            GR_3D_PrimitiveEnd();
            break;
        case MODEL_VERTEX:
            GR_3D_Vertex(F(r, 1), F(r, 2), F(r, 3));
            break;
        case MODEL_VERTEX_COLOUR:
            GR_3D_VertexColour(F(r, 1), F(r, 2), F(r, 3), static_cast<uint32_t>(I(r, 4)), F(r, 5));
            break;
        case MODEL_VERTEX_TEXTURE:
            GR_3D_VertexTexture(F(r, 1), F(r, 2), F(r, 3), F(r, 4), F(r, 5));
            break;
        case MODEL_VERTEX_TEXTURE_COLOUR:
            GR_3D_VertexTextureColour(F(r, 1), F(r, 2), F(r, 3), F(r, 4), F(r, 5), static_cast<uint32_t>(I(r, 6)),
                                      F(r, 7));
            break;
        case MODEL_VERTEX_NORMAL:
            GR_3D_VertexNormal(F(r, 1), F(r, 2), F(r, 3), F(r, 4), F(r, 5), F(r, 6));
            break;
        case MODEL_VERTEX_NORMAL_COLOUR:
            GR_3D_VertexNormalColour(F(r, 1), F(r, 2), F(r, 3), F(r, 4), F(r, 5), F(r, 6),
                                     static_cast<uint32_t>(I(r, 7)), F(r, 8));
            break;
        case MODEL_VERTEX_NORMAL_TEXTURE:
            GR_3D_VertexNormalTexture(F(r, 1), F(r, 2), F(r, 3), F(r, 4), F(r, 5), F(r, 6), F(r, 7), F(r, 8));
            break;
        case MODEL_VERTEX_NORMAL_TEXTURE_COLOUR:
            GR_3D_VertexNormalTextureColour(F(r, 1), F(r, 2), F(r, 3), F(r, 4), F(r, 5), F(r, 6), F(r, 7), F(r, 8),
                                            static_cast<uint32_t>(I(r, 9)), F(r, 10));
            break;
        case MODEL_BLOCK:
            GR_3D_DrawBlock(F(r, 1), F(r, 2), F(r, 3), F(r, 4), F(r, 5), F(r, 6), t, F(r, 7), F(r, 8));
            break;
        case MODEL_CYLINDER:
            GR_3D_DrawCylinder(F(r, 1), F(r, 2), F(r, 3), F(r, 4), F(r, 5), F(r, 6), t, F(r, 7), F(r, 8), I(r, 9) != 0,
                               I(r, 10));
            break;
        case MODEL_CONE:
            GR_3D_DrawCone(F(r, 1), F(r, 2), F(r, 3), F(r, 4), F(r, 5), F(r, 6), t, F(r, 7), F(r, 8), I(r, 9) != 0,
                           I(r, 10));
            break;
        case MODEL_ELLIPSOID:
            GR_3D_DrawEllipsoid(F(r, 1), F(r, 2), F(r, 3), F(r, 4), F(r, 5), F(r, 6), t, F(r, 7), F(r, 8), I(r, 9));
            break;
        case MODEL_WALL:
            GR_3D_DrawWall(F(r, 1), F(r, 2), F(r, 3), F(r, 4), F(r, 5), F(r, 6), t, F(r, 7), F(r, 8));
            break;
        case MODEL_FLOOR:
            GR_3D_DrawFloor(F(r, 1), F(r, 2), F(r, 3), F(r, 4), F(r, 5), F(r, 6), t, F(r, 7), F(r, 8));
            break;
        default:
            return false;
    }
    return FollowsDrawColour(r.kind);
}

// The GL texture a texture argument draws with: none for -1 and for values that name nothing.
SGLTexture* TextureOf(int64_t t)
{
    int slot = -1;
    TKTPageEntry* entry = nullptr;
    // The test for -1 comes first, so that value is never passed on to be resolved.
    if (t == -1 || !GR_Texture_ResolveScriptValue(t, &slot, &entry)) return nullptr;
    // A page entry stands for a region of a texture, so the texture it refers to replaces the
    // slot.
    if (entry) slot = entry->tex;
    return GR_Texture_Exists(slot) ? GR_Texture_GetGLTexture(slot) : nullptr;
}

// A recording stays usable for a page entry, and for any other value while it still names the GL texture the
// recording was made with (none for -1 and for values that name no texture).
bool StillValid(const SRecorderNode* node, int64_t t)
{
    int slot = -1;
    TKTPageEntry* entry = nullptr;
    // A page entry is accepted without comparing textures.
    if (GR_Texture_ResolveScriptValue(t, &slot, &entry) && entry) return true;
    const SGLTexture* texture = TextureOf(t);
    // The pointer alone is not enough: the same texture object with a different serial makes the
    // recording stale. With no texture on either side the serial is not looked at.
    return texture == node->texture && (texture == nullptr || texture->serial == node->textureSerial);
}

// Appends a record: the floats fill the slots in order, skipping the integer slots, which take ints in order.
void AppendRecord(int id, int kind, std::initializer_list<float> floats, std::initializer_list<int32_t> ints = {})
{
    C3DModel* m = Model_Get(id);
    if (!m) return;
    // Zeroing the record first leaves 0 in the slots that get no argument.
    SModelRecord r = {};
    r.kind = kind;
    auto f = floats.begin();
    auto i = ints.begin();
    // For MODEL_VERTEX_COLOUR with floats x, y, z, alpha and one integer, slots 1 to 3 take x, y,
    // z, slot 4 takes the colour and slot 5 the alpha. Callers therefore list the floats in slot
    // order and leave out the integers.
    for (int s = 1; s <= 10; ++s)
    {
        if (Model_IsIntegerSlot(kind, s))
        {
            if (i != ints.end()) r.slot[s - 1].i = *i++;
        }
        else if (f != floats.end())
        {
            r.slot[s - 1].f = *f++;
        }
    }
    m->AddRecord(r);
}
} // namespace

bool Model_IsIntegerSlot(int kind, int slot)
{
    switch (kind)
    {
        case MODEL_VERTEX_COLOUR:
            return slot == 4;
        case MODEL_VERTEX_TEXTURE_COLOUR:
            return slot == 6;
        case MODEL_VERTEX_NORMAL_COLOUR:
            return slot == 7;
        case MODEL_VERTEX_NORMAL_TEXTURE_COLOUR:
        case MODEL_ELLIPSOID:
            return slot == 9;
        case MODEL_CYLINDER:
        case MODEL_CONE:
            return slot == 9 || slot == 10;
        default:
            return false;
    }
}

C3DModel::C3DModel()
    : m_Count(0), m_Capacity(0), m_pRecords(nullptr), m_pHead(nullptr), m_pTail(nullptr), m_NodeCount(0), m_NodeMode(1)
{
}

// The model owns its records and recordings, and Clear releases both.
C3DModel::~C3DModel()
{
    Clear();
}

// Leaves an empty model that can be filled again. The records come from new and their array from
// realloc, hence the two ways of freeing. The null pointer and zero capacity make the next
// AddRecord start a fresh array.
void C3DModel::Clear()
{
    for (int i = 0; i < m_Count; ++i)
        delete m_pRecords[i];
    std::free(m_pRecords);
    m_pRecords = nullptr;
    m_Count = 0;
    m_Capacity = 0;
    FreeNodes();
}

void C3DModel::FreeNodes()
{
    while (m_pHead)
    {
        // The link is read before the node is handed over, so the node is not touched afterwards.
        SRecorderNode* next = m_pHead->next;
        GR_Model_FreeVertexData(m_pHead);
        m_pHead = next;
    }
    m_pTail = nullptr;
    m_NodeCount = 0;
}

// Joins the neighbours of the node, moving the head or tail when it is the first or last. The
// node's own links stay set and it is not released; that is left to the caller.
void C3DModel::Unlink(SRecorderNode* node)
{
    (node->prev ? node->prev->next : m_pHead) = node->next;
    (node->next ? node->next->prev : m_pTail) = node->prev;
    --m_NodeCount;
}

// Stores its own copy, so the caller's record may be temporary. The pointer array starts at 32 and
// doubles when full: the 33rd record raises the capacity to 64.
void C3DModel::AddRecord(const SModelRecord& record)
{
    if (m_Count >= m_Capacity)
    {
        m_Capacity = m_Count == 0 ? 32 : m_Count * 2;
        m_pRecords = static_cast<SModelRecord**>(
            std::realloc(m_pRecords, sizeof(SModelRecord*) * static_cast<size_t>(m_Capacity)));
    }
    m_pRecords[m_Count++] = new SModelRecord(record);
}

// Makes a recording for one texture value, appends it to the model's list and fills it by
// replaying the records. The model keeps ownership of the returned node.
SRecorderNode* C3DModel::Record(int64_t texture)
{
    auto* node = static_cast<SRecorderNode*>(std::calloc(1, sizeof(SRecorderNode)));
    node->textureKey = texture;
    // The lowest bit is dropped here and in Draw, so colours that differ only in that bit compare
    // as equal.
    node->colour = GR_Draw_GetColour() & ~1u;
    node->texture = TextureOf(texture);
    // Kept along with the pointer so that StillValid can tell later whether the texture is still
    // the same one.
    node->textureSerial = node->texture != nullptr ? node->texture->serial : 0;
    node->prev = m_pTail;
    (m_pTail ? m_pTail->next : m_pHead) = node;
    m_pTail = node;
    ++m_NodeCount;
    // Has to be set before the replay, so that the drawing calls go into this node, and reset
    // afterwards, so that later drawing does not.
    GR_3D_SetRecordingNode(node);
    bool followsColour = false;
    // Replay stands on the left of the || so that it runs for every record; the other way round,
    // the first record that follows the draw colour would stop the rest from being recorded.
    for (int i = 0; i < m_Count; ++i)
        followsColour = Replay(*m_pRecords[i], texture) || followsColour;
    GR_3D_SetRecordingNode(nullptr);
    // When no record took the draw colour, the node carries 0 in place of it.
    if (!followsColour) node->colour = 0;
    return node;
}

// Finds the recording by the texture value the script passed, not by the GL texture behind it. The
// position goes only to the final draw call, so one recording serves every position.
void C3DModel::Draw(int64_t texture, float x, float y, float z)
{
    SRecorderNode* node = m_pHead;
    while (node && node->textureKey != texture)
        node = node->next;
    // A stale recording is taken off the list before it is released, and the null node then leads
    // to a new recording below.
    if (node && !StillValid(node, texture))
    {
        Unlink(node);
        GR_Model_FreeVertexData(node);
        node = nullptr;
    }
    if (node)
    {
        // Only a reused recording needs this check, since a new one has just been made with the
        // current colour.
        const uint32_t colour = GR_Draw_GetColour() & ~1u;
        if (node->colour != colour) Recorder_SetColour(node, colour);
    }
    else
    {
        node = Record(texture);
    }
    Recorder_Draw(node, x, y, z);
}

// The table ------------------------------------------------------------------------------------------------------

int Model_Create()
{
    // The lowest free slot is reused: with models 0, 1 and 2, destroying 1 makes the next call
    // return 1. An id kept after its model was destroyed can therefore come to name another model.
    int id = 0;
    while (id < s_ModelCount && s_Models[id] != nullptr)
        ++id;
    // No hole was found, so the table gets one more slot; its storage grows by 16 pointers at a
    // time.
    if (id == s_ModelCount)
    {
        if (s_ModelCount >= s_ModelCapacity)
        {
            s_ModelCapacity = s_ModelCount + 16;
            s_Models = static_cast<C3DModel**>(
                std::realloc(s_Models, sizeof(C3DModel*) * static_cast<size_t>(s_ModelCapacity)));
        }
        // Counts the slots ever used, not the live models, and Model_Destroy does not lower it.
        ++s_ModelCount;
    }
    s_Models[id] = new C3DModel();
    return id;
}

// Returns null for an id out of range and for a destroyed model alike. The other table functions
// use this one check to ignore bad ids.
C3DModel* Model_Get(int id)
{
    return (id >= 0 && id < s_ModelCount) ? s_Models[id] : nullptr;
}

void Model_Destroy(int id)
{
    C3DModel* m = Model_Get(id);
    if (!m) return;
    delete m;
    // Marks the slot as free for Model_Create. The other models keep their ids.
    s_Models[id] = nullptr;
}

void Model_Clear(int id)
{
    if (C3DModel* m = Model_Get(id)) m->Clear();
}

bool Model_Load(int id, const char* path)
{
    C3DModel* m = Model_Get(id);
    // The null test short-circuits, so an invalid id gives false without a load being tried.
    return m && m->Load(path);
}

bool Model_LoadFromBuffer(int id, int buffer)
{
    C3DModel* m = Model_Get(id);
    return m && m->LoadFromBuffer(buffer);
}

bool Model_Save(int id, const char* path)
{
    C3DModel* m = Model_Get(id);
    return m && m->Save(path);
}

bool Model_SaveToBuffer(int id, int buffer)
{
    C3DModel* m = Model_Get(id);
    return m && m->SaveToBuffer(buffer);
}

void Model_Draw(int id, int64_t texture, float x, float y, float z)
{
    if (C3DModel* m = Model_Get(id)) m->Draw(texture, x, y, z);
}

// This record kind has no integer slot, so the primitive kind travels as a float and Replay rounds
// it back.
void Model_PrimitiveBegin(int id, int kind)
{
    AppendRecord(id, MODEL_PRIMITIVE_BEGIN, {static_cast<float>(kind)});
}

void Model_PrimitiveEnd(int id)
{
    AppendRecord(id, MODEL_PRIMITIVE_END, {});
}

void Model_AddVertex(int id, float x, float y, float z)
{
    AppendRecord(id, MODEL_VERTEX, {x, y, z});
}

// The colour comes first among the parameters but lands in slot 4, between the position and the
// alpha.
void Model_AddVertexColour(int id, uint32_t colour, float x, float y, float z, float alpha)
{
    AppendRecord(id, MODEL_VERTEX_COLOUR, {x, y, z, alpha}, {static_cast<int32_t>(colour)});
}

void Model_AddVertexTexture(int id, float x, float y, float z, float u, float v)
{
    AppendRecord(id, MODEL_VERTEX_TEXTURE, {x, y, z, u, v});
}

void Model_AddVertexTextureColour(int id, uint32_t colour, float x, float y, float z, float u, float v, float alpha)
{
    AppendRecord(id, MODEL_VERTEX_TEXTURE_COLOUR, {x, y, z, u, v, alpha}, {static_cast<int32_t>(colour)});
}

void Model_AddVertexNormal(int id, float x, float y, float z, float nx, float ny, float nz)
{
    AppendRecord(id, MODEL_VERTEX_NORMAL, {x, y, z, nx, ny, nz});
}

void Model_AddVertexNormalColour(int id, uint32_t colour, float x, float y, float z, float nx, float ny, float nz,
                                 float alpha)
{
    AppendRecord(id, MODEL_VERTEX_NORMAL_COLOUR, {x, y, z, nx, ny, nz, alpha}, {static_cast<int32_t>(colour)});
}

void Model_AddVertexNormalTexture(int id, float x, float y, float z, float nx, float ny, float nz, float u, float v)
{
    AppendRecord(id, MODEL_VERTEX_NORMAL_TEXTURE, {x, y, z, nx, ny, nz, u, v});
}

// Fills all ten slots: position, normal and texture coordinates in 1 to 8, the colour in 9 and the
// alpha in 10.
void Model_AddVertexNormalTextureColour(int id, uint32_t colour, float x, float y, float z, float nx, float ny,
                                        float nz, float u, float v, float alpha)
{
    AppendRecord(id, MODEL_VERTEX_NORMAL_TEXTURE_COLOUR, {x, y, z, nx, ny, nz, u, v, alpha},
                 {static_cast<int32_t>(colour)});
}

// No texture is stored with a shape; the one given to Model_Draw is used when the record is
// replayed.
void Model_AddBlock(int id, float x1, float y1, float z1, float x2, float y2, float z2, float h, float v)
{
    AppendRecord(id, MODEL_BLOCK, {x1, y1, z1, x2, y2, z2, h, v});
}

void Model_AddWall(int id, float x1, float y1, float z1, float x2, float y2, float z2, float h, float v)
{
    AppendRecord(id, MODEL_WALL, {x1, y1, z1, x2, y2, z2, h, v});
}

void Model_AddFloor(int id, float x1, float y1, float z1, float x2, float y2, float z2, float h, float v)
{
    AppendRecord(id, MODEL_FLOOR, {x1, y1, z1, x2, y2, z2, h, v});
}

// The closed flag goes to slot 9 and the step count to slot 10, so their order in the integer list
// matters. Model_AddCone uses the same layout.
void Model_AddCylinder(int id, bool closed, int steps, float x1, float y1, float z1, float x2, float y2, float z2,
                       float h, float v)
{
    AppendRecord(id, MODEL_CYLINDER, {x1, y1, z1, x2, y2, z2, h, v}, {closed ? 1 : 0, steps});
}

void Model_AddCone(int id, bool closed, int steps, float x1, float y1, float z1, float x2, float y2, float z2, float h,
                   float v)
{
    AppendRecord(id, MODEL_CONE, {x1, y1, z1, x2, y2, z2, h, v}, {closed ? 1 : 0, steps});
}

// An ellipsoid has no closed flag, so its step count sits in slot 9 and slot 10 stays 0.
void Model_AddEllipsoid(int id, int steps, float x1, float y1, float z1, float x2, float y2, float z2, float h, float v)
{
    AppendRecord(id, MODEL_ELLIPSOID, {x1, y1, z1, x2, y2, z2, h, v}, {steps});
}
