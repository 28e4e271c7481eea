// The device queries, the pad family tests, the input-mode manager (set-up, presence, switching, navigation flags)
// and the pad remapping, run by the game's own units in a booted menu room with virtual controllers.
#include "Game/GroundFixture.h"
#include "game/ResourceIds.h"

#include "Files/Base/ArrayOps.h"
#include "Files/IO/GamePad.h"
#include "Files/IO/InputState.h"
#include "tests/support/BuiltinCall.h"
#include "tests/support/VirtualGamepad.h"

#include <memory>
#include "support/BuiltinSpy.h"
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

using namespace ground;

namespace
{
constexpr int kKeyDown = 40, kKeyTab = 9, kKeyShift = 16, kKeyEnter = 13, kKeySpace = 32, kKeyZ = 90, kKeyX = 88;
constexpr int kKeyNumpad6 = 102;

double Element(const CUnitValue& array, int i)
{
    CUnitValue copy = array;
    CUnitValue value;
    Array_GetValue(&value, &copy, i);
    return Unit_Real(value);
}

// Virtual controllers take the lowest free slots in the order they are plugged in; the next poll sees them.
std::vector<std::unique_ptr<CVirtualGamepad>> PlugPads(int n)
{
    std::vector<std::unique_ptr<CVirtualGamepad>> pads;
    for (int i = 0; i < n; ++i)
        pads.push_back(std::make_unique<CVirtualGamepad>());
    return pads;
}
} // namespace

TEST_F(CGroundTest, DeviceAnswersByPlatform)
{
    Boot();
    using Fn = RValue& (*)(CInstance*, CInstance*, RValue&, int, RValue**);
    struct SRow
    {
        const char* name;
        Fn script;
        double mac, windows, linux, ios, winphone, uwp;
    };
    const SRow rows[] = {
        {"touch", &ovl_Script_device_touch, 0, 0, 0, 1, 1, 0},
        {"keyboard", &ovl_Script_device_keyboard, 1, 1, 1, 1, 0, 1},
        {"mouse", &ovl_Script_device_mouse, 1, 1, 1, 0, 0, 1},
        {"rumble", &ovl_Script_device_gp_rumble, 0, 1, 0, 0, 0, 1},
        {"SAF", &ovl_Script_device_has_SAF, 0, 0, 0, 0, 0, 0},
        {"quit", &ovl_Script_device_can_quit_game, 1, 1, 1, 0, 1, 0},
    };
    const double codes[] = {1, 0, 6, 3, 7, 18};
    for (const SRow& row : rows)
        for (int c = 0; c < 6; ++c)
        {
            PlatformTest_SetOsType(codes[c]);
            const double expected[] = {row.mac, row.windows, row.linux, row.ios, row.winphone, row.uwp};
            EXPECT_DOUBLE_EQ(Unit_Real(Script(row.script)), expected[c]) << row.name << " on os " << codes[c];
        }
    PlatformTest_ClearOsType();
    // This platform: windowed on any version after 10.6.8, and scr_os matches only code 1 given as a number.
    EXPECT_DOUBLE_EQ(Unit_Real(Script(&ovl_Script_device_windowed)), 1);
    EXPECT_DOUBLE_EQ(Unit_Real(Script(&ovl_Script_scr_os, 1)), 1);
    EXPECT_DOUBLE_EQ(Unit_Real(Script(&ovl_Script_scr_os, 4)), 0);
    EXPECT_DOUBLE_EQ(Unit_Real(Script(&ovl_Script_scr_os, "1")), 0);

    // Android asks its extension: the answers queued here stand for a keyboard gone and a mouse and SAF present.
    PlatformTest_SetOsType(4);
    PlatformTest_QueueExtensionAnswer(CUnitValue(0.0));
    EXPECT_DOUBLE_EQ(Unit_Real(Script(&ovl_Script_device_keyboard)), 0);
    PlatformTest_QueueExtensionAnswer(CUnitValue(1.0));
    EXPECT_DOUBLE_EQ(Unit_Real(Script(&ovl_Script_device_mouse)), 1);
    PlatformTest_QueueExtensionAnswer(CUnitValue(1.0));
    EXPECT_DOUBLE_EQ(Unit_Real(Script(&ovl_Script_device_has_SAF)), 1);
    EXPECT_DOUBLE_EQ(Unit_Real(Script(&ovl_Script_device_touch)), 0); // nothing queued: the extension answers 0
}

TEST_F(CGroundTest, LastGamepadSlotScansConnectedPads)
{
    Boot();
    EXPECT_DOUBLE_EQ(Unit_Real(Script(&ovl_Script_device_gamepad_last)), -1);
    auto pads = PlugPads(4);
    m_driver.RunFrames(1);
    pads[1]->Unplug();
    pads[2]->Unplug();
    m_driver.RunFrames(1);
    EXPECT_DOUBLE_EQ(Unit_Real(Script(&ovl_Script_device_gamepad_last)), 3);
    EXPECT_DOUBLE_EQ(Unit_Real(Script(&ovl_Script_device_gamepad)), 1);
    // Where pads are not supported, or none are counted, there is no last slot.
    for (const char* standIn : {"gamepad_is_supported", "gamepad_get_device_count"})
    {
        CBuiltinSpy none({standIn}, CBuiltinSpy::EMode::StandIn);
        EXPECT_DOUBLE_EQ(Unit_Real(Script(&ovl_Script_device_gamepad_last)), -1) << standIn;
    }
    // Windows raises the answer to at least 4.
    PlatformTest_SetOsType(0);
    EXPECT_DOUBLE_EQ(Unit_Real(Script(&ovl_Script_device_gamepad_last)), 4);
}

TEST_F(CGroundTest, PadFamiliesAndGlyphs)
{
    Boot();
    struct SCase
    {
        const char* description;
        int buttons, axes;
        double sprite;
    };
    const SCase cases[] = {{"Wireless Controller", 14, 64, Spr::spr_gp_shapes},
                           {"Wireless Controller", 16, 62, Spr::spr_gp_shapes},
                           {"Wireless Controller", 14, 62, Spr::spr_gp_neutral},
                           {"Sony DualShock 4", 0, 0, Spr::spr_gp_shapes},
                           {"PS3 Controller", 0, 0, Spr::spr_gp_shapes},
                           {"xPS3x", 0, 0, Spr::spr_gp_neutral},
                           {"sony WIRELESS controller", 0, 0, Spr::spr_gp_shapes},
                           {"Sony pad", 0, 0, Spr::spr_gp_neutral},
                           {"Old Xbox pad", 0, 0, Spr::spr_gp_letters},
                           {"NVIDIA Controller v01.04", 0, 0, Spr::spr_gp_letters},
                           {"X360 pad", 0, 0, Spr::spr_gp_letters},
                           {"PS4 Xbox", 0, 0, Spr::spr_gp_shapes}};
    CVirtualGamepad plugged;
    m_driver.RunFrames(1);
    OVGamePad* pad = GamePad_Get(0);
    ASSERT_NE(pad, nullptr);
    ASSERT_TRUE(pad->m_connected);
    // The description and counts as another pad would report them; the scripts read them between polls.
    for (const SCase& c : cases)
    {
        pad->SetDeviceId(c.description);
        pad->UpdateCounts(c.buttons, c.axes);
        pad->m_buttonThreshold = 0.5f;
        EXPECT_DOUBLE_EQ(Unit_Real(Script(&ovl_Script_scr_get_gp_sprite, 0)), c.sprite) << c.description;
        EXPECT_FLOAT_EQ(pad->m_buttonThreshold, c.sprite == Spr::spr_gp_shapes ? 0.13f : 0.5f) << c.description;
    }
    EXPECT_DOUBLE_EQ(Unit_Real(Script(&ovl_Script_scr_get_gp_sprite, -1)), Spr::spr_gp_neutral);
}

TEST_F(CGroundTest, FirstStartWithoutTouchscreenIsMouseMode)
{
    Boot();
    EXPECT_DOUBLE_EQ(Real("input_mode"), 3);
    EXPECT_DOUBLE_EQ(Real("gp_cur"), -1);
    EXPECT_DOUBLE_EQ(Real("spr_gp_buttons_current"), 21);
    EXPECT_DOUBLE_EQ(Real("keyboard_is_connected"), 1);
    EXPECT_DOUBLE_EQ(Real("mouse_is_connected"), 1);
    EXPECT_DOUBLE_EQ(Real("touchscreen_is_connected"), 0);
    EXPECT_DOUBLE_EQ(Real("prev_room"), 0);
}

TEST_F(CGroundTest, KeyMouseAndPadSwitchTheMode)
{
    Boot();
    m_driver.KeyDown(kKeyX);
    m_driver.RunFrames(1);
    EXPECT_DOUBLE_EQ(Real("input_mode"), 0);
    EXPECT_DOUBLE_EQ(Real("spr_gp_buttons_current"), 25);
    EXPECT_NE(IniText("Kestrova_Save_Temp").find("InputMode=\"0\""), std::string::npos);
    // Held on: the mode stays and the file is not written again.
    std::filesystem::remove(SavePath("Kestrova_Save_Temp"));
    m_driver.RunFrames(2);
    EXPECT_FALSE(std::filesystem::exists(SavePath("Kestrova_Save_Temp")));
    m_driver.KeyUp(kKeyX);

    for (CUnitWith w(m_manager, nullptr, Obj::obj_menu_item); w.Next();)
        Unit_Slot(w.Self(), Slot::selected) = CUnitValue(1.0);
    m_driver.MouseClick(10, 10);
    m_driver.RunFrames(1);
    EXPECT_DOUBLE_EQ(Real("input_mode"), 3);
    for (CUnitWith w(m_manager, nullptr, Obj::obj_menu_item); w.Next();)
        EXPECT_DOUBLE_EQ(Unit_Real(Unit_Slot(w.Self(), Slot::selected)), 0);

    CVirtualGamepad pad;
    m_driver.RunFrames(1); // discovered
    GamePad_Get(0)->SetDeviceId("Old Xbox pad");
    pad.SetButton(MC_VBUTTON_A, true);
    m_driver.RunFrames(1);
    EXPECT_DOUBLE_EQ(Real("input_mode"), 1);
    EXPECT_DOUBLE_EQ(Real("gp_cur"), 0);
    EXPECT_DOUBLE_EQ(Real("spr_gp_buttons_current"), 23);
    const std::string saved = IniText("Kestrova_Save_Temp");
    EXPECT_NE(saved.find("Gamepad=\"0\""), std::string::npos) << saved;
    EXPECT_NE(saved.find("Gamepad_Type=\"23\""), std::string::npos) << saved;
    EXPECT_NE(saved.find("InputMode=\"1\""), std::string::npos) << saved;

    // Unplugged: the End Step of the same frame drops it.
    pad.Unplug();
    m_driver.RunFrames(1);
    EXPECT_DOUBLE_EQ(Real("gp_cur"), -1);
}

TEST_F(CGroundTest, SavedPadSlotAtSetUp)
{
    Boot();
    struct SCase
    {
        double saved;
        int pads;
        double gpCur;
    };
    const SCase cases[] = {{3, 2, -1}, {300, 2, -1}, {-5, 2, -1}, {1.5, 3, 2}, {2.5, 3, 2}, {1, 2, 1}};
    for (const SCase& c : cases)
    {
        auto pads = PlugPads(c.pads);
        m_driver.RunFrames(1);
        Script(&ovl_Script_open_savefile, "Kestrova_Save_Temp");
        Script(&ovl_Script_ini_write_real2, "options", "Gamepad", c.saved);
        Script(&ovl_Script_close_savefile, 1);
        ovl_Object_obj_input_mode_Create_0(m_manager, nullptr);
        EXPECT_DOUBLE_EQ(Real("gp_cur"), c.gpCur) << c.saved;
        pads.clear();
        m_driver.RunFrames(1);
    }
    // A saved touchscreen mode without a touchscreen becomes keyboard mode.
    Script(&ovl_Script_open_savefile, "Kestrova_Save_Temp");
    Script(&ovl_Script_ini_write_real2, "options", "InputMode", 2);
    Script(&ovl_Script_close_savefile, 1);
    ovl_Object_obj_input_mode_Create_0(m_manager, nullptr);
    EXPECT_DOUBLE_EQ(Real("input_mode"), 0);
}

// With a touchscreen the manager starts in the stored mode, touch (2) when none is stored, and turns a stored pad
// mode into touch where pads are not supported; there no pad is current, whatever is stored, and the button glyphs
// are the neutral ones.
TEST_F(CGroundTest, WithATouchscreenTheSetUpModeDefaultsToTouch)
{
    Boot();
    PlatformTest_SetOsType(3);
    struct SCase
    {
        double stored; // NAN: none stored
        bool pads;
        double mode;
    };
    const SCase cases[] = {{NAN, true, 2}, {0, true, 0}, {1, true, 1}, {3, true, 3}, {1, false, 2}, {0, false, 0}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "stored " << c.stored << (c.pads ? " with pads" : " without pads"));
        Script(&ovl_Script_open_savefile, "Kestrova_Save_Temp");
        RValue gone = Test_CallBuiltinValue("ini_key_delete", {std::string("options"), std::string("InputMode")});
        RValue_Release(&gone);
        if (!std::isnan(c.stored)) Script(&ovl_Script_ini_write_real2, "options", "InputMode", c.stored);
        Script(&ovl_Script_ini_write_real2, "options", "Gamepad", 0);
        Script(&ovl_Script_close_savefile, 1);
        std::vector<std::string> standIns;
        if (!c.pads) standIns.push_back("gamepad_is_supported");
        CBuiltinSpy noPads(standIns, CBuiltinSpy::EMode::StandIn);
        m_driver.SetGlobal("spr_gp_buttons_current", CUnitValue(-1.0)); // as a pad of another sheet left it
        ovl_Object_obj_input_mode_Create_0(m_manager, nullptr);
        EXPECT_DOUBLE_EQ(Real("touchscreen_is_connected"), 1);
        EXPECT_DOUBLE_EQ(Real("input_mode"), c.mode);
        if (!c.pads)
        {
            EXPECT_DOUBLE_EQ(Real("gp_cur"), -1);
            // The menus' button glyphs come from the neutral sheet.
            EXPECT_DOUBLE_EQ(Real("spr_gp_buttons_current"), Spr::spr_gp_neutral);
        }
    }
}

// A press on the second pointer counts as a touch; on the first it is the mouse, unless Android's extension says
// what it was. A press turns the mode to touch (2) where a touchscreen is and it was no mouse (2), to the mouse's
// (3) otherwise, and lets go of the highlight. A touch outside the keyboard's mode picks the touch controls, a mouse
// on Android drops them.
TEST_F(CGroundTest, PointerPressesPickTouchOrMouse)
{
    Boot();
    struct SCase
    {
        double os, touchscreen;
        int device;
        std::vector<double> answers;  // the extension's, queued
        double used, mode, touchCons; // touchCons -1: left as it was
    };
    const SCase cases[] = {
        {1, 1, 1, {}, 1, 2, 1},  {1, 1, 0, {}, 0, 2, -1}, {1, 0, 0, {}, 0, 3, -1},
        {4, 1, 0, {2}, 2, 3, 0}, {4, 1, 0, {1}, 1, 2, 1}, {4, 0, 0, {0}, 0, 3, -1},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "os " << c.os << " touchscreen " << c.touchscreen << " device " << c.device);
        PlatformTest_SetOsType(c.os);
        PlatformTest_ClearExtensionAnswers();
        SetGlobal("touchscreen_is_connected", CUnitValue(c.touchscreen));
        SetGlobal("input_mode", CUnitValue(0.0));
        SetGlobal("touch_cons", CUnitValue(-1.0));
        for (CUnitWith w(m_manager, nullptr, Obj::obj_menu_item); w.Next();)
            Unit_Slot(w.Self(), Slot::selected) = CUnitValue(1.0);
        g_IOFrame.buttonsDown[c.device][0] = 1;
        for (const double a : c.answers)
            PlatformTest_QueueExtensionAnswer(CUnitValue(a));
        ovl_Object_obj_input_mode_Step_0(m_manager, nullptr);
        g_IOFrame.buttonsDown[c.device][0] = 0;
        EXPECT_DOUBLE_EQ(Unit_Real(Unit_Slot(m_manager, Slot::touch_or_mouse_was_used)), c.used);
        EXPECT_DOUBLE_EQ(Real("input_mode"), c.mode);
        EXPECT_DOUBLE_EQ(Real("touch_cons"), c.touchCons);
        for (CUnitWith w(m_manager, nullptr, Obj::obj_menu_item); w.Next();)
            EXPECT_DOUBLE_EQ(Unit_Real(Unit_Slot(w.Self(), Slot::selected)), 0);
    }
}

TEST_F(CGroundTest, KeyboardMenuFlagsLastOneStep)
{
    Boot();
    SetGlobal("input_mode", CUnitValue(0.0));
    struct SCase
    {
        std::vector<int> held;
        int tapped;
        const char* flag;
    };
    const SCase cases[] = {{{}, kKeyDown, "select_down"},     {{kKeyShift}, kKeyTab, "select_up"},
                           {{}, kKeyTab, "select_down"},      {{}, kKeyEnter, "button_pressed"},
                           {{}, kKeySpace, "button_pressed"}, {{}, kKeyZ, "button_pressed"},
                           {{}, kKeyNumpad6, "select_right"}};
    for (const SCase& c : cases)
    {
        for (int key : c.held)
            m_driver.KeyDown(key);
        m_driver.RunFrames(1);
        m_driver.KeyTap(c.tapped); // runs the frame in which the key reads as pressed
        EXPECT_DOUBLE_EQ(Real(c.flag), 1) << c.tapped;
        for (const char* other : {"select_up", "select_down", "select_left", "select_right", "button_pressed"})
        {
            if (std::string(other) == c.flag) continue;
            EXPECT_DOUBLE_EQ(Real(other), 0) << c.tapped << " " << other;
        }
        for (int key : c.held)
            m_driver.KeyUp(key);
        m_driver.RunFrames(1);
        EXPECT_DOUBLE_EQ(Real(c.flag), 0) << c.tapped;
    }
    // Numpad 6 does not switch from mouse mode.
    SetGlobal("input_mode", CUnitValue(3.0));
    m_driver.KeyTap(kKeyNumpad6);
    m_driver.RunFrames(1);
    EXPECT_DOUBLE_EQ(Real("input_mode"), 3);
}

TEST_F(CGroundTest, StickMovesTheHighlightOncePerPush)
{
    Boot();
    CVirtualGamepad pad;
    m_driver.RunFrames(1);
    SetGlobal("input_mode", CUnitValue(1.0));
    SetGlobal("gp_cur", CUnitValue(0.0));
    m_driver.RunFrames(1); // the gates open in a step with nothing held
    pad.SetStick(MC_VAXIS_LEFTY, 0.5);
    m_driver.RunFrames(1);
    EXPECT_DOUBLE_EQ(Real("select_down"), 1);
    m_driver.RunFrames(3);
    EXPECT_DOUBLE_EQ(Real("select_down"), 0);
    pad.SetStick(MC_VAXIS_LEFTY, 0.2); // back inside the threshold
    m_driver.RunFrames(1);
    EXPECT_DOUBLE_EQ(Real("select_down"), 0);
    pad.SetStick(MC_VAXIS_LEFTY, 0.9);
    m_driver.RunFrames(1);
    EXPECT_DOUBLE_EQ(Real("select_down"), 1);
    // Sideways 0.4 wakes nothing in the menu (it needs 0.5) and a d-pad press counts once.
    pad.SetStick(MC_VAXIS_LEFTY, 0);
    pad.SetStick(MC_VAXIS_LEFTX, 0.4);
    m_driver.RunFrames(1);
    EXPECT_DOUBLE_EQ(Real("select_right"), 0);
    pad.SetButton(MC_VBUTTON_DPAD_DOWN, true);
    m_driver.RunFrames(1);
    EXPECT_DOUBLE_EQ(Real("select_down"), 1);
    m_driver.RunFrames(1);
    EXPECT_DOUBLE_EQ(Real("select_down"), 0);
    EXPECT_DOUBLE_EQ(Real("input_mode"), 1);
}

TEST_F(CGroundTest, PreviousRoomIsTheRoomJustLeft)
{
    Boot();
    CVirtualGamepad pad;
    m_driver.RunFrames(1);
    SetGlobal("button_pressed", CUnitValue(1.0));
    GamePad_Get(0)->m_leftMotorSpeed = 0.5f;
    Test_CallBuiltinAs("room_goto", m_manager, nullptr, {1});
    m_driver.RunFrames(2);
    EXPECT_EQ(m_driver.Room(), 1);
    EXPECT_DOUBLE_EQ(Real("prev_room"), 0);
    EXPECT_DOUBLE_EQ(Real("button_pressed"), 0);
    EXPECT_FLOAT_EQ(GamePad_Get(0)->m_leftMotorSpeed, 0);
    // The persistent manager came along.
    EXPECT_EQ(m_driver.Count(Obj::obj_input_mode), 1);
}

TEST_F(CGroundTest, RemappingByPlatform)
{
    Boot();
    auto pads = PlugPads(2);
    m_driver.RunFrames(1);
    pads[0]->Unplug(); // the pad left is in slot 1; slot 0 is scanned unconnected
    m_driver.RunFrames(1);
    // This platform: every scanned slot holds the standard controls with select on raw button 16.
    const std::pair<const char*, double> macLayout[] = {
        {"gp_face1_2", 32769},  {"gp_face2_2", 32770}, {"gp_face3_2", 32771},  {"gp_face4_2", 32772},
        {"gp_padu_2", 32781},   {"gp_padd_2", 32782},  {"gp_padl_2", 32783},   {"gp_padr_2", 32784},
        {"gp_start_2", 32778},  {"gp_select_2", 16},   {"gp_axislh_2", 32785}, {"gp_axislv_2", 32786},
        {"gp_axisrh_2", 32787}, {"gp_axisrv_2", 32788}};
    for (const auto& [name, value] : macLayout)
        for (int slot : {0, 1})
            EXPECT_DOUBLE_EQ(Element(Global(name), slot), value) << name << " " << slot;
    EXPECT_DOUBLE_EQ(Unit_Real(Unit_Slot(m_manager, Slot::old_gamepad_count)), 2);

    // Windows remaps a known pad from slot 4 up only; Linux moves select; Android's HuiJia pad swaps its sticks.
    // Slots 4 and 5 lie beyond the controllers' four: pads put in the table there stay as they are.
    OVGamePad::SetGamePadCount(6);
    for (int slot : {2, 4})
    {
        OVGamePad*& p = OVGamePad::ms_ppGamePads[slot];
        if (p == nullptr) p = new OVGamePad(10, 5);
        p->SetConnected(true);
        p->SetDeviceId("USB Gamepad ");
        p->UpdateCounts(10, 5);
    }
    PlatformTest_SetOsType(0);
    SetGlobal("gamepad_devices", CUnitValue(5.0));
    Script(&ovl_Script_scr_remap_gamepads);
    EXPECT_DOUBLE_EQ(Element(Global("gp_face1_2"), 2), 32769);
    EXPECT_DOUBLE_EQ(Element(Global("gp_face1_2"), 4), 1);
    EXPECT_DOUBLE_EQ(Element(Global("gp_face3_2"), 4), 0);
    EXPECT_DOUBLE_EQ(Element(Global("gp_axislv_2"), 4), 4);
    EXPECT_DOUBLE_EQ(Element(Global("gp_select_2"), 4), 32777);

    PlatformTest_SetOsType(6);
    SetGlobal("gamepad_devices", CUnitValue(1.0));
    Script(&ovl_Script_scr_remap_gamepads);
    EXPECT_DOUBLE_EQ(Element(Global("gp_select_2"), 0), 16);
    EXPECT_DOUBLE_EQ(Element(Global("gp_select_2"), 4), 32777); // not scanned: as the last scan left it

    PlatformTest_SetOsType(4);
    SetGlobal("gamepad_devices", CUnitValue(3.0));
    OVGamePad::ms_ppGamePads[2]->SetDeviceId("HuiJia  USB GamePad");
    Script(&ovl_Script_scr_remap_gamepads);
    const double huiJia[] = {1, 2, 8, 7};
    const char* faces[] = {"gp_face1_2", "gp_face2_2", "gp_face3_2", "gp_face4_2"};
    for (int k = 0; k < 4; ++k)
        EXPECT_DOUBLE_EQ(Element(Global(faces[k]), 2), huiJia[k]);
    EXPECT_DOUBLE_EQ(Element(Global("gp_start_2"), 2), 9);
    EXPECT_DOUBLE_EQ(Element(Global("gp_select_2"), 2), -1);
    EXPECT_DOUBLE_EQ(Element(Global("gp_axislh_2"), 2), -1);
    EXPECT_DOUBLE_EQ(Element(Global("gp_axisrh_2"), 2), 32785);
    EXPECT_DOUBLE_EQ(Element(Global("gp_axisrv_2"), 2), 32786);
    // Any other pad on Android: faces 2, 1, 3, 0, start 9, select 8.
    EXPECT_DOUBLE_EQ(Element(Global("gp_face1_2"), 0), 2);
    EXPECT_DOUBLE_EQ(Element(Global("gp_select_2"), 0), 8);
    OVGamePad::SetGamePadCount(4);
}

// A pad's row is found by its description and both counts together: a known name with other counts keeps the
// standard layout. On Android a pad the extension does not know gets the platform's base layout (with the faces
// swapped for the swapped models); one it knows only moves select, and the right stick too for an Xbox-style pad
// that the second query does not know.
TEST_F(CGroundTest, RemappingMatchesWholeRowsAndAndroidsKnownPads)
{
    Boot();
    OVGamePad::SetGamePadCount(6);
    OVGamePad*& pad = OVGamePad::ms_ppGamePads[4];
    if (pad == nullptr) pad = new OVGamePad(13, 4);
    pad->SetConnected(true);
    struct SCase
    {
        double os;
        const char* description;
        int buttons, axes;
        std::vector<double> answers; // the extension's answers to the slot's queries
        std::vector<std::pair<const char*, double>> layout;
    };
    const SCase cases[] = {
        {0,
         "PS3 Controller",
         13,
         4,
         {},
         {{"gp_face1_2", 11}, {"gp_face4_2", 8}, {"gp_start_2", 7}, {"gp_select_2", 6}}},
        {0, "PS3 Controller", 13, 5, {}, {{"gp_face1_2", 32769}, {"gp_start_2", 32778}, {"gp_select_2", 32777}}},
        {0, "Sony DualShock 4", 20, 6, {}, {{"gp_face1_2", 32769}, {"gp_select_2", 19}}},
        {4,
         "usb gamepad           ",
         13,
         4,
         {0},
         {{"gp_face1_2", 1},
          {"gp_face2_2", 2},
          {"gp_face3_2", 0},
          {"gp_face4_2", 3},
          {"gp_start_2", 9},
          {"gp_select_2", 8}}},
        {4, "Some pad", 13, 4, {0}, {{"gp_face1_2", 2}, {"gp_face4_2", 0}, {"gp_start_2", 9}, {"gp_select_2", 8}}},
        {4,
         "Old Xbox pad",
         13,
         4,
         {1, 0},
         {{"gp_face1_2", 32769}, {"gp_start_2", 32778}, {"gp_axisrh_2", 27}, {"gp_axisrv_2", 28}, {"gp_select_2", 27}}},
        {4, "Old Xbox pad", 13, 4, {1, 1}, {{"gp_axisrh_2", 32787}, {"gp_axisrv_2", 32788}, {"gp_select_2", 27}}},
        {4, "Some pad", 13, 4, {1}, {{"gp_face1_2", 32769}, {"gp_axisrh_2", 32787}, {"gp_select_2", 27}}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "os " << c.os << " " << c.description << " " << c.buttons << "/" << c.axes);
        pad->SetDeviceId(c.description);
        pad->UpdateCounts(c.buttons, c.axes);
        PlatformTest_SetOsType(c.os);
        PlatformTest_ClearExtensionAnswers();
        for (const double answer : c.answers)
            PlatformTest_QueueExtensionAnswer(CUnitValue(answer));
        // Slot 4 is scanned first.
        SetGlobal("gamepad_devices", CUnitValue(5.0));
        Script(&ovl_Script_scr_remap_gamepads);
        for (const auto& [name, value] : c.layout)
            EXPECT_DOUBLE_EQ(Element(Global(name), 4), value) << name;
    }
    OVGamePad::SetGamePadCount(4);
}

// Each input wrapper calls its built-in with the arguments it forwards (a keyboard query passes the key, not the
// device in front of it), reporting its own line to a run-time error there; the keyboard's identity is fixed.
TEST_F(CGroundTest, InputWrappersForwardTheirArgumentsToTheirBuiltIns)
{
    Boot();
    using SScript = RValue& (*)(CInstance*, CInstance*, RValue&, int, RValue**);
    struct SCase
    {
        SScript script;
        const char* unit;
        const char* builtin;
        std::vector<double> forwarded;
        int line;
    };
    const SCase cases[] = {
        {&ovl_Script_keyboard_check_2, "ovl_Script_keyboard_check_2", "keyboard_check", {11}, 1},
        {&ovl_Script_keyboard_check_released_2,
         "ovl_Script_keyboard_check_released_2",
         "keyboard_check_released",
         {11},
         1},
        {&ovl_Script_keyboard_check_pressed_2,
         "ovl_Script_keyboard_check_pressed_2",
         "keyboard_check_pressed",
         {11},
         1},
        {&ovl_Script_gamepad_axis_value_2, "ovl_Script_gamepad_axis_value_2", "gamepad_axis_value", {10, 11}, 1},
        {&ovl_Script_gamepad_axis_count_2, "ovl_Script_gamepad_axis_count_2", "gamepad_axis_count", {10}, 1},
        {&ovl_Script_gamepad_button_check_2, "ovl_Script_gamepad_button_check_2", "gamepad_button_check", {10, 11}, 1},
        {&ovl_Script_gamepad_button_check_pressed_2,
         "ovl_Script_gamepad_button_check_pressed_2",
         "gamepad_button_check_pressed",
         {10, 11},
         1},
        {&ovl_Script_gamepad_button_check_released_2,
         "ovl_Script_gamepad_button_check_released_2",
         "gamepad_button_check_released",
         {10, 11},
         1},
        {&ovl_Script_gamepad_button_count_2, "ovl_Script_gamepad_button_count_2", "gamepad_button_count", {10}, 1},
        {&ovl_Script_gamepad_get_description_2,
         "ovl_Script_gamepad_get_description_2",
         "gamepad_get_description",
         {10},
         1},
        {&ovl_Script_gamepad_get_device_count_2,
         "ovl_Script_gamepad_get_device_count_2",
         "gamepad_get_device_count",
         {},
         1},
        {&ovl_Script_gamepad_is_supported_2, "ovl_Script_gamepad_is_supported_2", "gamepad_is_supported", {}, 1},
        {&ovl_Script_gamepad_is_connected_2, "ovl_Script_gamepad_is_connected_2", "gamepad_is_connected", {10}, 1},
        {&ovl_Script_gamepad_set_button_threshold_2,
         "ovl_Script_gamepad_set_button_threshold_2",
         "gamepad_set_button_threshold",
         {10, 11},
         1},
        {&ovl_Script_device_mouse_x_to_gui_2, "ovl_Script_device_mouse_x_to_gui_2", "device_mouse_x_to_gui", {10}, 1},
        {&ovl_Script_device_mouse_y_to_gui_2, "ovl_Script_device_mouse_y_to_gui_2", "device_mouse_y_to_gui", {10}, 1},
        {&ovl_Script_device_mouse_x_2, "ovl_Script_device_mouse_x_2", "device_mouse_x", {10}, 2},
        {&ovl_Script_game_end2, "ovl_Script_game_end2", "game_end", {}, 3},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.unit);
        CBuiltinSpy spy({c.builtin}, CBuiltinSpy::EMode::StandIn);
        Script(c.script, 10.0, 11.0, 12.0, 13.0);
        ASSERT_EQ(spy.Calls().size(), 1u);
        const SSpiedCall& call = spy.Calls()[0];
        EXPECT_EQ(call.numbers, c.forwarded);
        EXPECT_EQ(call.unit, c.unit);
        EXPECT_EQ(call.line, c.line);
    }
    EXPECT_TRUE(Unit_TextEquals(Script(&ovl_Script_keyboard_get_description_2), ""));
    EXPECT_DOUBLE_EQ(Unit_Real(Script(&ovl_Script_keyboard_get_id_2)), -1);
    EXPECT_DOUBLE_EQ(Unit_Real(Script(&ovl_Script_keyboard_get_count_2)), 1);
    EXPECT_DOUBLE_EQ(Unit_Real(Script(&ovl_Script_keyboard_connected_2)), 0);
}

// Switching the rumble off asks whether pads are supported (line 1), counts the slots (line 2) and stills every slot
// from the last down to 0 (line 3).
TEST_F(CGroundTest, StoppingTheRumbleStillsEverySlotFromTheLast)
{
    Boot();
    CBuiltinSpy spy({"gamepad_is_supported", "gamepad_get_device_count", "gamepad_set_vibration"});
    Script(&ovl_Script_scr_stop_all_gp_rumble);
    const double slots = Unit_Real(Call_gamepad_get_device_count(nullptr, nullptr));
    ASSERT_GE(slots, 1);
    std::vector<double> stilled;
    for (const SSpiedCall& call : spy.Of("gamepad_set_vibration"))
    {
        EXPECT_EQ(call.numbers.size(), 3u);
        EXPECT_EQ(call.Real(1), 0);
        EXPECT_EQ(call.Real(2), 0);
        stilled.push_back(call.Real(0));
    }
    std::vector<double> expected;
    for (double i = slots - 1; i >= 0; --i)
        expected.push_back(i);
    EXPECT_EQ(stilled, expected);
    EXPECT_EQ(spy.LinesIn("ovl_Script_scr_stop_all_gp_rumble"),
              (std::map<std::string, std::set<int>>{
                  {"gamepad_is_supported", {1}}, {"gamepad_get_device_count", {2}}, {"gamepad_set_vibration", {3}}}));
}
