/*
 * Lets games call advertising, store rating, social network, analytics and phone tile functions on
 * a platform that lacks them. A call takes one of a few routes: on to a Platform_ method of
 * Shell(), to a shared routine such as Builtin_Zero or Builtin_NoResult, or to a line on the debug
 * console. Some wrappers check their arguments first, namely the advertising slot and the
 * analytics pairs, and skip the platform call when the check fails. The wrappers keep no state of
 * their own. The table near the end ties names to routines and InitInertPlatformFunctions
 * registers it.
 */
#include "Files/Function/Function_InertPlatform.h"

#include "Files/Code/ArgReaders.h"
#include "Files/Code/Builtins.h"
#include "Files/Code/ErrorReport.h"
#include "Files/Function/BuiltinResult.h"
#include "Files/IO/PlatformTestSeams.h"
#include "Files/Support/Console.h"
#include "Files/Shell/Shell.h"

#include <cstring>

namespace
{

// The last slot that is accepted, not a count: slots 0 to 4 make five.
constexpr uint32_t ADS_SLOT_LAST = 4;
// Must agree with the usage line of winphone_tile_cycle_images, which names filename1 up to
// filename9.
constexpr int TILE_CYCLE_MAX_IMAGES = 9;
// Carries its own line break, because the calls that print it add none.
constexpr const char* TILE_NOT_SUPPORTED = "Windows Phone functionality not supported on this platform\n";

TK_BUILTIN(F_FacebookStatus)
{
    // The platform's answer is passed on as a string result; the user id and access token below
    // work the same way.
    Result_SetString(result, Shell().Platform_FacebookStatus());
}

TK_BUILTIN(F_FacebookUserId)
{
    Result_SetString(result, Shell().Platform_FacebookUserId());
}

TK_BUILTIN(F_FacebookAccessToken)
{
    Result_SetString(result, Shell().Platform_FacebookAccessToken());
}

// An advertising slot above 4 (read unsigned) is reported; true for a slot the platform may be asked about.
bool CheckAdsSlot(RValue* args, int index)
{
    // Slot 4 passes and slot 5 is reported. The report does not end the built-in, so callers have
    // to heed the false result and leave the platform alone.
    if (TKGU32(args, index) > ADS_SLOT_LAST)
    {
        Error_ReportWithContext("Illegal advertising slot number", false);
        return false;
    }
    return true;
}

// Tamrik_DisableAds is registered with no arguments: a call without one means slot 0.
TK_BUILTIN(F_AdsDisable)
{
    // The test on argc comes first so that args is not read when the call has none. With no
    // argument slot 0 is disabled, with 3 slot 3 is, and with 7 the error is reported and nothing
    // is disabled.
    if (argc == 0 || CheckAdsSlot(args, 0)) Shell().Platform_DisableAds(argc > 0 ? TKGI32(args, 0) : 0);
}

TK_BUILTIN(F_AdsMove)
{
    // The slot is the third argument here. It is checked before the platform is called; the two
    // coordinates go over as given.
    if (CheckAdsSlot(args, 2)) Shell().Platform_AdsMove(TKGR(args, 0), TKGR(args, 1), TKGI32(args, 2));
}

TK_BUILTIN(F_AdsDisplayWidth)
{
    // Zero is written before the check, so an illegal slot still leaves a number in result. For a
    // good slot the platform's width replaces it.
    Result_SetReal(result, 0);
    if (CheckAdsSlot(args, 0)) Result_SetReal(result, Shell().Platform_AdsDisplayWidth(TKGI32(args, 0)));
}

TK_BUILTIN(F_AdsDisplayHeight)
{
    // Same order as for the width: zero first, then the platform's height if the slot passes.
    Result_SetReal(result, 0);
    if (CheckAdsSlot(args, 0)) Result_SetReal(result, Shell().Platform_AdsDisplayHeight(TKGI32(args, 0)));
}

TK_BUILTIN(F_AnalyticsEventExt)
{
    // Argument 0 is the event name and the pairs start at 1. The bound on i + 1 keeps the second
    // half of a pair inside args, so a last argument without a partner is not examined.
    for (int i = 1; i + 1 < argc; i += 2)
    {
        // The pairs are all checked before anything is sent, so one bad pair drops the whole event
        // and none of it reaches the platform.
        if (!Arg_IsString(args, i) || !Arg_IsNumber(args, i + 1))
        {
            Error_Show("malformed analytics parameter must be string, number pair", false);
            return;
        }
    }
    // The count is in pairs: five arguments give (5 - 1) / 2 = 2, and six also give 2, leaving the
    // odd one out. With the name alone the platform gets 0 and a null pointer. Otherwise the
    // pointer leads straight into args, just past the name.
    Shell().Platform_AnalyticsEventExt(TKGS(args, 0), argc > 1 ? (argc - 1) / 2 : 0, argc > 1 ? args + 1 : nullptr);
}

// The one-argument tile built-ins: the not-supported line for one text, else the built-in's own usage line.
template <const char* usage> TK_BUILTIN(F_TileText)
{
    // The chosen text is printed through "%s", so a percent sign in it would be printed and not
    // taken as a format. Both outcomes end with the result 0, so a script cannot tell them apart.
    DebugConsole->Output("%s", argc == 1 && Arg_IsString(args, 0) ? TILE_NOT_SUPPORTED : usage);
    Result_SetReal(result, 0);
}

TK_BUILTIN(F_TileNotSupported)
{
    // Prints without looking at the arguments, then answers 0.
    DebugConsole->Output("%s", TILE_NOT_SUPPORTED);
    Result_SetReal(result, 0);
}

TK_BUILTIN(F_TileNotSupportedNoResult)
{
    // Differs from F_TileNotSupported in leaving result untouched; the tile count and background
    // colour names use this form.
    DebugConsole->Output("%s", TILE_NOT_SUPPORTED);
}

TK_BUILTIN(F_TileCycleImages)
{
    Result_SetReal(result, 0);
    // The name is registered with a free argument count, so the limits are kept here: one to nine
    // arguments, the first a string. The types of the later ones are not checked. Ten arguments,
    // or none, lead to the usage line and the error report, with 0 already set as the result.
    if (argc >= 1 && argc <= TILE_CYCLE_MAX_IMAGES && Arg_IsString(args, 0))
    {
        DebugConsole->Output("%s", TILE_NOT_SUPPORTED);
        return;
    }
    DebugConsole->Output("incorrect arguments to winphone_tile_cycle_images( filename1, filename2, ... up to "
                         "filename9 )\n");
    Error_ReportWithContext("Illegal argument count", false);
}

// These are named arrays because a template argument for F_TileText must be an object with static
// storage; a string literal is not allowed there. Each array makes a separate routine with its own
// usage line.
constexpr char kUsageTitle[] = "incorrect arguments to winphone_tile_title( title )\n";
constexpr char kUsageBackTitle[] = "incorrect arguments to winphone_tile_back_title( title )\n";
constexpr char kUsageBackContent[] = "incorrect arguments to winphone_tile_back_content( content )\n";
constexpr char kUsageBackContentWide[] = "incorrect arguments to winphone_tile_back_content_wide( content )\n";
constexpr char kUsageFrontImage[] = "incorrect arguments to winphone_tile_front_image( filename )\n";
constexpr char kUsageFrontImageSmall[] = "incorrect arguments to winphone_tile_front_image_small( filename )\n";
constexpr char kUsageFrontImageWide[] = "incorrect arguments to winphone_tile_front_image_wide( filename )\n";
constexpr char kUsageBackImage[] = "incorrect arguments to winphone_tile_back_image( filename )\n";
constexpr char kUsageBackImageWide[] = "incorrect arguments to winphone_tile_back_image_wide( filename )\n";
constexpr char kUsageIconImage[] = "incorrect arguments to winphone_tile_icon_image( filename )\n";
constexpr char kUsageSmallIconImage[] = "incorrect arguments to winphone_tile_small_icon_image( filename )\n";
constexpr char kUsageSmallBackgroundImage[] =
    "incorrect arguments to winphone_tile_small_background_image( filename )\n";

// The extension stubs answer 0 and "", unless a test has queued answers for them (the test seam).
TK_BUILTIN(F_ExtensionStubReal)
{
    // A queued answer has already been put into result when the call returns true, so the default
    // must not run after it and overwrite it.
    if (!Platform_TakeExtensionAnswer(result)) Builtin_Zero(result, self, other, argc, args);
}

TK_BUILTIN(F_ExtensionStubString)
{
    if (!Platform_TakeExtensionAnswer(result)) Builtin_EmptyText(result, self, other, argc, args);
}

// A built-in answering what the platform call gives, as a real.
#define TK_PLATFORM_REAL(call)                                                                                         \
    [](RValue& result, CInstance*, CInstance*, int, RValue* args)                                                      \
    {                                                                                                                  \
        (void)args;                                                                                                    \
        Result_SetReal(result, call);                                                                                  \
    }

// A count of -1 leaves the number of arguments to the routine. Other counts follow the script
// signature and can exceed what is used: Tamrik_EnableAds takes five, forwards the first two and
// fixes the slot at 0, and ads_setup takes two and forwards one. TK_PLATFORM_REAL pastes its
// expression into a lambda without captures, so args in a row means that lambda's parameter and
// the row can hold a plain function pointer. facebook_login passes the address of its first
// argument, leaving the value unconverted for the platform.
const SBuiltinEntry kInertFunctions[] = {
    // advertising, clickables and rating
    {"Tamrik_EnableAds", TK_PLATFORM_CALL(Shell().Platform_EnableAds(TKGR(args, 0), TKGR(args, 1), 0)), 5, false},
    {"ads_enable", TK_PLATFORM_CALL(Shell().Platform_EnableAds(TKGR(args, 0), TKGR(args, 1), TKGI32(args, 2))), 3,
     false},
    {"Tamrik_DisableAds", F_AdsDisable, 0, false},
    {"ads_disable", F_AdsDisable, 1, false},
    {"ads_move", F_AdsMove, 3, false},
    {"ads_get_display_width", F_AdsDisplayWidth, 1, false},
    {"ads_get_display_height", F_AdsDisplayHeight, 1, false},
    {"ads_event", TK_PLATFORM_CALL(Shell().Platform_AdsEvent(TKGS(args, 0))), 1, false},
    {"ads_event_preload", TK_PLATFORM_CALL(Shell().Platform_AdsEventPreload(TKGS(args, 0))), 1, false},
    {"ads_setup", TK_PLATFORM_CALL(Shell().Platform_AdsSetup(TKGS(args, 0))), 2, false},
    {"ads_interstitial_available", Builtin_Zero, 0, false},
    {"ads_interstitial_display", Builtin_Zero, 0, false},
    {"ads_engagement_available", Builtin_Zero, 1, false},
    {"ads_engagement_active", Builtin_Zero, 1, false},
    {"ads_engagement_launch", Builtin_NoResult, 1, false},
    {"ads_set_reward_callback", Builtin_NoResult, 1, false},
    {"clickable_add", Builtin_NoResult, 6, false},
    {"clickable_add_ext", Builtin_NoResult, 8, false},
    {"clickable_change", Builtin_NoResult, 4, false},
    {"clickable_change_ext", Builtin_NoResult, 5, false},
    {"clickable_delete", Builtin_NoResult, 1, false},
    {"clickable_exists", Builtin_NoResult, 1, false},
    {"clickable_set_style", Builtin_NoResult, 2, false},
    {"shop_leave_rating",
     TK_PLATFORM_CALL(Shell().Platform_LeaveRating(TKGS(args, 0), TKGS(args, 1), TKGS(args, 2), TKGS(args, 3))), 4,
     false},
    {"Tamrik_LeaveRating",
     TK_PLATFORM_CALL(Shell().Platform_LeaveRating(TKGS(args, 0), TKGS(args, 1), TKGS(args, 2), TKGS(args, 3))), 4,
     false},
    // social network
    {"facebook_init", TK_PLATFORM_REAL(Shell().Platform_FacebookInit()), 0, false},
    {"facebook_logout", TK_PLATFORM_REAL(Shell().Platform_FacebookLogout()), 0, false},
    {"facebook_login", TK_PLATFORM_REAL(Shell().Platform_FacebookLogin(&args[0], TKGI32(args, 1))), 2, false},
    {"facebook_status", F_FacebookStatus, 0, false},
    {"facebook_graph_request",
     TK_PLATFORM_REAL(
         Shell().Platform_FacebookGraphRequest(TKGS(args, 0), TKGS(args, 1), TKGI32(args, 2), TKGI32(args, 3))),
     4, false},
    {"facebook_dialog",
     TK_PLATFORM_REAL(Shell().Platform_FacebookDialog(TKGS(args, 0), TKGI32(args, 1), TKGI32(args, 2))), 3, false},
    {"facebook_launch_offerwall", Builtin_Zero, 1, false},
    {"facebook_post_message",
     TK_PLATFORM_REAL(Shell().Platform_FacebookPostMessage(TKGS(args, 0), TKGS(args, 1), TKGS(args, 2), TKGS(args, 3),
                                                           TKGS(args, 4), TKGS(args, 5), TKGS(args, 6))),
     7, false},
    {"facebook_send_invite",
     TK_PLATFORM_REAL(Shell().Platform_FacebookSendInvite(TKGS(args, 0), TKGS(args, 1), TKGS(args, 2), TKGS(args, 3),
                                                          TKGS(args, 4))),
     5, false},
    {"facebook_user_id", F_FacebookUserId, 0, false},
    {"facebook_accesstoken", F_FacebookAccessToken, 0, false},
    {"facebook_check_permission", Builtin_Zero, 1, false},
    {"facebook_request_read_permissions", Builtin_Zero, 1, false},
    {"facebook_request_publish_permissions", Builtin_Zero, 1, false},
    // analytics
    {"analytics_event", TK_PLATFORM_CALL(Shell().Platform_AnalyticsEvent(TKGS(args, 0))), 1, false},
    {"analytics_event_ext", F_AnalyticsEventExt, -1, false},
    // Windows-Phone tiles
    {"winphone_tile_title", F_TileText<kUsageTitle>, 1, false},
    {"winphone_tile_back_title", F_TileText<kUsageBackTitle>, 1, false},
    {"winphone_tile_back_content", F_TileText<kUsageBackContent>, 1, false},
    {"winphone_tile_back_content_wide", F_TileText<kUsageBackContentWide>, 1, false},
    {"winphone_tile_front_image", F_TileText<kUsageFrontImage>, 1, false},
    {"winphone_tile_front_image_small", F_TileText<kUsageFrontImageSmall>, 1, false},
    {"winphone_tile_front_image_wide", F_TileText<kUsageFrontImageWide>, 1, false},
    {"winphone_tile_back_image", F_TileText<kUsageBackImage>, 1, false},
    {"winphone_tile_back_image_wide", F_TileText<kUsageBackImageWide>, 1, false},
    {"winphone_tile_icon_image", F_TileText<kUsageIconImage>, 1, false},
    {"winphone_tile_small_icon_image", F_TileText<kUsageSmallIconImage>, 1, false},
    {"winphone_tile_small_background_image", F_TileText<kUsageSmallBackgroundImage>, 1, false},
    {"winphone_tile_count", F_TileNotSupportedNoResult, 1, false},
    {"winphone_tile_background_color", F_TileNotSupportedNoResult, 1, false},
    {"winphone_tile_background_colour", F_TileNotSupportedNoResult, 1, false},
    {"winphone_tile_wide_content", F_TileNotSupported, 2, false},
    {"winphone_tile_cycle_images", F_TileCycleImages, -1, false},
    // extension stubs
    {"extension_stubfunc_real", F_ExtensionStubReal, 0, false},
    {"extension_stubfunc_string", F_ExtensionStubString, 0, false},
};

#undef TK_PLATFORM_REAL

} // namespace

// Adds the whole table in one step; a new stub needs just a row above to be registered here.
void InitInertPlatformFunctions()
{
    Builtin_RegisterTable(kInertFunctions);
}
