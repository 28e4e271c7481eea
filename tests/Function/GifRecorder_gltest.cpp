// The GIF recorder on a real surface: a three-frame recording saved and read back with giflib (palette, pixels,
// delays, the looping block), and slots freed by saving.
#include "Function/MathMiscFixture.h"
#include "Graphics/DrawFixture.h"
#include "support/GLTestDevice.h"
#include "support/TempSaveArea.h"

#include "Files/Function/Function_GifRecorder.h"
#include "Files/Graphics/Primitives.h"
#include "Files/Graphics/Surface.h"

#include <filesystem>
#include <gif_lib.h>
#include <unistd.h>

namespace
{
// Solid colours are drawn on a surface, handed to the recorder frame by frame, and the saved file
// is decoded with giflib to compare it with what was drawn. The environment opens one graphics
// device before the first test of the program and closes it after the last, so tests in other
// files can draw on it too. The fixture calls the recorder's functions directly and clears away
// surfaces after each test.
class GifEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { ASSERT_TRUE(m_device.Open(kDrawSize)); }
    void TearDown() override { m_device.Close(); }
    CGLTestDevice m_device;
};

// Initialised before main, so the environment is known by the time the tests start. The test
// framework owns the object and deletes it; this pointer must not.
const auto* const s_Environment = ::testing::AddGlobalTestEnvironment(new GifEnvironment);

class GifRecorder : public MathMiscTestOn<DrawGL>
{
protected:
    void TearDown() override
    {
        // The targets are popped before the surfaces are freed, so none is freed while still set
        // as the target, even when a test stopped halfway.
        while (GR_Surface_StackLength() > 0)
            GR_Surface_ResetTarget();
        GR_Surface_FreeAll();
        MathMiscTestOn<DrawGL>::TearDown();
    }

    // Only the number in the result is handed back, so this suits operations that answer with a
    // real. The arguments are released after the call.
    double Run(void (*operation)(RValue&, CInstance*, CInstance*, int, RValue*), std::vector<MathMiscArg> arguments)
    {
        std::vector<RValue> args;
        args.reserve(arguments.size());
        for (MathMiscArg& a : arguments)
            args.push_back(a.value);
        RValue result = MakeKind(KIND_UNDEFINED);
        operation(result, nullptr, nullptr, static_cast<int>(args.size()), args.data());
        for (RValue& a : args)
            RValue_Release(&a);
        return result.val;
    }

    // A failed assertion leaves only this helper; the test that called it goes on.
    void Fill(int surface, uint32_t colour)
    {
        ASSERT_TRUE(GR_Surface_SetTarget(0, surface));
        GR_Draw_Clear(colour);
        ASSERT_TRUE(GR_Surface_ResetTarget());
    }
};
} // namespace

TEST_F(GifRecorder, ThreeFramesReadBack)
{
    const int surface = GR_Surface_Create(8, 4, -1);
    ASSERT_GE(surface, 0);
    const double slot = Run(GifRecorder_Create, {8, 4});
    ASSERT_GE(slot, 0);
    const uint32_t colours[3] = {0xFF000000u, 0xFFFFFFFFu, 0xFF0000FFu}; // black, white, red (0xAABBGGRR)
    const int delays[3] = {5, 10, 20};
    for (int i = 0; i < 3; ++i)
    {
        // The same surface is repainted for each frame, so the recorder has to take the pixels
        // during AddFrame; reading them at saving would give three red frames.
        Fill(surface, colours[i]);
        EXPECT_EQ(Run(GifRecorder_AddFrame, {slot, surface, delays[i]}), 0);
    }
    EXPECT_EQ(Run(GifRecorder_AddFrame, {slot, 999, 5}), -1) << "a surface that does not exist";

    // The file goes into the save area.
    CTempSaveArea area;
    const std::string path = area.InSave("tk_gif.gif");
    EXPECT_EQ(Run(GifRecorder_Save, {slot, path.c_str()}), 0);
    EXPECT_EQ(Run(GifRecorder_AddFrame, {slot, surface, 5}), -1) << "the slot was freed by saving";
    EXPECT_EQ(Run(GifRecorder_Save, {slot, path.c_str()}), -1);

    int error = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
    ASSERT_NE(gif, nullptr);
    ASSERT_EQ(DGifSlurp(gif), GIF_OK);
    EXPECT_EQ(gif->SWidth, 8);
    EXPECT_EQ(gif->SHeight, 4);
    ASSERT_NE(gif->SColorMap, nullptr);
    ASSERT_EQ(gif->SColorMap->ColorCount, 256);
    // Both ends fit a palette of eight red and green levels 32 apart and four blue levels 64
    // apart: 15 + 7 * 32 = 239 and 31 + 3 * 64 = 223.
    const GifColorType first = gif->SColorMap->Colors[0], last = gif->SColorMap->Colors[255];
    EXPECT_EQ(first.Red, 15);
    EXPECT_EQ(first.Green, 15);
    EXPECT_EQ(first.Blue, 31);
    EXPECT_EQ(last.Red, 239);
    EXPECT_EQ(last.Green, 239);
    EXPECT_EQ(last.Blue, 223);
    ASSERT_EQ(gif->ImageCount, 3);
    // Black is the first entry and white the last. Full red without green or blue is 7 * 32 = 224,
    // as red has the largest step in the index.
    const int indices[3] = {0, 255, 7 * 32};
    for (int i = 0; i < 3; ++i)
    {
        const SavedImage& image = gif->SavedImages[i];
        EXPECT_EQ(image.RasterBits[0], indices[i]) << i;
        // The frame is 8 by 4, so 31 is its last pixel; together with pixel 0 this shows the fill
        // reached both corners.
        EXPECT_EQ(image.RasterBits[31], indices[i]) << i;
        GraphicsControlBlock control{};
        ASSERT_EQ(DGifSavedExtensionToGCB(gif, i, &control), GIF_OK);
        EXPECT_EQ(control.DelayTime, delays[i]);
        EXPECT_EQ(control.TransparentColor, NO_TRANSPARENT_COLOR);
        bool loop = false;
        // Looks at neighbouring pairs, since the loop request spans two blocks: the NETSCAPE2.0
        // name and then the bytes 1, 0, 0, where a repeat count of zero means forever. Stopping
        // one short keeps the second block in range.
        for (int e = 0; e + 1 < image.ExtensionBlockCount; ++e)
        {
            const ExtensionBlock& block = image.ExtensionBlocks[e];
            const ExtensionBlock& next = image.ExtensionBlocks[e + 1];
            // The length is tested before the bytes are read as text, because they have no
            // terminating zero.
            if (block.Function == APPLICATION_EXT_FUNC_CODE && block.ByteCount == 11 &&
                std::string(reinterpret_cast<char*>(block.Bytes), 11) == "NETSCAPE2.0" && next.ByteCount == 3 &&
                next.Bytes[0] == 1 && next.Bytes[1] == 0 && next.Bytes[2] == 0)
                loop = true;
        }
        EXPECT_TRUE(loop) << i;
    }
    DGifCloseFile(gif, &error);
    std::filesystem::remove(path);
}

// A recording takes the first free slot, the table growing when none is free; a size below 1 is refused.
TEST_F(GifRecorder, RecordingsTakeTheFirstFreeSlot)
{
    EXPECT_EQ(Run(GifRecorder_Create, {0, 4}), -1);
    EXPECT_EQ(Run(GifRecorder_Create, {4, 0}), -1);
    std::vector<double> slots;
    for (int i = 0; i < 3; ++i)
        slots.push_back(Run(GifRecorder_Create, {4, 4}));
    EXPECT_NE(slots[0], slots[1]);
    EXPECT_NE(slots[1], slots[2]);
    EXPECT_NE(slots[0], slots[2]);
    CTempSaveArea area;
    const std::string path = area.InSave("tk_gif_slots.gif");
    // Freeing the middle slot leaves a gap below a used one, so the next recording must return to
    // it instead of going to the end. It also shows that a recording without frames can be saved.
    EXPECT_EQ(Run(GifRecorder_Save, {slots[1], path.c_str()}), 0);
    EXPECT_EQ(Run(GifRecorder_Create, {4, 4}), slots[1]);
    // Saving is what frees a slot, so this leaves none of the three in use; slots[1] is valid
    // again through the recording made just above.
    for (double slot : slots)
        EXPECT_EQ(Run(GifRecorder_Save, {slot, path.c_str()}), 0);
    std::filesystem::remove(path);
}
