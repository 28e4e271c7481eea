/*
 * Wraps SDL's display, cursor and window calls and turns failures into plain values, such as an
 * empty rectangle, a zero size or a default density. Nothing is cached here, so a query reflects
 * the desktop at the time of the call. Main-screen queries use display 0 and check the screen
 * count first. Functions that take a window test its handle, and without one they do nothing or
 * give a neutral answer.
 */
#include "MacCompat/MCScreen.h"

#include <SDL.h>

int MCScreen_Count()
{
    // SDL gives a negative code on error, for instance when video is not started; callers then see
    // no screens.
    int n = SDL_GetNumVideoDisplays();
    return n > 0 ? n : 0;
}

MCRect MCScreen_Frame(int index)
{
    SDL_Rect bounds;
    // An index outside the range of displays makes SDL fail, which gives an empty rectangle.
    if (SDL_GetDisplayBounds(index, &bounds) != 0) return {};
    return {static_cast<double>(bounds.x), static_cast<double>(bounds.y), static_cast<double>(bounds.w),
            static_cast<double>(bounds.h)};
}

MCRect MCScreen_MainVisibleFrame()
{
    SDL_Rect bounds;
    if (MCScreen_Count() < 1 || SDL_GetDisplayUsableBounds(0, &bounds) != 0) return {};
    return {static_cast<double>(bounds.x), static_cast<double>(bounds.y), static_cast<double>(bounds.w),
            static_cast<double>(bounds.h)};
}

MCSize MCScreen_MainFrameSize()
{
    if (MCScreen_Count() < 1) return {};
    MCRect frame = MCScreen_Frame(0);
    return {frame.width, frame.height};
}

MCSize MCScreen_MainDPI()
{
    constexpr double DEFAULT_DPI = 96.0;
    float horizontal = 0, vertical = 0;
    // Both densities must be positive to be used. If one is bad, both are replaced, so the result
    // never mixes a measured value with the default.
    if (MCScreen_Count() < 1 || SDL_GetDisplayDPI(0, nullptr, &horizontal, &vertical) != 0 || horizontal <= 0 ||
        vertical <= 0)
        return {DEFAULT_DPI, DEFAULT_DPI};
    return {horizontal, vertical};
}

int MCScreen_IndexOfWindow(const MCWindow& window)
{
    return window.Handle() != nullptr ? SDL_GetWindowDisplayIndex(window.Handle()) : -1;
}

void MCCursor_Hide()
{
    SDL_ShowCursor(SDL_DISABLE);
}

void MCCursor_Show()
{
    SDL_ShowCursor(SDL_ENABLE);
}

bool MCCursor_IsHidden()
{
    // SDL_QUERY returns the cursor state without changing it.
    return SDL_ShowCursor(SDL_QUERY) == SDL_DISABLE;
}

void MCCursor_WarpInWindow(MCWindow& window, double x, double y)
{
    // SDL takes whole coordinates, so fractions are cut towards zero: 10.9 becomes 10.
    if (window.Handle() != nullptr) SDL_WarpMouseInWindow(window.Handle(), static_cast<int>(x), static_cast<int>(y));
}

void MCCursor_WarpGlobal(double x, double y)
{
    SDL_WarpMouseGlobal(static_cast<int>(x), static_cast<int>(y));
}

void MCWindow_GetPosition(const MCWindow& window, int& x, int& y)
{
    // Set first so that the caller gets 0, 0 rather than unset values when the window has no
    // handle.
    x = y = 0;
    if (window.Handle() != nullptr) SDL_GetWindowPosition(window.Handle(), &x, &y);
}

void MCWindow_SetPosition(MCWindow& window, int x, int y)
{
    if (window.Handle() != nullptr) SDL_SetWindowPosition(window.Handle(), x, y);
}

bool MCWindow_IsKeyWindow(const MCWindow& window)
{
    // SDL_GetKeyboardFocus returns null when no window has the focus; without the handle test, a
    // window with a null handle would then compare as focused.
    return window.Handle() != nullptr && SDL_GetKeyboardFocus() == window.Handle();
}
