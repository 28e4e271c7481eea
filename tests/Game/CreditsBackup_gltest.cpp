// The credits screen (room 9) and the main menu's export and import items in the game's own data: the credits text
// with its version and save folder, scrolling by wheel, keys and drag within bounds, the default shader off on the
// screen; the two items absent on this system, and, with the platform seams set to the storage extension's platform,
// the export request and the import's results, check, question and restart.
#include "support/BuiltinSpy.h"
#include "Game/MenuGame.h"
#include "game/ResourceIds.h"
#include "game/Units.h"

#include "Files/Code/ErrorReport.h"
#include "Files/Debug/InputQuery.h"
#include "Files/IO/PlatformTestSeams.h"
#include "Files/IO/RawInput.h"
#include "Mac_Runner/MessageOverlay.h"
#include "tests/support/BuiltinCall.h"
#include "tests/support/TempSaveArea.h"
#include "tests/support/VirtualGamepad.h"

using namespace menus;

namespace
{
constexpr int kKeyDown = 40, kKeyUp = 38;

class RealMenuTest : public CMenuTest
{
protected:
    void SetUp() override
    {
        g_bErrorOccurred = false;
        PlatformTest_ClearOsType();
        PlatformTest_ClearExtensionAnswers();
        ASSERT_TRUE(BootToLanguageRoom());
        SetGlobal("user", "");
        SetGlobal("is_spanish", 0);
        // No pads: what the input manager sets on a computer without them.
        SetGlobal("gamepad_devices", 0);
    }
    void TearDown() override
    {
        PlatformTest_ClearOsType();
        PlatformTest_ClearExtensionAnswers();
        Mac_SetPanelAnswerHook({});
        EXPECT_FALSE(g_bErrorOccurred);
        CMenuTest::TearDown();
        InputQuery_Reset();
    }
    double Y(CInstance* i) const { return Unit_Real(m_driver.Variable(i, "y")); }
};

class CreditsTest : public RealMenuTest
{
protected:
    double ViewTop() const
    {
        return Unit_Real(Unit_Get(m_driver.First(Obj::obj_credits_start), BuiltinVar::view_yview, 1));
    }
    // Runs frames and answers the view's top after each.
    std::vector<double> Tops(int frames)
    {
        std::vector<double> out;
        for (int i = 0; i < frames; ++i)
        {
            m_game.RunFrames(1);
            out.push_back(ViewTop());
        }
        return out;
    }
};
} // namespace

TEST_F(CreditsTest, TheTextEndsWithTheVersionAndTheSaveFolder)
{
    const struct
    {
        double spanish;
        const char* title;
        const char* ending;
    } cases[] = {{0, "Credits/About", "#Version 5.8.0 64-BIT##Save Location: "},
                 {1, "Créditos/sobre", "#Versión 5.8.0 64-BIT##Ubicación del archivo: "}};
    for (const auto& c : cases)
    {
        SetGlobal("is_spanish", c.spanish);
        CBuiltinSpy rec({"draw_text_ext_transformed"});
        EnterRoom(Room::rm_credits, Room::rm_save_file_select, 3);
        m_game.RunFrames(1);
        std::string title, body;
        for (const SSpiedCall& call : rec.Of("draw_text_ext_transformed"))
        {
            if (call.Real(1) < 30) title = call.Text(2);
            if (call.Real(1) >= 629 && call.Real(1) <= 632) body = call.Text(2);
        }
        EXPECT_EQ(title, c.title);
        const std::string folder = Unit_TextOf(Call_filename_path(nullptr, nullptr, SAVE_TEMP));
        ASSERT_FALSE(folder.empty());
        EXPECT_EQ(folder.back(), '/');
        EXPECT_EQ(folder.rfind(m_save.SaveFolder(), 0), 0u) << folder;
        const std::string ending = std::string(c.ending) + folder;
        ASSERT_GE(body.size(), ending.size());
        EXPECT_EQ(body.substr(body.size() - ending.size()), ending);
        // The credits proper come first, in the same language.
        EXPECT_NE(body.find(c.spanish > 0.5 ? "Hecho con TKG" : "Made with TKG"), std::string::npos);
        GoTo(Room::rm_save_file_select);
    }
}

// The screen sets its own fonts each frame: the title in the title font, the credits in the main font, whatever
// font the frame before left set.
TEST_F(CreditsTest, TheTitleAndTheCreditsTakeTheirOwnFonts)
{
    EnterRoom(Room::rm_credits, Room::rm_save_file_select, 3);
    m_game.RunFrames(1);
    CInstance* credits = m_driver.First(Obj::obj_credits_start);
    ASSERT_NE(credits, nullptr);
    CBuiltinSpy spy({"draw_set_font", "draw_text_ext", "draw_text_ext_transformed"}, CBuiltinSpy::EMode::StandIn);
    ovl_Object_obj_credits_start_Draw_0(credits, nullptr);
    std::vector<double> fonts; // the font set when each text was drawn
    double font = -1;
    for (const SSpiedCall& call : spy.Calls())
    {
        if (call.name == "draw_set_font")
            font = call.Real(0);
        else
            fonts.push_back(font);
    }
    ASSERT_GE(fonts.size(), 2u);
    EXPECT_EQ(fonts.front(), Font::fnt_title);
    EXPECT_EQ(fonts.back(), Font::fnt_main);
}

TEST_F(CreditsTest, WheelKeysAndDragScrollWithinTheBounds)
{
    EnterRoom(Room::rm_credits, Room::rm_save_file_select, 3);
    m_game.RunFrames(1);
    ASSERT_DOUBLE_EQ(ViewTop(), 610);
    // Up at the top does nothing; down 8 a step until 1380, where it stays.
    m_driver.KeyDown(kKeyUp);
    EXPECT_EQ(Tops(2), (std::vector<double>{610, 610}));
    m_driver.KeyUp(kKeyUp);
    m_driver.KeyDown(kKeyDown);
    EXPECT_EQ(Tops(3), (std::vector<double>{618, 626, 634}));
    const std::vector<double> down = Tops(100);
    EXPECT_DOUBLE_EQ(down[92], 1378);
    EXPECT_DOUBLE_EQ(down[93], 1380);
    EXPECT_DOUBLE_EQ(down.back(), 1380);
    m_driver.KeyUp(kKeyDown);
    // A wheel notch up and one down: 8 each, once.
    IORaw_Scroll(1);
    EXPECT_EQ(Tops(2), (std::vector<double>{1372, 1372}));
    IORaw_Scroll(-1);
    EXPECT_EQ(Tops(1), (std::vector<double>{1380}));
    // The wheel and the arrow together still move 8.
    IORaw_Scroll(1);
    m_driver.KeyDown(kKeyUp);
    EXPECT_EQ(Tops(1), (std::vector<double>{1372}));
    m_driver.KeyUp(kKeyUp);

    // A drag: the press alone moves nothing; the pointer 50 px down moves the text with it, up to the top bound.
    m_driver.MouseMove(300, 200);
    m_driver.MouseDown(1);
    EXPECT_EQ(Tops(1), (std::vector<double>{1372}));
    m_driver.MouseMove(300, 250);
    EXPECT_EQ(Tops(1), (std::vector<double>{1322}));
    m_driver.MouseMove(300, 140);
    EXPECT_EQ(Tops(1), (std::vector<double>{1380}));
    m_driver.MouseUp(1);
    m_driver.MouseMove(300, 300);
    m_driver.MouseDown(0);
    for (int y = 300; y <= 470; y += 10)
    {
        m_driver.MouseMove(300, y);
        m_game.RunFrames(1);
    }
    m_driver.MouseUp(0);
    EXPECT_DOUBLE_EQ(ViewTop(), 1380 - 170);
}

// A pad scrolls the text 8 a step: either stick pushed past 0.35 or the pad's down button scrolls down, up the other
// way; a push of 0.35 or less does nothing.
TEST_F(CreditsTest, APadsSticksAndButtonsScroll)
{
    CVirtualGamepad pad;
    m_game.RunFrames(3);
    EnterRoom(Room::rm_credits, Room::rm_save_file_select, 3);
    // What the input manager does each step: one pad, and its layout.
    SetGlobal("gamepad_devices", 1);
    Unit_CallScript(&ovl_Script_scr_remap_gamepads, m_driver.First(Obj::obj_control), nullptr);
    m_game.RunFrames(1);
    // Down from the top first, so that each case has room both ways.
    m_driver.KeyDown(kKeyDown);
    m_game.RunFrames(10);
    m_driver.KeyUp(kKeyDown);
    m_game.RunFrames(1);
    const struct
    {
        const char* name;
        int axis; // -1: a button
        double value;
        int button;
        double by;
    } cases[] = {
        {"left stick down", MC_VAXIS_LEFTY, 0.5, -1, 8},     {"left stick up", MC_VAXIS_LEFTY, -0.5, -1, -8},
        {"right stick down", MC_VAXIS_RIGHTY, 0.5, -1, 8},   {"right stick up", MC_VAXIS_RIGHTY, -0.5, -1, -8},
        {"left stick slightly", MC_VAXIS_LEFTY, 0.3, -1, 0}, {"right stick slightly", MC_VAXIS_RIGHTY, -0.3, -1, 0},
        {"pad down", -1, 0, MC_VBUTTON_DPAD_DOWN, 8},        {"pad up", -1, 0, MC_VBUTTON_DPAD_UP, -8},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        if (c.axis >= 0)
            pad.SetStick(c.axis, c.value);
        else
            pad.SetButton(c.button, true);
        m_game.RunFrames(1);
        const double before = ViewTop();
        m_game.RunFrames(1);
        EXPECT_DOUBLE_EQ(ViewTop() - before, c.by);
        if (c.axis >= 0)
            pad.SetStick(c.axis, 0);
        else
            pad.SetButton(c.button, false);
        m_game.RunFrames(2);
    }
}

TEST_F(CreditsTest, TheDefaultShaderIsOffOnTheScreenOnly)
{
    if (Test_CallBuiltin("shader_is_compiled", {0}) < 0.5) GTEST_SKIP() << "the default shader does not compile here";
    GoTo(Room::rm_save_file_select);
    EXPECT_DOUBLE_EQ(Test_CallBuiltin("shader_current"), 0);
    GoTo(Room::rm_credits);
    EXPECT_DOUBLE_EQ(Test_CallBuiltin("shader_current"), -1);
    GoTo(Room::rm_save_file_select);
    EXPECT_DOUBLE_EQ(Test_CallBuiltin("shader_current"), 0);
}

namespace
{
class BackupTest : public RealMenuTest
{
protected:
    std::string SlotFile() const { return CTempSaveArea::Read(m_save.SaveFolder() + "/Kestrova_Save"); }
    CInstance* Make(int object)
    {
        return Instance_Find(Unit_Int(Call_instance_create(nullptr, nullptr, 74, 360, object)));
    }
    // On the extension's platform, with the storage access framework: both items made on the main menu.
    void BothItemsOnTheExtensionsPlatform()
    {
        GoTo(Room::rm_main_menu);
        PlatformTest_SetOsType(4);
        m_restore = Make(Obj::obj_restore);
        PlatformTest_QueueExtensionAnswer(CUnitValue(1.0));
        m_backup = Make(Obj::obj_backup);
        ASSERT_EQ(m_driver.Count(Obj::obj_backup), 1);
        ASSERT_EQ(m_driver.Count(Obj::obj_restore), 1);
    }
    // The import: the request, then the extension's result three steps later; the panels are shown and answered.
    void Import(const char* result)
    {
        PlatformTest_QueueExtensionAnswer(CUnitValue(0.0));
        PlatformTest_QueueExtensionAnswer(CUnitValue(result));
        Menu_UserEvent(m_restore, nullptr, 0);
        for (int i = 0; i < 6; ++i)
        {
            m_game.RunFrames(1);
            Mac_ShowPendingPanels();
        }
    }
    std::string Encoded(const char* ini) { return Unit_TextOf(Call_base64_encode(nullptr, nullptr, ini)); }

    CInstance* m_backup = nullptr;
    CInstance* m_restore = nullptr;
};
} // namespace

TEST_F(BackupTest, OnThisSystemNeitherItemExistsAndTheMenuMovesDown)
{
    GoTo(Room::rm_main_menu);
    EXPECT_EQ(m_driver.Count(Obj::obj_backup), 0);
    EXPECT_EQ(m_driver.Count(Obj::obj_restore), 0);
    const struct
    {
        int object;
        double y;
    } items[] = {
        {Obj::obj_survival, 280}, {Obj::obj_zombie_menu, 320}, {Obj::obj_custom, 360}, {Obj::obj_settings, 400}};
    for (const auto& i : items)
        EXPECT_DOUBLE_EQ(Y(m_driver.First(i.object)), i.y) << i.object;
}

TEST_F(BackupTest, ExportHandsTheSlotToTheExtension)
{
    Menu_OpenSave(m_driver.First(Obj::obj_control), nullptr, "Kestrova_Save");
    Menu_WriteReal(m_driver.First(Obj::obj_control), nullptr, "Options", "Music", CUnitValue(0.6));
    Menu_CloseSave(m_driver.First(Obj::obj_control), nullptr, 1);
    BothItemsOnTheExtensionsPlatform();
    CBuiltinSpy rec({"extension_stubfunc_real", "show_message_async"});
    PlatformTest_QueueExtensionAnswer(CUnitValue(0.0));
    PlatformTest_QueueExtensionAnswer(CUnitValue("noSAF"));
    Menu_UserEvent(m_backup, nullptr, 0);
    const std::vector<SSpiedCall> requests = rec.Of("extension_stubfunc_real");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].Text(0), SlotFile());
    EXPECT_EQ(requests[0].Text(1), "Kestrova Save File 1");
    EXPECT_TRUE(rec.Of("show_message_async").empty());
    m_game.RunFrames(3);
    ASSERT_EQ(rec.Of("show_message_async").size(), 1u);
    EXPECT_EQ(rec.Of("show_message_async")[0].Text(0).rfind("The export/import feature is not supported", 0), 0u);
}

// With both items on the main menu the highlight passes down from the export item to the import item and on to the
// first mode, and up from the import item to the export item and on to the settings. A confirm press on the
// highlighted item or either button on it makes its request of the extension: the export hands over the slot's text,
// the import the slot's name.
TEST_F(BackupTest, TheHighlightPassesThroughBothItemsAndEachAsksTheExtension)
{
    BothItemsOnTheExtensionsPlatform();
    auto highlight = [&](CInstance* item)
    {
        for (CUnitWith w(nullptr, nullptr, Obj::obj_menu_item); w.Next();)
            Menu_Select(w.Self(), w.Self() == item ? 1 : 0);
    };
    const struct
    {
        CInstance* item;
        const char* flag;
        int next;
    } moves[] = {{m_backup, "select_down", Obj::obj_restore},
                 {m_backup, "select_up", Obj::obj_settings},
                 {m_restore, "select_down", Obj::obj_survival},
                 {m_restore, "select_up", Obj::obj_backup}};
    for (const auto& m : moves)
    {
        SCOPED_TRACE(testing::Message() << m.item->m_objectIndex << " " << m.flag);
        highlight(m.item);
        Press(m.flag);
        m_game.RunFrames(1);
        EXPECT_EQ(HighlightedObject(), m.next);
    }

    using Event = void (*)(CInstance*, CInstance*);
    const struct
    {
        const char* name;
        CInstance* item;
        Event click; // null: a confirm press with the item highlighted
        bool exports;
    } asks[] = {
        {"export press", m_backup, nullptr, true},
        {"export left", m_backup, &ovl_Object_obj_backup_Mouse_4, true},
        {"export right", m_backup, &ovl_Object_obj_backup_Mouse_5, true},
        {"import press", m_restore, nullptr, false},
        {"import left", m_restore, &ovl_Object_obj_restore_Mouse_4, false},
        {"import right", m_restore, &ovl_Object_obj_restore_Mouse_5, false},
    };
    for (const auto& a : asks)
    {
        SCOPED_TRACE(a.name);
        // The request's answer, then the result read three steps later.
        PlatformTest_QueueExtensionAnswer(CUnitValue(0.0));
        PlatformTest_QueueExtensionAnswer(CUnitValue("canceled"));
        highlight(a.click == nullptr ? a.item : nullptr);
        CBuiltinSpy rec({"extension_stubfunc_real", "extension_stubfunc_string"});
        if (a.click == nullptr)
            Press("button_pressed");
        else
            a.click(a.item, nullptr);
        const std::vector<SSpiedCall> requests = rec.Of("extension_stubfunc_real");
        ASSERT_EQ(requests.size(), 1u);
        if (a.exports)
        {
            EXPECT_EQ(requests[0].Text(0), SlotFile());
            EXPECT_EQ(requests[0].Text(1), "Kestrova Save File 1");
        }
        else
        {
            EXPECT_EQ(requests[0].Text(0), "Kestrova_Save");
            EXPECT_DOUBLE_EQ(requests[0].Real(1), 0);
        }
        m_game.RunFrames(4);
        EXPECT_EQ(rec.Of("extension_stubfunc_string").size(), 1u);
    }
}

// The message wrapper shows the platform's own message on the extension's platform and hands the text to the
// extension, with the language, elsewhere.
TEST_F(BackupTest, TheMessageWrapperUsesThePlatformsMessageOnlyOnTheExtensionsPlatform)
{
    GoTo(Room::rm_main_menu);
    SetGlobal("is_spanish", 1);
    for (const double os : {4.0, 1.0})
    {
        SCOPED_TRACE(os);
        PlatformTest_SetOsType(os);
        CBuiltinSpy rec({"extension_stubfunc_real", "show_message_async"}, CBuiltinSpy::EMode::StandIn);
        Unit_CallScript(ovl_Script_show_message_async_2, m_driver.First(Obj::obj_control), nullptr,
                        CUnitValue("hello"));
        const std::vector<SSpiedCall> shown = rec.Of("show_message_async"), handed = rec.Of("extension_stubfunc_real");
        ASSERT_EQ(shown.size(), os == 4 ? 1u : 0u);
        ASSERT_EQ(handed.size(), os == 4 ? 0u : 1u);
        const SSpiedCall& call = os == 4 ? shown[0] : handed[0];
        EXPECT_EQ(call.Text(0), "hello");
        if (os != 4)
        {
            EXPECT_DOUBLE_EQ(call.Real(1), 1);
        }
    }
    PlatformTest_ClearExtensionAnswers();
}

TEST_F(BackupTest, ImportResultsCheckAndQuestion)
{
    const std::string before = "before";
    const std::string valid = Encoded("[Info]\nBrenwick.Kestrova=2\n[Options]\nMusic=0.2\n");
    const std::string unmarked = Encoded("[Options]\nMusic=0.2\n");
    struct SCase
    {
        std::string result;
        int answer;            // the question's button: 0 yes, 1 no; -1 none asked
        const char* message;   // the start of the message shown, "" none
        bool question;         // the question asked
        const char* afterFile; // "" the slot unchanged
    };
    const SCase cases[] = {
        {"noSAF", -1, "The export/import feature is not supported", false, ""},
        {"error", -1, "The file could not be loaded.", false, ""},
        {"canceled", -1, "", false, ""},
        {"empty", -1, "", false, ""},
        {unmarked, -1, "The file is not a valid save file for this game!", false, ""},
        {"not base64 at all", -1, "The file is not a valid save file for this game!", false, ""},
        {valid, 1, "", true, ""},
    };
    BothItemsOnTheExtensionsPlatform();
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.result);
        CTempSaveArea::Write(m_save.SaveFolder() + "/Kestrova_Save", before);
        int asked = 0;
        Mac_SetPanelAnswerHook(
            [&](EPanelKind kind, const std::string&, std::string*, std::string*)
            {
                asked += kind == PANEL_QUESTION;
                return kind == PANEL_QUESTION ? c.answer : 0;
            });
        CBuiltinSpy rec({"show_message_async"});
        Import(c.result.c_str());
        const std::vector<SSpiedCall> shown = rec.Of("show_message_async");
        if (*c.message == '\0')
            EXPECT_TRUE(shown.empty());
        else
        {
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown[0].Text(0).rfind(c.message, 0), 0u) << shown[0].Text(0);
        }
        EXPECT_EQ(asked, c.question ? 1 : 0);
        EXPECT_EQ(SlotFile(), before);
        EXPECT_DOUBLE_EQ(Unit_Real(m_driver.Variable(m_restore, "dlgImport")), -1);
        EXPECT_EQ(m_driver.Room(), Room::rm_main_menu);
    }

    // Answered yes: the current slot's file holds the imported text and the game starts again.
    Mac_SetPanelAnswerHook([](EPanelKind, const std::string&, std::string*, std::string*) { return 0; });
    Import(valid.c_str());
    EXPECT_EQ(SlotFile(), valid);
    EXPECT_NE(m_driver.Room(), Room::rm_main_menu);
    EXPECT_EQ(m_driver.Count(Obj::obj_restore), 0);
}
