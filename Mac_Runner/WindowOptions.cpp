#include "Mac_Runner/WindowOptions.h"

#include "Files/IO/WindowRecord.h"
#include "MacCompat/MCBundle.h"
#include "MacCompat/MCScreen.h"
#include "Mac_Runner/Mac_RunnerAppDelegate.h"

bool g_bFullScreen = false;
bool g_bFullScreenTransition = false;
bool g_bAutoHide = false;
bool g_bCursorHidden = false;
bool g_bWindowOptionsApplied = false;
SWindowSizeLimits g_WindowSizeLimits;

namespace
{

constexpr const char* DEFAULT_COPYRIGHT = "Made with TKG";

// The string is created on first use and never deleted, so references to it stay valid even while
// static objects are destroyed at exit.
std::string& Window_DisplayNameText()
{
    static auto* name = new std::string();
    return *name;
}

std::string* g_pCopyright = nullptr;

} // namespace

bool Window_UseOldSchoolFullScreenSwitching(bool queryOK, int major, int minor)
{
    if (!queryOK) return true;
    // 10.6 gives true, while 10.7 and 11.0 give false.
    return major < 10 || (major == 10 && minor < 7);
}

// Only shrinks, first to the width and then, from that result, to the height, so both steps keep
// the proportions. 1600x1200 in a visible 1280x800 with minimum height 32 becomes 1280x960, then
// 1024x768 for the 768 available.
MCSize Window_FitContentSize(double w, double h, double visibleWidth, double visibleHeight, double minimumHeight)
{
    double available = visibleHeight - minimumHeight;
    double width = w, height = h;
    if (visibleWidth < w)
    {
        float ratio = static_cast<float>(w / visibleWidth);
        height = h / ratio;
        width = visibleWidth;
    }
    if (available < height)
    {
        float ratio = static_cast<float>(height / available);
        width = width / ratio;
        height = available;
    }
    return {width, height};
}

MCSize Window_ConstrainResize(MCSize proposed, MCSize frame, MCSize content, const SWindowSizeLimits& limits,
                              bool optionsApplied, bool sizeable)
{
    if (optionsApplied && !sizeable) return frame;
    // Limits apply to the content but the proposed size is the frame's. A frame of 820x640 around
    // 800x600 adds 20 and 40, so a minimum width of 400 holds the frame at 420.
    double decorationW = frame.width - content.width;
    double decorationH = frame.height - content.height;
    MCSize size = proposed;
    if (size.width < limits.minWidth + decorationW) size.width = limits.minWidth + decorationW;
    // Applied after the minimum, so the maximum wins when the two conflict.
    if (limits.maxWidth >= 1 && size.width > limits.maxWidth + decorationW) size.width = limits.maxWidth + decorationW;
    if (size.height < limits.minHeight + decorationH) size.height = limits.minHeight + decorationH;
    if (limits.maxHeight >= 1 && size.height > limits.maxHeight + decorationH)
        size.height = limits.maxHeight + decorationH;
    return size;
}

void Window_FollowFullScreen(const MCWindow& window)
{
    g_bFullScreen = MCWindow_IsFullScreen(window);
    g_WindowRecord.fullScreen = g_bFullScreen ? 1 : 0;
}

void Window_SetWindowOptions()
{
    if (g_pAppDelegate != nullptr) g_pAppDelegate->setWindowOptions();
}

void Window_ToggleFullScreen()
{
    if (g_pAppDelegate != nullptr) g_pAppDelegate->toggleFullScreen();
}

void Window_UpdateRoomSize()
{
    if (g_pAppDelegate != nullptr) g_pAppDelegate->updateRoomSize();
}

void Window_PropagateGameName(const char* name)
{
    std::string text;
    if (name != nullptr)
        text = name;
    else
        text = MCBundle::Main()
                   .InfoValue("CFBundleDisplayName")
                   .value_or(MCBundle::Main().InfoValue("CFBundleName").value_or(""));
    Window_DisplayNameText() = text;
    if (g_pAppDelegate != nullptr) g_pAppDelegate->window.SetTitle(text.c_str());
}

void Window_PropagateCopyright(const char* copyright)
{
    // The previous text is freed first; passing null leaves none, and Window_AboutCopyright then
    // returns the default line.
    delete g_pCopyright;
    g_pCopyright = copyright != nullptr ? new std::string(copyright) : nullptr;
}

const std::string& Window_DisplayName()
{
    return Window_DisplayNameText();
}

std::string Window_AboutCopyright()
{
    return g_pCopyright != nullptr ? *g_pCopyright : std::string(DEFAULT_COPYRIGHT);
}

void Mac_ApplyWindowSizeLimits(int minWidth, int maxWidth, int minHeight, int maxHeight)
{
    // The values are kept as given, since Window_ConstrainResize reads a maximum below 1 as no
    // limit; only the minimums handed to the window are raised to 0.
    g_WindowSizeLimits = {minWidth, maxWidth, minHeight, maxHeight};
    if (g_pAppDelegate == nullptr) return;
    MCWindow& window = g_pAppDelegate->window;
    window.SetContentMinSize(
        {static_cast<double>(minWidth > 0 ? minWidth : 0), static_cast<double>(minHeight > 0 ? minHeight : 0)});
    window.SetContentMaxSize({static_cast<double>(maxWidth), static_cast<double>(maxHeight)});
}

void Mac_HideMouseCursor()
{
    if (!g_bCursorHidden) MCCursor_Hide();
    g_bCursorHidden = true;
}

void Mac_ShowMouseCursor()
{
    if (g_bCursorHidden) MCCursor_Show();
    g_bCursorHidden = false;
}
