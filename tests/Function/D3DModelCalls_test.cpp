// The d3d_model_ built-ins called by name: each adding form keeps its arguments in its record's slots in order, on
// the model it names; models are saved to the save area (folders made) and loaded from it or the game's own folder,
// and a file found in neither is reported.
#include "Draw/D3DBuiltins.h"
#include "support/ConsoleCapture.h"
#include "support/TempSaveArea.h"

#include "Files/Graphics/Model3D.h"

#include <string>
#include <vector>

namespace
{
class D3DModelCalls : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Ensure3DRegistered();
        m_id = CallReal("d3d_model_create");
        m_other = CallReal("d3d_model_create");
        ASSERT_NE(Model_Get(static_cast<int>(m_id)), nullptr);
        ASSERT_NE(m_id, m_other);
    }
    void TearDown() override
    {
        CallReal("d3d_model_destroy", {m_id});
        CallReal("d3d_model_destroy", {m_other});
    }
    const C3DModel& Model() const { return *Model_Get(static_cast<int>(m_id)); }
    double m_id = -1, m_other = -1;
};

constexpr double kColour = 0x123456;
} // namespace

// Every form after the model's id: slot n holds argument n, a colour, closed flag or step count as an integer.
TEST_F(D3DModelCalls, EachFormKeepsItsArgumentsInItsSlots)
{
    struct SCase
    {
        const char* name;
        int kind;
        std::vector<double> args; // after the id
    };
    const SCase cases[] = {
        {"d3d_model_primitive_begin", MODEL_PRIMITIVE_BEGIN, {5}},
        {"d3d_model_primitive_end", MODEL_PRIMITIVE_END, {}},
        {"d3d_model_vertex", MODEL_VERTEX, {1.5, 2.5, 3.5}},
        {"d3d_model_vertex_colour", MODEL_VERTEX_COLOUR, {1.5, 2.5, 3.5, kColour, 0.25}},
        {"d3d_model_vertex_color", MODEL_VERTEX_COLOUR, {1.5, 2.5, 3.5, kColour, 0.25}},
        {"d3d_model_vertex_texture", MODEL_VERTEX_TEXTURE, {1.5, 2.5, 3.5, 4.5, 5.5}},
        {"d3d_model_vertex_texture_colour", MODEL_VERTEX_TEXTURE_COLOUR, {1.5, 2.5, 3.5, 4.5, 5.5, kColour, 0.25}},
        {"d3d_model_vertex_normal", MODEL_VERTEX_NORMAL, {1.5, 2.5, 3.5, 4.5, 5.5, 6.5}},
        {"d3d_model_vertex_normal_colour", MODEL_VERTEX_NORMAL_COLOUR, {1.5, 2.5, 3.5, 4.5, 5.5, 6.5, kColour, 0.25}},
        {"d3d_model_vertex_normal_texture", MODEL_VERTEX_NORMAL_TEXTURE, {1.5, 2.5, 3.5, 4.5, 5.5, 6.5, 7.5, 8.5}},
        {"d3d_model_vertex_normal_texture_colour",
         MODEL_VERTEX_NORMAL_TEXTURE_COLOUR,
         {1.5, 2.5, 3.5, 4.5, 5.5, 6.5, 7.5, 8.5, kColour, 0.25}},
        {"d3d_model_block", MODEL_BLOCK, {1.5, 2.5, 3.5, 4.5, 5.5, 6.5, 7.5, 8.5}},
        {"d3d_model_wall", MODEL_WALL, {1.5, 2.5, 3.5, 4.5, 5.5, 6.5, 7.5, 8.5}},
        {"d3d_model_floor", MODEL_FLOOR, {1.5, 2.5, 3.5, 4.5, 5.5, 6.5, 7.5, 8.5}},
        // Open with 7 steps, and closed with 9.
        {"d3d_model_cylinder", MODEL_CYLINDER, {1.5, 2.5, 3.5, 4.5, 5.5, 6.5, 7.5, 8.5, 0, 7}},
        {"d3d_model_cylinder", MODEL_CYLINDER, {1.5, 2.5, 3.5, 4.5, 5.5, 6.5, 7.5, 8.5, 1, 9}},
        {"d3d_model_cone", MODEL_CONE, {1.5, 2.5, 3.5, 4.5, 5.5, 6.5, 7.5, 8.5, 0, 7}},
        {"d3d_model_cone", MODEL_CONE, {1.5, 2.5, 3.5, 4.5, 5.5, 6.5, 7.5, 8.5, 1, 9}},
        {"d3d_model_ellipsoid", MODEL_ELLIPSOID, {1.5, 2.5, 3.5, 4.5, 5.5, 6.5, 7.5, 8.5, 7}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CallReal("d3d_model_clear", {m_id});
        std::vector<RValue> args = {RealArg(m_id)};
        for (double v : c.args)
            args.push_back(RealArg(v));
        CCallResult r;
        ASSERT_TRUE(Test_InvokeBuiltin(c.name, r.m_value, args.data(), static_cast<int>(args.size())));
        ASSERT_EQ(Model().m_Count, 1);
        EXPECT_EQ(Model_Get(static_cast<int>(m_other))->m_Count, 0) << "only the named model gets the record";
        const SModelRecord& record = *Model().m_pRecords[0];
        EXPECT_EQ(record.kind, c.kind);
        for (size_t n = 1; n <= 10; ++n)
        {
            const double given = n <= c.args.size() ? c.args[n - 1] : 0;
            if (Model_IsIntegerSlot(c.kind, static_cast<int>(n)))
                EXPECT_EQ(record.slot[n - 1].i, static_cast<int32_t>(given)) << "slot " << n;
            else
                EXPECT_EQ(record.slot[n - 1].f, static_cast<float>(given)) << "slot " << n;
        }
    }
}

// A model saved under a name in a folder of the save area loads back from it record for record; one in the game's
// folder loads too; a name found in neither gives 0 and is reported, and the model is left as it was.
TEST_F(D3DModelCalls, SavedModelsLoadBackFromTheSaveAreaOrTheGameFolder)
{
    CTempSaveArea area;
    CallReal("d3d_model_block", {m_id, 1, 2, 3, 4, 5, 6, 1, 1});
    CallReal("d3d_model_ellipsoid", {m_id, 0, 0, 0, 8, 8, 8, 2, 3, 12});
    CCallResult saved;
    CallGraphics(saved, "d3d_model_save", {RealArg(m_id), TextArg("models/ship.d3d")});
    const std::string text = CTempSaveArea::Read(area.InSave("models/ship.d3d"));
    ASSERT_EQ(text.substr(0, 6), "100\n2\n") << text;

    CCallResult loaded;
    CallGraphics(loaded, "d3d_model_load", {RealArg(m_other), TextArg("models/ship.d3d")});
    EXPECT_EQ(loaded.Real(), 1);
    const C3DModel& copy = *Model_Get(static_cast<int>(m_other));
    ASSERT_EQ(copy.m_Count, 2);
    EXPECT_EQ(copy.m_pRecords[0]->kind, MODEL_BLOCK);
    EXPECT_EQ(copy.m_pRecords[1]->kind, MODEL_ELLIPSOID);
    EXPECT_EQ(copy.m_pRecords[1]->slot[8].i, 12);
    EXPECT_EQ(copy.m_pRecords[1]->slot[7].f, 3.0f);

    // The game's own folder: one vertex record.
    CTempSaveArea::Write(area.InGame("shipped.d3d"), "100\n1\n2 1 2 3 0 0 0 0 0 0 0\n");
    CCallResult shipped;
    CallGraphics(shipped, "d3d_model_load", {RealArg(m_other), TextArg("shipped.d3d")});
    EXPECT_EQ(shipped.Real(), 1);
    ASSERT_EQ(Model_Get(static_cast<int>(m_other))->m_Count, 1);
    EXPECT_EQ(Model_Get(static_cast<int>(m_other))->m_pRecords[0]->kind, MODEL_VERTEX);

    CDebugConsoleCapture console;
    CCallResult missing;
    CallGraphics(missing, "d3d_model_load", {RealArg(m_other), TextArg("nowhere.d3d")});
    EXPECT_EQ(missing.Real(), 0);
    EXPECT_TRUE(console.Contains("d3d_model_load - unable to find file nowhere.d3d")) << console.m_Text;
    EXPECT_EQ(Model_Get(static_cast<int>(m_other))->m_Count, 1);
}
