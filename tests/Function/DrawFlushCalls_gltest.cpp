// draw_flush and draw_texture_flush send what the vertex batch holds to the device at once, so a game can make sure
// its drawing so far is done before it reads or changes what the device holds.
#include "Graphics/DrawFixture.h"

#include "Files/Code/Builtins.h"
#include "Files/Function/Function_GPU.h"
#include "Files/Graphics/Primitives.h"
#include "support/BuiltinCall.h"

namespace
{
class DrawFlushCalls : public DrawGL
{
protected:
    void SetUp() override
    {
        DrawGL::SetUp();
        int id = -1;
        if (!Builtin_FindByName("draw_flush", &id)) GPU_RegisterCommonBuiltins();
    }
};
} // namespace

TEST_F(DrawFlushCalls, EachFlushDrawsWhatTheBatchHolds)
{
    for (const char* name : {"draw_flush", "draw_texture_flush"})
    {
        GR_Batch_Flush();
        GR_Draw_Rectangle(false, 10, 10, 20, 20);
        ASSERT_GT(g_VertexBatch.count, 0) << name;
        const uint32_t flushes = GR_Batch_FlushCount();
        EXPECT_EQ(Test_CallBuiltin(name), 0) << name;
        EXPECT_EQ(GR_Batch_FlushCount(), flushes + 1) << name;
        EXPECT_EQ(g_VertexBatch.count, 0) << name;
        EXPECT_EQ(WindowPixel(15, 15), 0xFFFFFFFFu) << name;
        GR_D3D_Clear(0xFF000000, 0, GR_CLEAR_COLOUR, 1.0f);
    }
}
