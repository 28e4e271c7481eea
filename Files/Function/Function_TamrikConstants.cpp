/*
 * Registers a fixed set of named numeric constants with the script compiler's constant table. The
 * names, values and a format condition sit in one read-only array, and a single loop walks it from
 * top to bottom and hands over the entries that suit the loaded game data. Platform constants go
 * in first through the shell, then the array. The choice depends on g_bNewFormatData at the moment
 * of the call, so that flag must already hold its final value; nothing here runs again if it
 * changes later.
 */
#include "Files/Function/Function_Tamrik.h"

#include "Files/Code/Constants.h"
#include "Files/Runner/HeaderChunk.h"
#include "Files/Shell/Shell.h"

namespace
{

// Says for which game data format an entry is registered. The loop in InitTamrikConstants tests
// just the two format-bound kinds, so a further kind added here would behave like ALWAYS until the
// loop gets a test for it.
enum EConstantData
{
    // Matches neither skip test, so the entry is registered whatever g_bNewFormatData holds.
    ALWAYS,
    OLD_FORMAT, // only when the game data is not of the new format
    NEW_FORMAT, // only when it is
};

// One row of the table. Values are not unique, so a name cannot be found back from a number:
// os_win32 and os_windows are both 0, and device_ios_ipad and device_tablet are both 2. The
// os_llvm_ rows are 65536 plus the value of the matching os_ row, for example os_llvm_ios = 65536
// + 3 = 65539, and a new row of that kind should keep the sum.
struct STamrikConstant
{
    // Points at a string literal, which lives as long as the program, so nobody has to free it.
    const char* name;
    double value;
    // Every row must state this explicitly; a row that left it out would be zero-initialised and
    // so count as ALWAYS, the first enumerator.
    EConstantData when;
};

// Operating systems, devices, browsers, challenges and leaderboards, achievement events and filters, asset kinds,
// ds kinds, social login modes and the on-screen keyboard, in registration order.
const STamrikConstant kTamrikConstants[] = {
    {"os_unknown", -1, ALWAYS},
    {"os_win32", 0, ALWAYS},
    {"os_windows", 0, ALWAYS},
    {"os_macosx", 1, ALWAYS},
    {"os_psp", 2, OLD_FORMAT},
    {"os_ios", 3, ALWAYS},
    {"os_android", 4, ALWAYS},
    {"os_symbian", 5, ALWAYS},
    {"os_linux", 6, ALWAYS},
    {"os_winphone", 7, ALWAYS},
    {"os_tizen", 8, ALWAYS},
    {"os_win8native", 9, ALWAYS},
    {"os_wiiu", 10, ALWAYS},
    {"os_3ds", 11, ALWAYS},
    {"os_psvita", 12, ALWAYS},
    {"os_bb10", 13, ALWAYS},
    {"os_ps4", 14, ALWAYS},
    {"os_xboxone", 15, ALWAYS},
    {"os_ps3", 16, ALWAYS},
    {"os_xbox360", 17, ALWAYS},
    {"os_uwp", 18, ALWAYS},
    {"os_amazon", 19, ALWAYS},
    {"os_llvm_win32", 65536, ALWAYS},
    {"os_llvm_macosx", 65537, ALWAYS},
    {"os_llvm_psp", 65538, ALWAYS},
    {"os_llvm_ios", 65539, ALWAYS},
    {"os_llvm_android", 65540, ALWAYS},
    {"os_llvm_symbian", 65541, ALWAYS},
    {"os_llvm_linux", 65542, ALWAYS},
    {"os_llvm_winphone", 65543, ALWAYS},
    {"device_ios_unknown", -1, ALWAYS},
    {"device_ios_iphone", 0, ALWAYS},
    {"device_ios_iphone_retina", 1, ALWAYS},
    {"device_ios_ipad", 2, ALWAYS},
    {"device_ios_ipad_retina", 3, ALWAYS},
    {"device_ios_iphone5", 4, ALWAYS},
    {"device_emulator", 256, ALWAYS},
    {"device_tablet", 2, ALWAYS},
    {"browser_not_a_browser", -1, ALWAYS},
    {"browser_unknown", 0, ALWAYS},
    {"browser_ie", 1, ALWAYS},
    {"browser_firefox", 2, ALWAYS},
    {"browser_chrome", 3, ALWAYS},
    {"browser_safari", 4, ALWAYS},
    {"browser_safari_mobile", 5, ALWAYS},
    {"browser_opera", 6, ALWAYS},
    {"browser_android_default", 7, ALWAYS},
    {"browser_windows_store", 8, ALWAYS},
    {"browser_tizen", 9, ALWAYS},
    {"browser_ie_mobile", 10, ALWAYS},
    {"of_challenge_win", 0, ALWAYS},
    {"of_challenge_lose", 1, ALWAYS},
    {"of_challenge_tie", 2, ALWAYS},
    {"leaderboard_type_number", 0, ALWAYS},
    {"leaderboard_type_time_mins_secs", 1, ALWAYS},
    {"achievement_our_info", 1002, ALWAYS},
    {"achievement_friends_info", 1003, ALWAYS},
    {"achievement_leaderboard_info", 1004, ALWAYS},
    {"achievement_achievement_info", 1005, ALWAYS},
    {"achievement_pic_loaded", 1006, ALWAYS},
    {"achievement_challenge_completed", 1007, ALWAYS},
    {"achievement_challenge_completed_by_remote", 1008, ALWAYS},
    {"achievement_challenge_received", 1009, ALWAYS},
    {"achievement_challenge_list_received", 1010, ALWAYS},
    {"achievement_challenge_launched", 1011, ALWAYS},
    {"achievement_stat_event", 1015, ALWAYS},
    {"achievement_filter_all_players", 0, ALWAYS},
    {"achievement_filter_friends_only", 1, ALWAYS},
    {"achievement_filter_favorites_only", 2, ALWAYS},
    {"achievement_filter_friends_alt", 3, ALWAYS},
    {"achievement_type_achievement_challenge", 0, ALWAYS},
    {"achievement_type_achievement_score", 1, ALWAYS},
    {"asset_unknown", -1, ALWAYS},
    {"asset_object", 0, ALWAYS},
    {"asset_sprite", 1, ALWAYS},
    {"asset_sound", 2, ALWAYS},
    {"asset_room", 3, ALWAYS},
    {"asset_background", 4, ALWAYS},
    {"asset_path", 5, ALWAYS},
    {"asset_script", 6, ALWAYS},
    {"asset_font", 7, ALWAYS},
    {"asset_timeline", 8, ALWAYS},
    {"ds_type_map", 1, ALWAYS},
    {"ds_type_list", 2, ALWAYS},
    {"ds_type_stack", 3, ALWAYS},
    {"ds_type_queue", 4, ALWAYS},
    {"ds_type_grid", 5, ALWAYS},
    {"ds_type_priority", 6, ALWAYS},
    {"fb_login_default", 0, ALWAYS},
    {"fb_login_fallback_to_webview", 1, ALWAYS},
    {"fb_login_no_fallback_to_webview", 2, ALWAYS},
    {"fb_login_forcing_webview", 3, ALWAYS},
    {"fb_login_use_system_account", 4, ALWAYS},
    {"fb_login_forcing_safari", 5, ALWAYS},
    {"kbv_type_default", 0, NEW_FORMAT},
    {"kbv_type_ascii", 1, NEW_FORMAT},
    {"kbv_type_url", 2, NEW_FORMAT},
    {"kbv_type_email", 3, NEW_FORMAT},
    {"kbv_type_numbers", 4, NEW_FORMAT},
    {"kbv_type_phone", 5, NEW_FORMAT},
    {"kbv_type_phone_name", 6, NEW_FORMAT},
    {"kbv_returnkey_default", 0, NEW_FORMAT},
    {"kbv_returnkey_go", 1, NEW_FORMAT},
    {"kbv_returnkey_google", 2, NEW_FORMAT},
    {"kbv_returnkey_join", 3, NEW_FORMAT},
    {"kbv_returnkey_next", 4, NEW_FORMAT},
    {"kbv_returnkey_route", 5, NEW_FORMAT},
    {"kbv_returnkey_search", 6, NEW_FORMAT},
    {"kbv_returnkey_send", 7, NEW_FORMAT},
    {"kbv_returnkey_yahoo", 8, NEW_FORMAT},
    {"kbv_returnkey_done", 9, NEW_FORMAT},
    {"kbv_returnkey_continue", 10, NEW_FORMAT},
    {"kbv_returnkey_emergency", 11, NEW_FORMAT},
    {"kbv_autocapitalize_none", 0, NEW_FORMAT},
    {"kbv_autocapitalize_words", 1, NEW_FORMAT},
    {"kbv_autocapitalize_sentences", 2, NEW_FORMAT},
    {"kbv_autocapitalize_characters", 3, NEW_FORMAT},
};

} // namespace

// Must run after the game data header has set g_bNewFormatData, since a row skipped here is simply
// absent from the constants.
void InitTamrikConstants()
{
    // The shell's own constants come before the table, so the shared rows follow them in
    // registration order.
    Shell().Platform_InitConstants();
    for (const STamrikConstant& constant : kTamrikConstants)
    {
        // With new-format data os_psp is left out, while os_llvm_psp, marked ALWAYS, stays.
        if (constant.when == OLD_FORMAT && g_bNewFormatData) continue;
        // With old-format data this drops the kbv_ rows, so a script of such a game can use those
        // names for itself.
        if (constant.when == NEW_FORMAT && !g_bNewFormatData) continue;
        Code_Constant_AddReal(constant.name, constant.value);
    }
}
