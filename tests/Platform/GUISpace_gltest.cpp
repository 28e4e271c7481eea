// The GUI space on a real device: mouse positions mapped into GUI coordinates and a shown virtual key drawn.
#include "Files/Code/Builtins.h"
#include "Files/Function/Function_GUI.h"
#include "Files/Base/ValueArray.h"
#include "Files/Graphics/AppSurface.h"
#include "Files/Graphics/GPUState.h"
#include "Files/Graphics/GUITransform.h"
#include "Files/Graphics/Matrix.h"
#include "Files/Graphics/Views.h"
#include "Files/Graphics_API/CommonOpenGL/Device.h"
#include "Files/Graphics_API/CommonOpenGL/Transforms.h"
#include "Files/Graphics_API/CommonOpenGL/VertexBatch.h"
#include "Files/IO/InputState.h"
#include "Files/IO/VirtualKeys.h"
#include "Files/IO/WindowRecord.h"
#include "Files/Base/RValue.h"
#include "Files/Base/ValueString.h"
#include "Files/Support/Support_DS.h"
#include "Mac_Runner/PlatformLayer.h"
#include "support/BuiltinCall.h"
#include "support/GLTestDevice.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
// Checks the mapping from window pixels to GUI coordinates, the drawing of virtual keys and the
// application surface switches against a real OpenGL device. One environment opens that device
// before the first test and closes it after the last, so the tests share its context along with
// the global view, mouse and GUI settings. A mapping test chooses the GUI mode through a built-in,
// calls Place to set the window and mouse and rebuild the transform, then reads the result through
// Gui. The drawing test works inside a frame and judges the outcome by single pixels read back
// from it.
constexpr int kSize = 64;

// googletest runs SetUp once before the first test; a fatal failure there, such as no device,
// keeps the tests from running.
class PlatformGLEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { ASSERT_TRUE(m_device.Open(kSize)); }
    void TearDown() override { m_device.Close(); }
    CGLTestDevice m_device;
};
// googletest takes ownership of the environment and deletes it, so nothing here does. Registering
// it from a static initialiser puts it in place before the tests start.
const auto* const s_Environment = ::testing::AddGlobalTestEnvironment(new PlatformGLEnvironment);

class GUISpace : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The GUI settings are globals, so each test starts and ends with a reset rather than
        // trusting the test before it.
        GUI_ResetSettings();
        InitGUIFunctions();
    }
    void TearDown() override
    {
        GUI_ResetSettings();
        Builtin_Free();
        // Back to the device's 64 by 64, because Place may have left a much larger window behind.
        GR_View_SetWindowMetrics(kSize, kSize, kSize, kSize);
        g_IOMouseX[0] = g_IOMouseY[0] = 0;
    }

    // A window of the given size with the mouse at (x, y), then the GUI phase's rebuild of the matrices.
    static void Place(int width, int height, int x, int y)
    {
        GR_View_SetWindowMetrics(width, height, width, height);
        g_IOMouseX[0] = x;
        g_IOMouseY[0] = y;
        // A test must choose its GUI size before calling Place, so that this rebuild takes it into
        // account.
        GUI_ApplyTransform();
    }

    // Reads device 0 through the script built-ins, so that their own rounding is part of what is
    // checked.
    static std::pair<double, double> Gui()
    {
        return {Test_CallBuiltin("device_mouse_x_to_gui", {0}), Test_CallBuiltin("device_mouse_y_to_gui", {0})};
    }
};

TEST_F(GUISpace, MouseMapsIntoTheGUISize)
{
    Place(1024, 768, 100, 50);
    // With no GUI size set, GUI units equal window pixels and the position comes back unchanged.
    EXPECT_EQ(Gui(), std::make_pair(100.0, 50.0));
    Test_CallBuiltin("display_set_gui_size", {512, 384});
    Place(1024, 768, 100, 50);
    // 1024 / 512 and 768 / 384 are both 2, so (100, 50) becomes (50, 25).
    EXPECT_EQ(Gui(), std::make_pair(50.0, 25.0));
    EXPECT_EQ(Test_CallBuiltin("display_get_gui_width"), 512);
    EXPECT_EQ(Test_CallBuiltin("display_get_gui_height"), 384);
}

TEST_F(GUISpace, MaximiseUsesScaleAndOffset)
{
    Test_CallBuiltin("display_set_gui_maximise", {2, 2, 10, 20});
    Place(1024, 768, 110, 60);
    // The offset comes off before the scale: (110 - 10) / 2 = 50 and (60 - 20) / 2 = 20.
    EXPECT_EQ(Gui(), std::make_pair(50.0, 20.0));
    Window_SetPixelSize(1024, 768);
    // The width is the window's own 1024 here, not divided by the scale of 2.
    EXPECT_EQ(Test_CallBuiltin("display_get_gui_width"), 1024);
    // TearDown restores the view metrics but not this pixel size, so it is put back here.
    Window_SetPixelSize(kSize, kSize);
}

TEST_F(GUISpace, OddWidthIsFlooredAndDevice10HasNoGUIPosition)
{
    Test_CallBuiltin("display_set_gui_maximise", {});
    Place(1025, 768, 100, 0);
    float gx, gy;
    DeviceToGUI(100, 0, &gx, &gy);
    // An odd width shifts the mapping by half a pixel: 100 becomes 99.5, which the built-in below
    // answers as 99.
    EXPECT_FLOAT_EQ(gx, 99.5f);
    EXPECT_EQ(Test_CallBuiltin("device_mouse_x_to_gui", {0}), 99);
    // -999 is what the call helper answers when the built-in sets no result.
    EXPECT_EQ(Test_CallBuiltin("device_mouse_x_to_gui", {10}), -999);
}

TEST_F(GUISpace, AZeroGUISizeMapsThatAxisToZero)
{
    Test_CallBuiltin("display_set_gui_size", {0, 384});
    Place(1024, 768, 100, 50);
    // The zero width yields 0 for x, while y still maps by its own ratio: 50 / (768 / 384) = 25.
    EXPECT_EQ(Gui(), std::make_pair(0.0, 25.0));
}

// Reads one pixel with y counted from the top, packed with red in the lowest byte and alpha in the
// highest, so opaque black is 0xFF000000.
uint32_t Pixel(int x, int y)
{
    // Queued vertices have not reached the frame buffer yet; without the flush the read would miss
    // them.
    GR_Batch_Flush();
    uint8_t px[4];
    // OpenGL counts rows from the bottom, so y = 20 reads row 64 - 1 - 20 = 43.
    glReadPixels(x, kSize - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
    return px[0] | (px[1] << 8) | (px[2] << 16) | (uint32_t(px[3]) << 24);
}

TEST_F(GUISpace, AShownVirtualKeyIsDrawnInWindowPixels)
{
    GR_D3D_InitStates();
    GR_D3D_ReapplyStates();
    GR_View_SetWindowMetrics(kSize, kSize, kSize, kSize);
    Window_SetPixelSize(kSize, kSize);
    ASSERT_TRUE(Start_Frame());
    GR_D3D_Clear(0xFF000000, 0, GR_CLEAR_COLOUR | GR_CLEAR_DEPTH, 1.0f);
    VirtualKeys_Init();
    // The slot keeps its own id when it is filled below. The key spans x 16 to 32 and y 16 to 40,
    // that is 16 wide and 24 high.
    SVirtualKey* key = IO_VirtualKeyFindFree();
    ASSERT_NE(key, nullptr);
    *key = {VIRTUAL_KEY_IN_USE, key->id, 16, 16, 32, 40, 16, 24, 0, 0, 32, 0};
    IO_DrawVirtualKeys();
    EXPECT_EQ(Pixel(20, 20), 0xFF000000u); // in use but not shown
    key->flags |= VIRTUAL_KEY_SHOWN;
    // Half GUI size: the key covers twice its size in window pixels.
    GUI_SetSize(kSize / 2, kSize / 2);
    IO_DrawVirtualKeys();
    // The scale is 64 / 32 = 2, so the key covers x 32 to 64 and y 32 to 80, cut off by the window
    // at 64. The first two probes lie inside; (20, 20) is where an unscaled key would be, and (40,
    // 30) is just above the top edge.
    EXPECT_EQ(Pixel(40, 40), 0xFFFFFFFFu);
    EXPECT_EQ(Pixel(62, 78 - 16), 0xFFFFFFFFu);
    EXPECT_EQ(Pixel(20, 20), 0xFF000000u);
    EXPECT_EQ(Pixel(40, 30), 0xFF000000u);
    // No GUI size of its own: the key is in window pixels. A GUI side of zero has nowhere to put it (were that side
    // taken as the window's, the key would cover the probe).
    const struct
    {
        int width, height;
        int probeX, probeY;
        bool drawn;
    } sizes[] = {{-1, -1, 20, 20, true}, {kSize / 2, 0, 48, 28, false}, {0, kSize / 2, 24, 56, false}};
    for (const auto& s : sizes)
    {
        // Each size starts from a black frame, or the key drawn for the one before could still be
        // under a probe.
        GR_D3D_Clear(0xFF000000, 0, GR_CLEAR_COLOUR | GR_CLEAR_DEPTH, 1.0f);
        GUI_SetSize(s.width, s.height);
        IO_DrawVirtualKeys();
        EXPECT_EQ(Pixel(s.probeX, s.probeY), s.drawn ? 0xFFFFFFFFu : 0xFF000000u) << s.width << "x" << s.height;
        // This point lies inside the key at half GUI size in both directions, so a scale left over
        // from an earlier setting would show here.
        EXPECT_EQ(Pixel(40, 44), 0xFF000000u) << s.width << "x" << s.height;
    }
    GUI_SetSize(-1, -1);
    End_Frame(false);
    VirtualKeys_Free();
}

// Uses no fixture of its own, but needs the context that the global environment holds open.
TEST(PlatformGL, InfoMapNamesTheOpenGLImplementation)
{
    const int map = Platform_GetGLInfo();
    for (const char* key : {"gl_vendor_string", "gl_renderer_string", "gl_version_string"})
    {
        const RValue* value = DS_MapFind(map, key);
        ASSERT_NE(value, nullptr) << key;
        // The kind is compared under its mask before pString is read, since that member is only
        // meaningful for a string.
        ASSERT_EQ(value->kind & KIND_MASK, uint32_t(KIND_STRING)) << key;
        EXPECT_GT(std::strlen(value->pString->m_pText), 0u) << key;
    }
    EXPECT_NE(std::string(DS_MapFind(map, "gl_version_string")->pString->m_pText).find('.'), std::string::npos);
    // The map was made for the caller, who has to destroy it.
    DS_MapDestroy(map);
}

} // namespace

// The application surface switches by name: on above one half, off at or below it, each read back; the automatic
// draw switch the same way; the position is the four corners the views place it at.
TEST_F(GUISpace, ApplicationSurfaceSwitchesAndPosition)
{
    // Both switches outlive the test, so their values are kept and put back after the loop.
    const bool enabled = GR_AppSurface_IsEnabled(), autoDraw = GR_AppSurface_GetAutoDraw();
    for (const auto& [value, on] : {std::pair{1.0, true}, {0.0, false}, {0.6, true}, {0.5, false}})
    {
        Test_CallBuiltin("application_surface_enable", {value});
        EXPECT_EQ(GR_AppSurface_IsEnabled(), on) << value;
        EXPECT_EQ(Test_CallBuiltin("application_surface_is_enabled"), on ? 1 : 0) << value;
        Test_CallBuiltin("application_surface_draw_enable", {value});
        EXPECT_EQ(GR_AppSurface_GetAutoDraw(), on) << value;
    }
    GR_AppSurface_SetEnabled(enabled);
    GR_AppSurface_SetAutoDraw(autoDraw);

    int x1, y1, x2, y2;
    GR_AppSurface_GetPosition(&x1, &y1, &x2, &y2);
    RValue position = Test_CallBuiltinValue("application_get_position", {});
    // The kind and length are asserted first, because the lines below read the array's cells
    // directly.
    ASSERT_EQ(position.Kind(), KIND_ARRAY);
    ASSERT_EQ(position.pArray->m_pRows[0].m_Length, 4);
    const RValue* cells = position.pArray->m_pRows[0].m_pCells;
    EXPECT_EQ(cells[0].val, x1);
    EXPECT_EQ(cells[1].val, y1);
    EXPECT_EQ(cells[2].val, x2);
    EXPECT_EQ(cells[3].val, y2);
    EXPECT_LT(x1, x2);
    EXPECT_LT(y1, y2);
    // The returned value holds a reference to the array, and this gives it up.
    RValue_Release(&position);
}
