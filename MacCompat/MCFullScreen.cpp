// Desktop full screen. SDL asks the window manager for it and sets its own flag at once; on an X server without a
// window manager nobody acts on the request, so the window is placed over its screen here. The state read back is
// the window's own: asked for, and the window really covering its screen.
#include "MacCompat/MCScreen.h"

#include <SDL.h>

#include <chrono>
#include <thread>

// Last: Xlib's macros (None, Bool, Status) would rename what the headers above declare.
#include <SDL_syswm.h>

namespace
{

// How long a switch waits for a window manager to carry it out.
constexpr auto kWindowManagerWait = std::chrono::milliseconds(250);
constexpr auto kWindowManagerPoll = std::chrono::milliseconds(5);

struct SXWindow
{
    Display* display = nullptr;
    Window window = 0;
};

// The X window behind an SDL window; false on other video drivers.
bool XWindowOf(SDL_Window* window, SXWindow& out)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return false;
    out.display = info.info.x11.display;
    out.window = info.info.x11.window;
    return true;
}

// The window's place on the screen and its size, as the X server has them.
bool RealFrame(const SXWindow& x, MCRect& frame)
{
    XWindowAttributes attributes;
    if (XGetWindowAttributes(x.display, x.window, &attributes) == 0) return false;
    int left = 0, top = 0;
    Window child = 0;
    if (XTranslateCoordinates(x.display, x.window, attributes.root, 0, 0, &left, &top, &child) == 0) return false;
    frame = {static_cast<double>(left), static_cast<double>(top), static_cast<double>(attributes.width),
             static_cast<double>(attributes.height)};
    return true;
}

// A window manager is the one client that redirects the structure requests of the root window.
bool HasWindowManager(const SXWindow& x)
{
    XWindowAttributes window, root;
    return XGetWindowAttributes(x.display, x.window, &window) != 0 &&
           XGetWindowAttributes(x.display, window.root, &root) != 0 &&
           (root.all_event_masks & SubstructureRedirectMask) != 0;
}

MCRect ScreenOf(const MCWindow& window)
{
    const int index = MCScreen_IndexOfWindow(window);
    return MCScreen_Frame(index >= 0 ? index : 0);
}

bool Covers(const MCRect& frame, const MCRect& screen)
{
    return screen.width > 0 && frame.x <= screen.x && frame.y <= screen.y &&
           frame.x + frame.width >= screen.x + screen.width && frame.y + frame.height >= screen.y + screen.height;
}

void Place(const SXWindow& x, const MCRect& frame, bool raise)
{
    XMoveResizeWindow(x.display, x.window, static_cast<int>(frame.x), static_cast<int>(frame.y),
                      static_cast<unsigned>(frame.width), static_cast<unsigned>(frame.height));
    if (raise) XRaiseWindow(x.display, x.window);
    XSync(x.display, False);
}

} // namespace

bool MCWindow_IsFullScreen(const MCWindow& window)
{
    if (window.Handle() == nullptr || (SDL_GetWindowFlags(window.Handle()) & SDL_WINDOW_FULLSCREEN) == 0) return false;
    SXWindow x;
    MCRect frame;
    // Other video drivers give the window what SDL asks: their flag is the state.
    if (!XWindowOf(window.Handle(), x) || !RealFrame(x, frame)) return true;
    return Covers(frame, ScreenOf(window));
}

void MCWindow_SetFullScreen(MCWindow& window, bool fullScreen)
{
    SDL_Window* handle = window.Handle();
    if (handle == nullptr) return;
    SXWindow x;
    const bool onX = XWindowOf(handle, x);
    const bool byHand = onX && !HasWindowManager(x);
    const MCRect screen = ScreenOf(window);
    MCRect windowed;
    if (byHand && fullScreen && !window.WindowedFrame() && RealFrame(x, windowed)) window.SetWindowedFrame(windowed);

    SDL_SetWindowFullscreen(handle, fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    if (!onX) return;
    if (byHand)
    {
        if (fullScreen)
            Place(x, screen, true);
        else if (window.WindowedFrame())
            Place(x, *window.WindowedFrame(), false);
        if (!fullScreen) window.SetWindowedFrame(std::nullopt);
        return;
    }
    const auto until = std::chrono::steady_clock::now() + kWindowManagerWait;
    while (MCWindow_IsFullScreen(window) != fullScreen && std::chrono::steady_clock::now() < until)
    {
        std::this_thread::sleep_for(kWindowManagerPoll);
        XSync(x.display, False);
    }
}
