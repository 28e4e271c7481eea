// Every model-building call writes a record of its kind with each argument in its own slot (the colour, closed
// flag and step count as integers), and the file form gives the same records back.
#include "Files/Graphics/Model3D.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
// Pairs one model-building call with the record it should leave, so that the same table serves the
// direct, the integer-slot and the file tests.
struct SRecordCase
{
    const char* name;
    // Takes the model's id, so a case can be replayed on a model made later.
    std::function<void(int)> add;
    int kind;
    std::vector<double> slots; // slot 1 onwards; the rest are 0
    // Slot numbers counted from 1, not indexes: {4} for "vertex colour" means the colour is the
    // fourth slot.
    std::vector<int> integerSlots;
};

// Coordinates within a case all differ, so two swapped arguments show up as a wrong slot. The
// order of the slots is not that of the arguments: a colour is passed first but stored after the
// coordinates, with alpha behind it, and a cylinder's closed flag and step count move from the
// front to slots 9 and 10. The alphas are binary fractions such as 0.125, which a float holds
// exactly, so they can be compared for equality.
std::vector<SRecordCase> RecordCases()
{
    return {
        {"primitive begin", [](int id) { Model_PrimitiveBegin(id, 5); }, MODEL_PRIMITIVE_BEGIN, {5}, {}},
        {"primitive end", [](int id) { Model_PrimitiveEnd(id); }, MODEL_PRIMITIVE_END, {}, {}},
        {"vertex", [](int id) { Model_AddVertex(id, 1, 2, 3); }, MODEL_VERTEX, {1, 2, 3}, {}},
        {"vertex colour",
         [](int id) { Model_AddVertexColour(id, 0x123456, 1, 2, 3, 0.5f); },
         MODEL_VERTEX_COLOUR,
         {1, 2, 3, 0x123456, 0.5},
         {4}},
        {"vertex texture",
         [](int id) { Model_AddVertexTexture(id, 1, 2, 3, 4, 5); },
         MODEL_VERTEX_TEXTURE,
         {1, 2, 3, 4, 5},
         {}},
        {"vertex texture colour",
         [](int id) { Model_AddVertexTextureColour(id, 0xABCDEF, 1, 2, 3, 4, 5, 0.25f); },
         MODEL_VERTEX_TEXTURE_COLOUR,
         {1, 2, 3, 4, 5, 0xABCDEF, 0.25},
         {6}},
        {"vertex normal",
         [](int id) { Model_AddVertexNormal(id, 1, 2, 3, 4, 5, 6); },
         MODEL_VERTEX_NORMAL,
         {1, 2, 3, 4, 5, 6},
         {}},
        {"vertex normal colour",
         [](int id) { Model_AddVertexNormalColour(id, 0x0000FF, 1, 2, 3, 4, 5, 6, 0.75f); },
         MODEL_VERTEX_NORMAL_COLOUR,
         {1, 2, 3, 4, 5, 6, 0x0000FF, 0.75},
         {7}},
        {"vertex normal texture",
         [](int id) { Model_AddVertexNormalTexture(id, 1, 2, 3, 4, 5, 6, 7, 8); },
         MODEL_VERTEX_NORMAL_TEXTURE,
         {1, 2, 3, 4, 5, 6, 7, 8},
         {}},
        {"vertex normal texture colour",
         [](int id) { Model_AddVertexNormalTextureColour(id, 0x00FF00, 1, 2, 3, 4, 5, 6, 7, 8, 0.125f); },
         MODEL_VERTEX_NORMAL_TEXTURE_COLOUR,
         {1, 2, 3, 4, 5, 6, 7, 8, 0x00FF00, 0.125},
         {9}},
        {"block",
         [](int id) { Model_AddBlock(id, 1, 2, 3, 4, 5, 6, 7, 8); },
         MODEL_BLOCK,
         {1, 2, 3, 4, 5, 6, 7, 8},
         {}},
        {"cylinder",
         [](int id) { Model_AddCylinder(id, true, 24, 1, 2, 3, 4, 5, 6, 7, 8); },
         MODEL_CYLINDER,
         {1, 2, 3, 4, 5, 6, 7, 8, 1, 24},
         {9, 10}},
        {"open cone",
         [](int id) { Model_AddCone(id, false, 16, 1, 2, 3, 4, 5, 6, 7, 8); },
         MODEL_CONE,
         {1, 2, 3, 4, 5, 6, 7, 8, 0, 16},
         {9, 10}},
        {"ellipsoid",
         [](int id) { Model_AddEllipsoid(id, 12, 1, 2, 3, 4, 5, 6, 7, 8); },
         MODEL_ELLIPSOID,
         {1, 2, 3, 4, 5, 6, 7, 8, 12},
         {9}},
        {"wall", [](int id) { Model_AddWall(id, 1, 2, 3, 4, 5, 6, 7, 8); }, MODEL_WALL, {1, 2, 3, 4, 5, 6, 7, 8}, {}},
        {"floor",
         [](int id) { Model_AddFloor(id, 1, 2, 3, 4, 5, 6, 7, 8); },
         MODEL_FLOOR,
         {1, 2, 3, 4, 5, 6, 7, 8},
         {}},
    };
}

// Tells ExpectRecord which member of a slot to read, and gives the expected answer for
// Model_IsIntegerSlot.
bool IsListed(const std::vector<int>& list, int s)
{
    for (int v : list)
        if (v == s) return true;
    return false;
}

// Checks all ten slots, not just those the call fills, so a stray value in an unused slot fails
// too. The case's name and the slot number go into the message because one test runs through the
// whole table.
void ExpectRecord(const SModelRecord& r, const SRecordCase& c)
{
    EXPECT_EQ(r.kind, c.kind) << c.name;
    for (int s = 1; s <= 10; ++s)
    {
        // Slots past the end of the list are expected to be 0: "primitive begin" lists one value,
        // so slots 2 to 10 must be 0.
        const double want = s <= static_cast<int>(c.slots.size()) ? c.slots[static_cast<size_t>(s) - 1] : 0.0;
        // An integer slot is compared through i and the others through f; the double in the table
        // holds a 24-bit colour exactly, so the cast loses nothing.
        if (IsListed(c.integerSlots, s))
            EXPECT_EQ(r.slot[s - 1].i, static_cast<int32_t>(want)) << c.name << " slot " << s;
        else
            EXPECT_EQ(r.slot[s - 1].f, static_cast<float>(want)) << c.name << " slot " << s;
    }
}
} // namespace

TEST(ModelRecords, EachCallFillsItsKindsSlots)
{
    const std::vector<SRecordCase> cases = RecordCases();
    const int id = Model_Create();
    for (const SRecordCase& c : cases)
        c.add(id);
    C3DModel* m = Model_Get(id);
    ASSERT_NE(m, nullptr);
    // Has to hold before the loop below, which uses one index for both the records and the cases;
    // records are expected in the order of the calls.
    ASSERT_EQ(m->m_Count, static_cast<int>(cases.size()));
    for (size_t i = 0; i < cases.size(); ++i)
        ExpectRecord(*m->m_pRecords[i], cases[i]);
    Model_Destroy(id);
}

TEST(ModelRecords, IntegerSlotsOfEachKind)
{
    for (const SRecordCase& c : RecordCases())
        for (int s = 1; s <= 10; ++s)
            EXPECT_EQ(Model_IsIntegerSlot(c.kind, s), IsListed(c.integerSlots, s)) << c.name << " slot " << s;
    // A kind that no case in the table uses has no integer slots at all.
    for (int s = 1; s <= 10; ++s)
        EXPECT_FALSE(Model_IsIntegerSlot(MODEL_RECORD_KINDS, s));
}

TEST(ModelRecords, TheFileFormGivesEveryRecordBack)
{
    const std::vector<SRecordCase> cases = RecordCases();
    const int id = Model_Create();
    for (const SRecordCase& c : cases)
        c.add(id);
    // The process id keeps test processes running at the same time from writing to one another's
    // file.
    const std::string path =
        (std::filesystem::temp_directory_path() / ("tk_model_records_" + std::to_string(getpid()) + ".txt")).string();
    // Descriptors open on the file, which saving and loading each close.
    const auto open = [&path]
    {
        int n = 0;
        // On Linux each entry here is a symbolic link from a descriptor of this process to what it
        // has open.
        for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        {
            // With an error code a link that cannot be read gives an empty path, which does not
            // match, instead of throwing.
            std::error_code error;
            if (std::filesystem::read_symlink(entry.path(), error) == std::filesystem::absolute(path)) ++n;
        }
        return n;
    };
    ASSERT_TRUE(Model_Save(id, path.c_str()));
    EXPECT_EQ(open(), 0) << "saving closes the file";
    // A fresh model, so whatever it holds afterwards came from the file.
    const int back = Model_Create();
    ASSERT_TRUE(Model_Load(back, path.c_str()));
    EXPECT_EQ(open(), 0) << "loading closes the file";
    // Removed only after the second count: Linux marks the link of a deleted file as deleted, and
    // a descriptor left open would no longer match the path.
    std::remove(path.c_str());
    C3DModel* m = Model_Get(back);
    ASSERT_EQ(m->m_Count, static_cast<int>(cases.size()));
    for (size_t i = 0; i < cases.size(); ++i)
        ExpectRecord(*m->m_pRecords[i], cases[i]);
    Model_Clear(back);
    // Clearing drops the records but keeps the model, so m is still valid here; it goes only with
    // Model_Destroy.
    EXPECT_EQ(m->m_Count, 0);
    EXPECT_EQ(m->m_pRecords, nullptr);
    Model_Destroy(id);
    Model_Destroy(back);
}

TEST(ModelRecords, RecordsGrowPastTheFirstBlock)
{
    const int id = Model_Create();
    // Each vertex carries its own index as x, so a record lost or moved while the array grows is
    // noticed.
    for (int i = 0; i < 100; ++i)
        Model_AddVertex(id, static_cast<float>(i), 0, 0);
    C3DModel* m = Model_Get(id);
    ASSERT_EQ(m->m_Count, 100);
    EXPECT_GE(m->m_Capacity, 100);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(m->m_pRecords[i]->slot[0].f, static_cast<float>(i));
    Model_Destroy(id);
    // An id stops resolving once its model is destroyed, and a negative one gives null as well.
    EXPECT_EQ(Model_Get(id), nullptr);
    EXPECT_EQ(Model_Get(-1), nullptr);
}
