/*
 * Calls the platform built-ins by name and checks their results, console text and last error. The
 * fixture registers them and keeps errors out of message boxes; Real and Text make the call and
 * convert the result, with -999 or a marker text when it has another kind. Errors stay in one
 * global message, so a test clears it before expecting silence or a new message. Many services do
 * nothing on this platform, and for those the fixed answers and the argument checks are the
 * behaviour that scripts depend on. A few tests change shared state such as mouse positions or
 * release mode and undo it at the end.
 */
#include "Platform/PlatformFixture.h"
#include "Platform/UrlOpenFixture.h"
#include "support/RefusedArguments.h"

#include "Files/IO/PauseEvent.h"
#include "Files/IO/VirtualKeys.h"
#include "Files/Function/Function_Data_Structures.h"
#include "Files/Runner/ReleaseMode.h"
#include "Mac_Runner/PlatformLayer.h"
#include "MacCompat/MCLocale.h"
#include "MacCompat/MCWorkspace.h"

#include <cstring>
#include <fstream>

namespace
{

using PlatformServicesTest = PlatformTest;

TEST_F(PlatformServicesTest, DigestsAndBase64MatchKnownVectors)
{
    EXPECT_EQ(Text("md5_string_utf8", {std::string("abc")}), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(Text("sha1_string_utf8", {std::string("abc")}), "a9993e364706816aba3e25717850c26c9cd0d89d");
    // "abc" as the UTF-16 units 61 00 62 00 63 00.
    char expected[33];
    const unsigned char units[] = {0x61, 0, 0x62, 0, 0x63, 0};
    // Writes 32 hex digits and a terminator, which fills the 33-byte buffer exactly.
    Tamrik_MD5Hex(units, sizeof units, expected);
    EXPECT_EQ(Text("md5_string_unicode", {std::string("abc")}), expected);
    // The same text hashed as two bytes a character and as one must give different digests.
    EXPECT_NE(Text("md5_string_unicode", {std::string("abc")}), Text("md5_string_utf8", {std::string("abc")}));
    // A two-byte character (e-acute, U+00E9) is one unit E9 00.
    const unsigned char acute[] = {0xE9, 0};
    Tamrik_MD5Hex(acute, sizeof acute, expected);
    EXPECT_EQ(Text("md5_string_unicode", {std::string("\xC3\xA9")}), expected);

    EXPECT_EQ(Text("base64_encode", {std::string("")}), "");
    EXPECT_EQ(Text("base64_encode", {std::string("foobar")}), "Zm9vYmFy");
    // Two bytes leave the last group one short, hence a single = sign; the six bytes of foobar
    // need none.
    EXPECT_EQ(Text("base64_encode", {std::string("fo")}), "Zm8=");
    EXPECT_EQ(Text("base64_decode", {std::string("Zm9vYg==")}), "foob");
    EXPECT_EQ(Text("base64_decode", {Text("base64_encode", {std::string("slot 3: 1200")})}), "slot 3: 1200");
}

TEST_F(PlatformServicesTest, FileDigestsReadTheFileOrAnswerEmpty)
{
    CTempSaveArea::Write(m_area->InSave("digest.txt"), "abc");
    EXPECT_EQ(Text("md5_file", {std::string("digest.txt")}), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(Text("sha1_file", {std::string("digest.txt")}), "a9993e364706816aba3e25717850c26c9cd0d89d");
    // A file that cannot be found gives an empty text, not the digest of empty data.
    EXPECT_EQ(Text("md5_file", {std::string("missing.txt")}), "");
}

TEST_F(UrlOpenTest, RulesOfUrlOpen)
{
    CTempSaveArea::Write(m_area->InSave("saved.txt"), "x");
    // The expected URL uses the path with links resolved, since the scratch folder itself may be
    // reached through one.
    const std::string savedURL = "file://" + std::filesystem::canonical(m_area->InSave("saved.txt")).string();
    struct SCase
    {
        std::string text;
        std::string opened; // empty: nothing is opened
        std::string error;  // part of the reported message, empty for none
    };
    // FILE: and file: get the same refusal, so the case of the scheme does not matter. A space
    // before the colon, as in a b:c, means there is no protocol. A name without a protocol is
    // opened only when such a file exists, as saved.txt does and nothing_here.txt does not.
    const SCase cases[] = {
        {"mailto:someone@example.com", "mailto:someone@example.com", ""},
        {"https://example.com/a b", "https://example.com/a b", ""},
        {"FILE:/etc/passwd", "", "file URI protocol not support."},
        {"file:/x", "", "file URI protocol not support."},
        {"nothing_here.txt", "", "Protocol missing from URL."},
        {"--manual:x", "", "Protocol missing from URL."}, // never handed to the opener as an option
        {"a b:c", "", "Protocol missing from URL."},
        {"saved.txt", savedURL, ""},
    };
    for (const SCase& c : cases)
    {
        // Both records are emptied for each case, or a command or message from the one before
        // would be counted again.
        m_spawned.clear();
        ClearLastError();
        // The result is 0 whether or not something was opened; only the command list and the last
        // error tell the cases apart.
        EXPECT_EQ(Real("url_open", {c.text}), 0) << c.text;
        if (c.opened.empty())
            EXPECT_TRUE(m_spawned.empty()) << c.text;
        else
            EXPECT_EQ(m_spawned, (std::vector<std::vector<std::string>>{{"xdg-open", c.opened}})) << c.text;
        if (c.error.empty())
            EXPECT_EQ(LastError(), "") << c.text;
        else
            EXPECT_NE(LastError().find(c.error), std::string::npos) << c.text << ": " << LastError();
    }
}

TEST_F(UrlOpenTest, ArgumentChecksAndTheLongerForms)
{
    Real("url_open_full", {std::string("mailto:a@b.c"), std::string("_blank"), std::string("")});
    EXPECT_EQ(m_spawned.size(), 1u);
    // The short form takes exactly one argument, so this is refused and starts nothing; the count
    // of commands stays at 1 from here to the end of the test.
    Real("url_open", {std::string("mailto:a@b.c"), std::string("_blank")});
    EXPECT_NE(LastError().find("Illegal argument count"), std::string::npos);
    ClearLastError();
    Real("url_open", {1.0});
    EXPECT_NE(LastError().find("Illegal argument type"), std::string::npos);
    EXPECT_EQ(m_spawned.size(), 1u);
    EXPECT_EQ(Text("url_get_domain", {1.0}), "localhost");
    // A saved file whose URL would not fit the 1024-byte buffer is refused, not opened cut short.
    std::string longName;
    for (int i = 0; i < 5; ++i)
        longName += std::string(200, char('a' + i)) + "/";
    longName += "file.txt";
    CTempSaveArea::Write(m_area->InSave(longName), "x");
    ClearLastError();
    Real("url_open", {longName});
    EXPECT_EQ(m_spawned.size(), 1u);
    EXPECT_NE(LastError().find("Protocol missing from URL."), std::string::npos);
}

TEST_F(PlatformServicesTest, VirtualKeysHandlesAndLimits)
{
    const double handle = Real("virtual_key_add", {10.0, 20.0, 30.0, 40.0, 32.0});
    ASSERT_GE(handle, 1);
    // A handle is the slot's index plus one, which leaves 0 free to mean no key. The reference
    // stays valid after the key is deleted, because the slot remains in the array.
    SVirtualKey& key = g_pVirtualKeys[int(handle) - 1];
    // The far edges are stored ready worked out: 10 + 30 = 40 and 20 + 40 = 60.
    EXPECT_EQ(key.right, 40);
    EXPECT_EQ(key.bottom, 60);
    EXPECT_EQ(key.flags, VIRTUAL_KEY_IN_USE);
    CallWith("virtual_key_show", {handle});
    EXPECT_EQ(key.flags, VIRTUAL_KEY_IN_USE | VIRTUAL_KEY_SHOWN);
    CallWith("virtual_key_hide", {handle});
    EXPECT_EQ(key.flags, VIRTUAL_KEY_IN_USE);
    CallWith("virtual_key_show", {0.0});
    EXPECT_NE(LastError().find("Illegal virtual key handle"), std::string::npos);
    CallWith("virtual_key_delete", {handle});
    // Flags of 0 mark the slot as free. The loop below relies on it, since it fills the whole
    // table and needs this slot as well.
    EXPECT_EQ(key.flags, 0);
    for (int i = 0; i < IO_VIRTUAL_KEY_COUNT; ++i)
        ASSERT_GE(Real("virtual_key_add", {0.0, 0.0, 1.0, 1.0, 65.0}), 1);
    // With every slot taken, adding one more answers -1 and not a handle.
    EXPECT_EQ(Real("virtual_key_add", {0.0, 0.0, 1.0, 1.0, 65.0}), -1);
}

TEST_F(PlatformServicesTest, DeviceQueriesAnswerThisPlatform)
{
    EXPECT_EQ(GetOSType(), 1.0);
    EXPECT_EQ(Real("Tamrik_GetPlatform"), 1);
    EXPECT_EQ(Real("Tamrik_GetDevice"), -1);
    EXPECT_EQ(Real("code_is_compiled"), 1);
    EXPECT_EQ(Real("device_get_tilt_x"), 0);
    EXPECT_EQ(Real("os_lock_orientation", {1.0}), 0);
    EXPECT_EQ(Real("tkg_player_restarted"), 0);
    EXPECT_GT(Real("display_get_dpi_x"), 0);
    EXPECT_EQ(Text("os_get_language").size(), 2u);
    const int info = static_cast<int>(Real("os_get_info"));
    const RValue* udid = DS_MapFind(info, "udid");
    ASSERT_NE(udid, nullptr);
    // The id is the 40-digit text of a SHA-1 digest; the map must be destroyed by its receiver
    // after these reads.
    EXPECT_EQ(std::strlen(udid->pString->m_pText), 40u);
    EXPECT_NE(DS_MapFind(info, "gl_version_string"), nullptr);
    DS_MapDestroy(info);
    // The language is the part before the underscore, the country the part between it and the dot.
    // A name without an underscore has no country, and the plain C locale counts as English.
    EXPECT_EQ(MCLocale_LanguageOf("en_GB.UTF-8"), "en");
    EXPECT_EQ(MCLocale_CountryOf("en_GB.UTF-8"), "GB");
    EXPECT_EQ(MCLocale_CountryOf("fr"), "");
    EXPECT_EQ(MCLocale_LanguageOf("C"), "en");
}

// Gives the function bound to a name at this moment, so two calls around a mode change show
// whether it was rebound. An unknown name fails the test and gives null.
BuiltinFunc RoutineOf(const char* name)
{
    int id = -1;
    EXPECT_TRUE(Builtin_FindByName(name, &id)) << name;
    return id >= 0 ? g_pBuiltins[id].function : nullptr;
}

TEST_F(PlatformServicesTest, ReleaseModeRebindsTheGridBuiltins)
{
    // Registers the grid built-ins, which have to be in the table before their routines are looked
    // up.
    InitDSFunctions();
    const BuiltinFunc checkingSet = RoutineOf("ds_grid_set"), checkingGet = RoutineOf("ds_grid_get");
    CallWith("ovl_release_mode", {1.0});
    EXPECT_TRUE(g_bReleaseMode);
    EXPECT_NE(RoutineOf("ds_grid_set"), checkingSet);
    EXPECT_NE(RoutineOf("ds_grid_get"), checkingGet);
    // Switching off must bring back the very same routines, and it also leaves the global flag off
    // for later tests.
    CallWith("ovl_release_mode", {0.0});
    EXPECT_FALSE(g_bReleaseMode);
    EXPECT_EQ(RoutineOf("ds_grid_set"), checkingSet);
    EXPECT_EQ(RoutineOf("ds_grid_get"), checkingGet);
}

TEST_F(PlatformServicesTest, PauseEventLastsOneFrame)
{
    // Pending focus changes are global; the reset and the first tick give a known state with no
    // pause.
    PauseEvent_Reset();
    Tamrik_Tick();
    EXPECT_EQ(Real("os_is_paused"), 0);
    PauseEvent_WindowKeyChanged(true); // focus lost
    Tamrik_Tick();
    EXPECT_EQ(Real("os_is_paused"), 1);
    // The focus is still away at this tick, yet the event is over: it marks the change, not the
    // whole time without focus.
    Tamrik_Tick();
    EXPECT_EQ(Real("os_is_paused"), 0);
    // Focus back before the next step: no pause.
    PauseEvent_WindowKeyChanged(true);
    // A loss and a return between two ticks cancel out, because the event is only settled when the
    // tick runs.
    PauseEvent_WindowKeyChanged(false);
    Tamrik_Tick();
    EXPECT_EQ(Real("os_is_paused"), 0);
    EXPECT_EQ(Real("window_has_focus"), 1);
}

TEST_F(PlatformServicesTest, RawDevicePositionsCoverEleven)
{
    // Index 10 is the last of eleven devices, numbered 0 to 10; asking for 11 answers 0.
    g_IOMouseX[10] = 77;
    g_IOMouseY[10] = 88;
    EXPECT_EQ(Real("device_mouse_raw_x", {10.0}), 77);
    EXPECT_EQ(Real("device_mouse_raw_y", {10.0}), 88);
    EXPECT_EQ(Real("device_mouse_raw_x", {11.0}), 0);
    EXPECT_EQ(Real("device_mouse_x_to_gui", {10.0}), -999); // no result for device 10
    g_IOMouseX[10] = g_IOMouseY[10] = 0;
}

TEST_F(PlatformServicesTest, InertServicesAnswerTheirFixedValues)
{
    EXPECT_EQ(Real("extension_stubfunc_real"), 0);
    EXPECT_EQ(Text("extension_stubfunc_string"), "");
    EXPECT_EQ(Text("facebook_status"), "IDLE");
    // What the inert platform answers for every service that returns a value, asked in a place it accepts.
    const TArg text = std::string("x"), one = 1.0;
    const struct
    {
        const char* name;
        std::vector<TArg> args;
    } reals[] = {
        {"ads_get_display_width", {4.0}},
        {"ads_get_display_height", {0.0}},
        {"facebook_init", {}},
        {"facebook_login", {text, one}},
        {"facebook_graph_request", {text, text, one, one}},
        {"facebook_dialog", {text, one, one}},
        {"facebook_post_message", {text, text, text, text, text, text, text}},
        {"facebook_send_invite", {text, text, text, text, text}},
        {"facebook_logout", {}},
        {"achievement_login_status", {}},
        {"Tamrik_OF_IsOnline", {}},
        {"Tamrik_GetCPUDetails", {}},
    };
    for (const auto& c : reals)
        EXPECT_EQ(Real(c.name, c.args), 0) << c.name;
    for (const char* name :
         {"facebook_user_id", "facebook_accesstoken", "openfeint_accept_challenge", "Tamrik_OF_AcceptChallenge"})
        EXPECT_EQ(Text(name), "") << name;
    // Covers all the calls above at once: none of them may have left an error behind.
    EXPECT_EQ(LastError(), "");
    // Advertising slots run from 0 to 4, so 4 is the last one accepted and 5 the first refused.
    CallWith("ads_move", {0.0, 0.0, 4.0});
    EXPECT_EQ(LastError(), "");
    CallWith("ads_move", {0.0, 0.0, 5.0});
    EXPECT_NE(LastError().find("Illegal advertising slot number"), std::string::npos);
    ClearLastError();
    // A refused slot has no display size.
    EXPECT_EQ(Real("ads_get_display_width", {5.0}), 0);
    EXPECT_EQ(Real("ads_get_display_height", {5.0}), 0);
    EXPECT_NE(LastError().find("Illegal advertising slot number"), std::string::npos);
    ClearLastError();
    // One text after the event name passes without an error, while two numbers are refused as
    // malformed.
    CallWith("analytics_event_ext", {std::string("start"), std::string("odd")});
    EXPECT_EQ(LastError(), "");
    CallWith("analytics_event_ext", {std::string("start"), 1.0, 2.0});
    EXPECT_NE(LastError().find("malformed analytics parameter"), std::string::npos);
    ClearLastError();
    EXPECT_EQ(Real("winphone_tile_cycle_images", {1.0}), 0);
    EXPECT_NE(LastError().find("Illegal argument count"), std::string::npos);
    EXPECT_EQ(Real("push_local_notification", {0.0, 0.0, 0.0, 0.0}), 0);
    // Since nothing is ever scheduled here, there is no first notification, and the answer is -1.
    EXPECT_EQ(Real("push_get_first_local_notification", {1.0}), -1);
    // The number of names is fixed here, so adding or dropping one has to be matched in this line.
    ASSERT_EQ(OtherPlatform_NameCount(), 276);
    // All the names get the same mixed arguments and answer -1 regardless, so a script written for
    // another platform can still call them.
    for (int i = 0; i < OtherPlatform_NameCount(); ++i)
        EXPECT_EQ(Real(OtherPlatform_Name(i), {1.0, std::string("x")}), -1) << OtherPlatform_Name(i);
}

// The phone tile built-ins say on the debug console that this platform has no tiles; given anything but the one
// text they take, each prints its own usage line instead, and the image cycle takes one to nine texts.
TEST_F(PlatformServicesTest, PhoneTileBuiltinsSayTheyAreNotSupportedOrHowToCallThem)
{
    const std::string notSupported = "Windows Phone functionality not supported on this platform\n";
    // Each built-in is paired with the word its usage line shows for the argument; the full line
    // is put together in the loop.
    const std::pair<const char*, const char*> texts[] = {
        {"winphone_tile_title", "title"},
        {"winphone_tile_back_title", "title"},
        {"winphone_tile_back_content", "content"},
        {"winphone_tile_back_content_wide", "content"},
        {"winphone_tile_front_image", "filename"},
        {"winphone_tile_front_image_small", "filename"},
        {"winphone_tile_front_image_wide", "filename"},
        {"winphone_tile_back_image", "filename"},
        {"winphone_tile_back_image_wide", "filename"},
        {"winphone_tile_icon_image", "filename"},
        {"winphone_tile_small_icon_image", "filename"},
        {"winphone_tile_small_background_image", "filename"},
    };
    for (const auto& [name, argument] : texts)
    {
        SCOPED_TRACE(name);
        const std::string usage = "incorrect arguments to " + std::string(name) + "( " + argument + " )\n";
        CDebugConsoleCapture debug(DebugConsole);
        // The three calls are one text, then a number, then two texts. The first gets the notice;
        // the wrong kind and the wrong count both get the usage line.
        EXPECT_EQ(Real(name, {std::string("a.png")}), 0);
        EXPECT_EQ(debug.m_Text, notSupported);
        // The capture keeps adding to its text, so it is emptied between calls to compare one
        // message at a time.
        debug.Clear();
        EXPECT_EQ(Real(name, {1.0}), 0);
        EXPECT_EQ(debug.m_Text, usage);
        debug.Clear();
        Real(name, {std::string("a.png"), std::string("b.png")});
        EXPECT_EQ(debug.m_Text, usage);
    }
    {
        CDebugConsoleCapture debug(DebugConsole);
        // These two set no result, which Real reports as -999, whereas the wide content call
        // answers a real 0.
        EXPECT_EQ(Real("winphone_tile_count", {3.0}), -999); // no result
        EXPECT_EQ(Real("winphone_tile_background_colour", {255.0}), -999);
        EXPECT_EQ(Real("winphone_tile_wide_content", {std::string("a"), 1.0}), 0);
        // One notice for each of the three calls, and no usage line among them.
        EXPECT_EQ(debug.m_Text, notSupported + notSupported + notSupported);
    }
    const std::string cycleUsage =
        "incorrect arguments to winphone_tile_cycle_images( filename1, filename2, ... up to filename9 )\n";
    // The counts lie on both sides of each limit: 0 and 10 are refused, 1 and 9 are the smallest
    // and largest accepted.
    for (int count : {0, 1, 9, 10})
    {
        SCOPED_TRACE(count);
        CDebugConsoleCapture debug(DebugConsole);
        ClearLastError();
        const bool fits = count >= 1 && count <= 9;
        EXPECT_EQ(Real("winphone_tile_cycle_images", std::vector<TArg>(static_cast<size_t>(count), std::string("a"))),
                  0);
        EXPECT_EQ(debug.m_Text, fits ? notSupported : cycleUsage);
        // An error is reported exactly when the count does not fit, so an accepted call must leave
        // none.
        EXPECT_EQ(LastError().find("Illegal argument count") != std::string::npos, !fits);
    }
}

TEST_F(PlatformServicesTest, FileFiltersGiveTheirExtensions)
{
    using V = std::vector<std::string>;
    // Extensions come from the patterns after the bar, split at semicolons and without their
    // leading star and dot. The pattern *.* names no extension, and a trailing description without
    // a pattern adds nothing.
    EXPECT_EQ(Platform_ParseFileFilters("Text files|*.txt"), V{"txt"});
    EXPECT_EQ(Platform_ParseFileFilters("Images|*.png;*.jpg"), (V{"png", "jpg"}));
    EXPECT_EQ(Platform_ParseFileFilters("*.*"), V{});
    EXPECT_EQ(Platform_ParseFileFilters("Text|*.txt|Other"), V{"txt"});
    EXPECT_EQ(Platform_ParseFileFilters(""), V{});

    // The console shows the filter taken apart, or that it holds none.
    const std::pair<const char*, const char*> logs[] = {
        {"Images|*.png;*.jpg", "-------------------------------\nfilters - original Images|*.png;*.jpg\n"
                               "filter extension=png\nfilter extension=jpg\n-------------------------------\n"},
        {"", "-------------------------------\nfilters - original \nWARNING: No file filters found ''\n"},
    };
    for (const auto& [filter, log] : logs)
    {
        // A new capture for each filter, so the comparison covers the whole output of one call.
        CDebugConsoleCapture debug(DebugConsole);
        Platform_ParseFileFilters(filter);
        EXPECT_EQ(debug.m_Text, log) << filter;
    }
}

TEST_F(PlatformServicesTest, MessagesAndNoticesReachTheirConsoles)
{
    {
        CDebugConsoleCapture debug(DebugConsole);
        // A number is accepted as the message and shown without decimals, as 12.
        CallWith("show_message", {12.0});
        CallWith("show_message", {std::string("top#bottom")});
        CallWith("push_local_notification", {0.0, 0.0, std::string("t"), std::string("x")});
        EXPECT_NE(debug.m_Text.find("Orvantis: 12\n"), std::string::npos) << debug.m_Text;
        // Old-format data: '#' is a line break.
        EXPECT_EQ(debug.m_Text.find("top#bottom"), std::string::npos);
        // The line break is written as a carriage return, and the message ends with a newline.
        EXPECT_NE(debug.m_Text.find("Orvantis: top\rbottom\n"), std::string::npos) << debug.m_Text;
        EXPECT_NE(debug.m_Text.find("Push notification functionality not supported on this platform\n"),
                  std::string::npos);
    }
    CDebugConsoleCapture errors(ErrorConsole);
    EXPECT_EQ(Real("achievement_event", {std::string("first_blood")}), 0);
    // Compared as a whole: the error console must hold this one line and nothing from the calls
    // above.
    EXPECT_EQ(errors.m_Text, "Calling F_Tamrik_AchievementEvent\n");
}

} // namespace

// Each inert service hands the platform every argument from its own place: undefined in a place is refused as that
// argument (once, also where the slot check reads it first), and a place the service does not read as nothing.
TEST_F(PlatformServicesTest, InertServicesReadEachArgumentFromItsPlace)
{
    const TArg text = std::string("x"), one = 1.0;
    const struct
    {
        const char* name;
        std::vector<TArg> args;
        // One entry for each argument, giving the number named in the refusal when that place is
        // undefined, or empty when the place is not read. Tamrik_EnableAds reads only its first
        // two of five, and facebook_login skips its first. Test_EachInItsPlace serves the services
        // that read every place.
        std::vector<std::string> refused;
    } cases[] = {
        {"Tamrik_EnableAds", {one, one, one, one, one}, {"1", "2", "", "", ""}},
        {"ads_enable", {one, one, one}, {"1", "2", "3"}},
        {"ads_move", {one, one, one}, {"1", "2", "3"}},
        {"ads_get_display_width", {one}, {"1"}},
        {"ads_get_display_height", {one}, {"1"}},
        {"ads_disable", {one}, {"1"}},
        {"ads_event", {text}, {"1"}},
        {"ads_event_preload", {text}, {"1"}},
        {"ads_setup", {text, one}, {"1", ""}},
        {"shop_leave_rating", {text, text, text, text}, Test_EachInItsPlace(4)},
        {"Tamrik_LeaveRating", {text, text, text, text}, Test_EachInItsPlace(4)},
        {"facebook_login", {text, one}, {"", "2"}},
        {"facebook_graph_request", {text, text, one, one}, Test_EachInItsPlace(4)},
        {"facebook_dialog", {text, one, one}, Test_EachInItsPlace(3)},
        {"facebook_post_message", {text, text, text, text, text, text, text}, Test_EachInItsPlace(7)},
        {"facebook_send_invite", {text, text, text, text, text}, Test_EachInItsPlace(5)},
        {"analytics_event", {text}, {"1"}},
    };
    // A service that mixed up two places would name the wrong number here, and one that checked a
    // place twice would not match either.
    for (const auto& c : cases)
        EXPECT_EQ(Test_RefusedArguments(c.name, c.args), c.refused) << c.name;
}
