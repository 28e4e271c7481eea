#pragma once

#include <cstdint>

// 3D models: a list of recorded 3D drawing commands that scripts build once and draw many times. A model draws by
// replaying its commands into a recorder node, one node per texture, and then drawing the node; later draws with the
// same texture only draw the node. Models read and write a text form ("100", the count, one line per record) in
// files and buffers.

struct SRecorderNode;

// Record kinds.
enum EModelRecord
{
    MODEL_PRIMITIVE_BEGIN = 0,
    MODEL_PRIMITIVE_END = 1,
    MODEL_VERTEX = 2,
    MODEL_VERTEX_COLOUR = 3,
    MODEL_VERTEX_TEXTURE = 4,
    MODEL_VERTEX_TEXTURE_COLOUR = 5,
    MODEL_VERTEX_NORMAL = 6,
    MODEL_VERTEX_NORMAL_COLOUR = 7,
    MODEL_VERTEX_NORMAL_TEXTURE = 8,
    MODEL_VERTEX_NORMAL_TEXTURE_COLOUR = 9,
    MODEL_BLOCK = 10,
    MODEL_CYLINDER = 11,
    MODEL_CONE = 12,
    MODEL_ELLIPSOID = 13,
    MODEL_WALL = 14,
    MODEL_FLOOR = 15,
    MODEL_RECORD_KINDS = 16
};

// A command: its kind and ten slots (slot n at index n - 1), floats except the kind's integer slots.
union UModelSlot
{
    float f;
    int32_t i;
};
struct SModelRecord
{
    int32_t kind;
    UModelSlot slot[10];
};

// True when slot n (1..10) of the kind holds an integer.
bool Model_IsIntegerSlot(int kind, int slot);

class C3DModel
{
public:
    C3DModel();
    ~C3DModel();
    C3DModel(const C3DModel&) = delete;
    C3DModel& operator=(const C3DModel&) = delete;

    void Clear();
    bool Load(const char* path);
    bool LoadFromBuffer(int buffer);
    bool Save(const char* path);
    bool SaveToBuffer(int buffer);
    void Draw(int64_t texture, float x, float y, float z);
    // Appends a record; the slots the kind does not use are 0.
    void AddRecord(const SModelRecord& record);

    int32_t m_Count;
    int32_t m_Capacity;
    SModelRecord** m_pRecords;
    // The recordings of this model, one per texture.
    SRecorderNode* m_pHead;
    SRecorderNode* m_pTail;
    int32_t m_NodeCount;
    int32_t m_NodeMode;

private:
    bool ReadText(const char* data, int length);
    void FreeNodes();
    void Unlink(SRecorderNode* node);
    SRecorderNode* Record(int64_t texture);
};

// The model table: ids are slot indices; an invalid id does nothing (false where a result is given).
int Model_Create();
C3DModel* Model_Get(int id);
void Model_Destroy(int id);
void Model_Clear(int id);
bool Model_Load(int id, const char* path);
bool Model_LoadFromBuffer(int id, int buffer);
bool Model_Save(int id, const char* path);
bool Model_SaveToBuffer(int id, int buffer);
void Model_Draw(int id, int64_t texture, float x, float y, float z);
void Model_PrimitiveBegin(int id, int kind);
void Model_PrimitiveEnd(int id);
void Model_AddVertex(int id, float x, float y, float z);
void Model_AddVertexColour(int id, uint32_t colour, float x, float y, float z, float alpha);
void Model_AddVertexTexture(int id, float x, float y, float z, float u, float v);
void Model_AddVertexTextureColour(int id, uint32_t colour, float x, float y, float z, float u, float v, float alpha);
void Model_AddVertexNormal(int id, float x, float y, float z, float nx, float ny, float nz);
void Model_AddVertexNormalColour(int id, uint32_t colour, float x, float y, float z, float nx, float ny, float nz,
                                 float alpha);
void Model_AddVertexNormalTexture(int id, float x, float y, float z, float nx, float ny, float nz, float u, float v);
void Model_AddVertexNormalTextureColour(int id, uint32_t colour, float x, float y, float z, float nx, float ny,
                                        float nz, float u, float v, float alpha);
void Model_AddBlock(int id, float x1, float y1, float z1, float x2, float y2, float z2, float h, float v);
void Model_AddWall(int id, float x1, float y1, float z1, float x2, float y2, float z2, float h, float v);
void Model_AddFloor(int id, float x1, float y1, float z1, float x2, float y2, float z2, float h, float v);
void Model_AddCylinder(int id, bool closed, int steps, float x1, float y1, float z1, float x2, float y2, float z2,
                       float h, float v);
void Model_AddCone(int id, bool closed, int steps, float x1, float y1, float z1, float x2, float y2, float z2, float h,
                   float v);
void Model_AddEllipsoid(int id, int steps, float x1, float y1, float z1, float x2, float y2, float z2, float h,
                        float v);
