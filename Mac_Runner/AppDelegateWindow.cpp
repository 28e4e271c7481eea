// The application delegate's window: header options, full screen, content size, cursor, names and About box, and
// the debug and error windows.
#include "Mac_Runner/Mac_RunnerAppDelegate.h"

#include "Files/Graphics/GPUState.h"
#include "Files/Graphics_API/CommonOpenGL/Device.h"
#include "Files/IO/WindowControl.h"
#include "Files/IO/WindowRecord.h"
#include "Files/Option/OptionsIni.h"
#include "Files/Debug/InputQuery.h"
#include "Files/IO/PauseEvent.h"
#include "Files/Run/RunState.h"
#include "Files/Runner/HeaderChunk.h"
#include "Files/Support/Console.h"
#include "MacCompat/MCAlert.h"
#include "MacCompat/MCBundle.h"
#include "MacCompat/MCScreen.h"
#include "MacCompat/MCSystemVersion.h"
#include "Mac_Runner/MessageOverlay.h"
#include "Mac_Runner/WindowOptions.h"

#include <cstdio>

namespace
{

constexpr int TEXTURE_STAGES = 8;
constexpr int CURSOR_NONE = -1;

// True when at least one bit of the given mask is set in the game header.
bool Window_HasFlag(uint32_t flag)
{
    return (g_GameHeader.flags & flag) != 0;
}

} // namespace

// The success flag goes along with the numbers because a failed query may leave the version at
// 0.0, which must not be read as a real one.
bool Mac_RunnerAppDelegate::useOldSchoolFullScreenSwitching() const
{
    MCSystemVersion version = {};
    bool ok = MCSystem_GetVersion(&version);
    return Window_UseOldSchoolFullScreenSwitching(ok, version.major, version.minor);
}

// Applies the game header's window flags and then brings the window to the front. It may run more
// than once, so it sets states outright instead of flipping them.
void Mac_RunnerAppDelegate::setWindowOptions()
{
    g_bAutoHide = Window_HasFlag(kHeaderFlagAutoHide);
    // A full-screen window covers the screen and has no position to centre.
    if (!g_bFullScreen) Mac_CenterWindow();

    bool interpolate = Window_HasFlag(kHeaderFlagInterpolate);
    GR_D3D_SetInterpolation(interpolate);
    // The per-stage setting follows the global one, so the eight texture stages agree with it.
    for (int stage = 0; stage < TEXTURE_STAGES; ++stage)
        GR_D3D_SetInterpolationExt(stage, interpolate);

    // Only hiding happens here; showing the cursor again is left to applyCursorRule and
    // mouseExited.
    if (!Window_HasFlag(kHeaderFlagShowCursor)) hideMouseCursor();

    bool vsync = Window_HasFlag(kHeaderFlagSyncVertical);
    glView.setWaitForVBlank(vsync);
    GR_D3D_SetDisplayReset(0, vsync ? 1 : 0);

    // A window that is not sizeable is made fixed (not toggled: the options are applied more than once).
    bool sizeable = Window_HasFlag(kHeaderFlagSizeable);
    window.SetResizable(sizeable);

    // windowWillResize passes this flag to the resize rule, which can so tell sizes proposed
    // before the options were applied from later ones.
    g_bWindowOptionsApplied = true;
    Mac_ApplyWindowSizeLimits(g_WindowSizeLimits.minWidth, g_WindowSizeLimits.maxWidth, g_WindowSizeLimits.minHeight,
                              g_WindowSizeLimits.maxHeight);
    window.OrderFront();
}

// Switches by one of two routes. The old one does its work in oldSchoolToggleFullScreen; the other
// calls the will and did handlers itself around the switch, so the transition flag is up while the
// window changes.
void Mac_RunnerAppDelegate::toggleFullScreen()
{
    if (useOldSchoolFullScreenSwitching())
    {
        oldSchoolToggleFullScreen();
        return;
    }
    if (MCWindow_IsFullScreen(window))
    {
        // The order matters: this handler sets the windowed content size and raises the transition
        // flag before the window leaves full screen, and the did handler lowers the flag
        // afterwards.
        windowWillExitFullScreen();
        MCWindow_SetFullScreen(window, false);
        windowDidExitFullScreen();
    }
    else
    {
        windowWillEnterFullScreen();
        MCWindow_SetFullScreen(window, true);
        windowDidEnterFullScreen();
    }
}

// The switch happens only if the game's header allows the screen key; toggleFullScreen itself does
// not check this.
void Mac_RunnerAppDelegate::safeToggleFullScreen()
{
    if (Window_HasFlag(kHeaderFlagScreenKey)) toggleFullScreen();
}

// Does not go through the will and did handlers, so the transition flag stays as it was and the
// recorded state and the view are brought up to date here at the end.
void Mac_RunnerAppDelegate::oldSchoolToggleFullScreen()
{
    if (MCWindow_IsFullScreen(window))
    {
        // The content takes the size the view has once out of full screen (its windowed size), not the screen's.
        MCWindow_SetFullScreen(window, false);
        MCSize frame = window.ContentSize();
        window.SetContentSize(frame);
    }
    else
    {
        MCWindow_SetFullScreen(window, true);
    }
    // The window has switched by now, so the recorded state is taken from it before the view is
    // reshaped.
    Window_FollowFullScreen(window);
    glView.reshape();
}

// The cursor is hidden if either the hidden flag is set or the window record holds no cursor; both
// must be clear for it to show.
void Mac_RunnerAppDelegate::applyCursorRule()
{
    if (g_bCursorHidden || g_WindowRecord.cursor == CURSOR_NONE)
        hideMouseCursor();
    else
        showMouseCursor();
}

// Raises the transition flag that keeps windowStateChanged from following the window halfway
// through the switch.
void Mac_RunnerAppDelegate::windowWillEnterFullScreen()
{
    MCSize screen = MCScreen_MainFrameSize();
    glView.reshape();
    DebugConsole->Output("window will enter setting glView frame to width %d height %d\n",
                         static_cast<int>(screen.width), static_cast<int>(screen.height));
    g_bFullScreenTransition = true;
    applyCursorRule();
}

void Mac_RunnerAppDelegate::windowDidEnterFullScreen()
{
    // The flag drops first, then the state is taken from the window, which has finished its
    // switch.
    g_bFullScreenTransition = false;
    Window_FollowFullScreen(window);
    DebugConsole->Output("windowDidEnterFullScreen\n");
}

// The content size is set while the window is still full screen, so it has its windowed size to
// return to.
void Mac_RunnerAppDelegate::windowWillExitFullScreen()
{
    setContentSize();
    g_bFullScreenTransition = true;
}

void Mac_RunnerAppDelegate::windowDidExitFullScreen()
{
    g_bFullScreenTransition = false;
    // A resize noted as pending is carried out once here: the flag is cleared before
    // updateRoomSize runs, so the next exit does not repeat it.
    if (g_bWindowNeedsResize)
    {
        g_bWindowNeedsResize = false;
        DebugConsole->Output("Call to updateRoomSize as we exited full screen\n");
        updateRoomSize();
    }
    Window_FollowFullScreen(window);
}

// Sizes the content from the game header's window size, fitted to the visible part of the main
// screen with the title bar's height taken into account.
void Mac_RunnerAppDelegate::setContentSize()
{
    MCRect visible = MCScreen_MainVisibleFrame();
    double w = g_GameHeader.windowWidth, h = g_GameHeader.windowHeight;
    // Without a screen to measure, the game's own size stands.
    MCSize size = visible.width > 0 && visible.height > 0
                      ? Window_FitContentSize(w, h, visible.width, visible.height, window.TitleBarHeight())
                      : MCSize{w, h};
    std::printf("Setting content size to %f %f\n", size.width, size.height);
    // Flushed at once so the line is not held back in the buffer when standard output is a pipe or
    // a file.
    std::fflush(stdout);
    window.SetContentSize(size);
}

// Sets the content size first and reads it back last, because the render size has to come from
// what the window was actually given.
void Mac_RunnerAppDelegate::updateRoomSize()
{
    setContentSize();
    applyCursorRule();
    if (MCWindow_IsFullScreen(window))
    {
        MCSize screen = MCScreen_MainFrameSize();
        DebugConsole->Output("updateRoomSize setting new style glView frame to width %d height %d\n",
                             static_cast<int>(screen.width), static_cast<int>(screen.height));
        glView.reshape();
    }
    else
    {
        DebugConsole->Output("Not updating glView as not fullscreen (1)\n");
    }
    // The render size follows the size the window really got (the game's own size unless the window system
    // decided otherwise).
    glView.setRenderSize(window.ContentSize());
}

void Mac_RunnerAppDelegate::windowStateChanged()
{
    // A switch under way, or one the game asked for and the next frame makes, decides the state; otherwise it
    // follows the window (a window manager finishing a switch late, or the user's own).
    if (!g_bFullScreenTransition && g_WindowRecord.modeChangePending == 0) Window_FollowFullScreen(window);
}

// Follows a resize of the window with the view and the render size. A window that is not resizable
// is ignored here; its render size is set by updateRoomSize.
void Mac_RunnerAppDelegate::mainWindowResized()
{
    if (!bWindowResizable) return;
    MCSize size = window.ContentSize();
    DebugConsole->Output("window width = %f, window height = %f\n", size.width, size.height);
    // An empty size leaves nothing to render into, so the previous render size is kept.
    if (size.width <= 0 || size.height <= 0) return;
    // The view fills the window: it is cleared whole and renders at the window's size.
    glView.reshape();
    glView.setRenderSize({static_cast<float>(size.width), static_cast<float>(size.height)});
}

// Answers with the size the window may take. The frame and content sizes both go in, since the
// proposal can be compared with either and their difference is the window's border.
MCSize Mac_RunnerAppDelegate::windowWillResize(MCSize proposed)
{
    return Window_ConstrainResize(proposed, window.FrameSize(), window.ContentSize(), g_WindowSizeLimits,
                                  g_bWindowOptionsApplied, Window_HasFlag(kHeaderFlagSizeable));
}

bool Mac_RunnerAppDelegate::windowShouldZoom() const
{
    return Window_HasFlag(kHeaderFlagSizeable);
}

void Mac_RunnerAppDelegate::hideMouseCursor()
{
    Mac_HideMouseCursor();
}

void Mac_RunnerAppDelegate::showMouseCursor()
{
    Mac_ShowMouseCursor();
}

// Undoes what mouseExited did: the cursor goes back to hidden if the game's rule asks for it.
void Mac_RunnerAppDelegate::mouseEntered()
{
    applyCursorRule();
}

// Shown without asking the rule, so that a game that hides its cursor does not hide it outside the
// window as well.
void Mac_RunnerAppDelegate::mouseExited()
{
    showMouseCursor();
}

void Mac_RunnerAppDelegate::propagateGameName(const char* text)
{
    Window_PropagateGameName(text);
}

void Mac_RunnerAppDelegate::propagateCopyright(const char* text)
{
    Window_PropagateCopyright(text);
}

void Mac_RunnerAppDelegate::showAboutWindow()
{
    const std::string& name = Window_DisplayName();
    if (name.empty())
    {
        // A bundle without this entry gives an empty text, not an error.
        MCAlert_Run("About", MCBundle::Main().InfoValue("CFBundleName").value_or("").c_str(), {"OK"});
        return;
    }
    char text[1024];
    std::snprintf(text, sizeof(text), "%s\nVersion %d.%d.%d\n%s", name.c_str(), g_AboutVersionMajor,
                  g_AboutVersionMinor, g_AboutVersionBuild, Window_AboutCopyright().c_str());
    MCAlert_Run(("About " + name).c_str(), text, {"OK"});
}

void Mac_RunnerAppDelegate::debugWindowRun()
{
    g_bPaused = false;
}

void Mac_RunnerAppDelegate::debugWindowPause()
{
    // The pause is refused while a message or panel is up, since the game is already waiting for
    // it.
    if (!windowMessage.bIsInMessageMode) g_bPaused = true;
}

// Sets the pause together with the step request, so the game is left in the paused state around
// the step. Ignored while a message is up.
void Mac_RunnerAppDelegate::debugWindowSingleStep()
{
    if (windowMessage.bIsInMessageMode) return;
    g_bPaused = true;
    singleStep = true;
}

void Mac_RunnerAppDelegate::debugWindowSingleStop()
{
    enterState(ES_TERMINATED);
}

// Shows the text, then completes the waiting query. A negative result from the alert means it
// could not be shown.
void Mac_RunnerAppDelegate::errorWindowOpenWithMessage(const char* text)
{
    if (MCAlert_Run(window.Title().c_str(), text, {"OK"}) < 0)
    {
        // No window could be shown: the text must not be lost.
        std::fprintf(stderr, "%s\n", text != nullptr ? text : "");
        std::fflush(stderr);
    }
    // Runs even if no window appeared, so a query waiting on this error still gets its answer.
    errorWindowOKClicked();
}

void Mac_RunnerAppDelegate::errorWindowOKClicked()
{
    // An id of -1 means no query is waiting. It is put back after the answer, so a second call
    // completes nothing.
    if (errorWindowQueryId >= 0)
    {
        InputQuery_Complete(errorWindowQueryId, 1, "OK");
        errorWindowQueryId = -1;
    }
}

void Mac_RunnerAppDelegate::WindowDidBecomeKey(MCWindow&)
{
    // The argument tells whether the window lost the keyboard: false here, true in
    // WindowDidResignKey.
    PauseEvent_WindowKeyChanged(false);
}

void Mac_RunnerAppDelegate::WindowDidResignKey(MCWindow&)
{
    PauseEvent_WindowKeyChanged(true);
}
