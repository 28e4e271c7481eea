/*
 * Wraps one SDL window behind Mac-style calls: SDL event codes come in through HandleWindowEvent
 * and leave as delegate calls, observer notifications or changes to the stored flags, while input
 * events pass through DeliverEvent to a single handler. Sizes are measured in pixels and divided
 * by the backing scale to give points. The last announced size is kept in m_postedSize, so
 * DidResize goes out only for a real change. Closing runs once, guarded by m_closed, and only
 * hides the window; the SDL window itself lives until the destructor.
 */
#include "MacCompat/MCWindow.h"

#include "MacCompat/MCOpenGLContext.h"
#include "MacCompat/MCVideo.h"
#include "MacCompat/MCWindowSize.h"

#include <SDL.h>

#include <algorithm>

#include <cstdio>

std::unique_ptr<MCWindow> MCWindow::Create(int width, int height, const char* title, bool hidden)
{
    if (!MCVideo_Init()) return nullptr;
    // The pixel format has to be set before SDL_CreateWindow, because SDL chooses the window's
    // visual from the attributes in force at creation.
    MCOpenGL_SetPixelFormatAttributes();
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    SDL_Window* window = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (window == nullptr)
    {
        std::fprintf(stderr, "Window creation failed: %s\n", SDL_GetError());
        return nullptr;
    }
    // The constructor is private, so std::make_unique could not call it.
    std::unique_ptr<MCWindow> created(new MCWindow(window));
    // Starting from the real size keeps the first SyncSize from announcing the initial size as a
    // resize.
    created->m_postedSize = created->ContentSize();
    return created;
}

MCWindow::~MCWindow()
{
    SDL_DestroyWindow(m_window);
}

uint32_t MCWindow::WindowID() const
{
    return SDL_GetWindowID(m_window);
}

MCSize MCWindow::ContentSize() const
{
    // A drawable of 1600 by 1200 pixels at scale 2 gives 800 by 600 points.
    MCSize pixels = DrawableSize();
    double scale = BackingScaleFactor();
    return {pixels.width / scale, pixels.height / scale};
}

void MCWindow::SetContentSize(MCSize size)
{
    // Fractions are dropped, so 799.9 asks for 799. m_postedSize is left alone here; DidResize
    // follows when SyncSize next sees a different size.
    SDL_SetWindowSize(m_window, static_cast<int>(size.width), static_cast<int>(size.height));
}

MCSize MCWindow::DrawableSize() const
{
    int w = 0, h = 0;
    if (!MCWindow_RealPixelSize(m_window, w, h)) SDL_GL_GetDrawableSize(m_window, &w, &h);
    return {static_cast<double>(w), static_cast<double>(h)};
}

// SDL's own sizes may be stale, but their ratio is the screen's pixels per point.
double MCWindow::BackingScaleFactor() const
{
    int points = 0, pixels = 0, h = 0;
    SDL_GetWindowSize(m_window, &points, &h);
    SDL_GL_GetDrawableSize(m_window, &pixels, &h);
    // 1600 pixels over 800 points gives 2. Only the widths count, and a zero width on either side
    // yields 1, so ContentSize never divides by zero.
    return points > 0 && pixels > 0 ? static_cast<double>(pixels) / points : 1.0;
}

void MCWindow::SyncSize()
{
    MCSize size = ContentSize();
    if (size.width == m_postedSize.width && size.height == m_postedSize.height) return;
    // Stored before posting: an observer that calls SyncSize again finds equal sizes and does not
    // start a second round.
    m_postedSize = size;
    Post(MCWindowNotification::DidResize);
}

std::string MCWindow::Title() const
{
    return SDL_GetWindowTitle(m_window);
}

void MCWindow::SetTitle(const char* title)
{
    SDL_SetWindowTitle(m_window, title);
}

bool MCWindow::IsVisible() const
{
    return (SDL_GetWindowFlags(m_window) & SDL_WINDOW_SHOWN) != 0;
}

void MCWindow::OrderFront()
{
    SDL_ShowWindow(m_window);
}

void MCWindow::OrderOut()
{
    SDL_HideWindow(m_window);
}

// Some video drivers report no state change, so the window keeps its own record of being miniaturised.
void MCWindow::Miniaturize()
{
    SDL_MinimizeWindow(m_window);
    m_miniaturized = true;
}

void MCWindow::Deminiaturize()
{
    SDL_RestoreWindow(m_window);
    m_miniaturized = false;
}

void MCWindow::SetResizable(bool resizable)
{
    m_resizable = resizable;
    SDL_SetWindowResizable(m_window, resizable ? SDL_TRUE : SDL_FALSE);
}

bool MCWindow::IsResizable() const
{
    return m_resizable;
}

void MCWindow::SetContentMinSize(MCSize size)
{
    // Negative values are raised to 0, which stands for no limit.
    SDL_SetWindowMinimumSize(m_window, std::max(0, static_cast<int>(size.width)),
                             std::max(0, static_cast<int>(size.height)));
}

void MCWindow::SetContentMaxSize(MCSize size)
{
    // SDL takes 0 as "no limit" only for both directions at once; a large value stands in for one direction.
    constexpr int NO_LIMIT = 16384;
    // {800, 0} becomes 800 by 16384. Testing against 1 rather than 0 makes 0.5 count as no limit
    // too, since the cast would turn it into 0.
    int w = size.width >= 1 ? static_cast<int>(size.width) : NO_LIMIT;
    int h = size.height >= 1 ? static_cast<int>(size.height) : NO_LIMIT;
    SDL_SetWindowMaximumSize(m_window, w, h);
}

MCSize MCWindow::FrameSize() const
{
    int top = 0, left = 0, bottom = 0, right = 0;
    MCSize size = ContentSize();
    // SDL returns 0 on success. With a top border of 30 and 5 on the other sides, 800 by 600
    // becomes 810 by 635; on failure the content size stands alone.
    if (SDL_GetWindowBordersSize(m_window, &top, &left, &bottom, &right) == 0)
    {
        size.width += left + right;
        size.height += top + bottom;
    }
    return size;
}

double MCWindow::TitleBarHeight() const
{
    int top = 0;
    return SDL_GetWindowBordersSize(m_window, &top, nullptr, nullptr, nullptr) == 0 ? top : 0;
}

uint32_t MCWindow::ScreenNumber() const
{
    int index = SDL_GetWindowDisplayIndex(m_window);
    // SDL counts displays from 0 and answers a negative number on error, so adding 1 leaves 0 free
    // for "unknown".
    return index < 0 ? 0 : static_cast<uint32_t>(index) + 1;
}

void MCWindow::AddObserver(MCWindowNotification notification, std::function<void(MCWindow&)> observer)
{
    m_observers.emplace_back(notification, std::move(observer));
}

void MCWindow::Post(MCWindowNotification notification)
{
    // Observers may remove observers; walk a copy.
    auto observers = m_observers;
    // Because of the copy, an observer removed during this round is still called in it, and one
    // added during it waits for the next notification.
    for (auto& [kind, observer] : observers)
        if (kind == notification) observer(*this);
}

void MCWindow::PerformClose()
{
    if (m_closed) return;
    if (m_delegate != nullptr && !m_delegate->WindowShouldClose(*this)) return;
    Close();
}

void MCWindow::Close()
{
    if (m_closed) return;
    // Set before anyone is told, so a delegate or observer that calls Close or PerformClose in
    // reply returns at once. The window is hidden last and is still in place while they run.
    m_closed = true;
    if (m_delegate != nullptr) m_delegate->WindowWillClose(*this);
    Post(MCWindowNotification::WillClose);
    OrderOut();
}

void MCWindow::HandleWindowEvent(int sdlWindowEvent)
{
    switch (sdlWindowEvent)
    {
        // SDL sends this event for changes made by the program as well as by the user, unlike
        // SDL_WINDOWEVENT_RESIZED.
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            SyncSize();
            break;
        case SDL_WINDOWEVENT_MOVED:
            Post(MCWindowNotification::DidMove);
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            m_miniaturized = true;
            break;
        case SDL_WINDOWEVENT_RESTORED:
        // A window can go straight from minimised to maximised, so this also ends the miniaturised
        // state.
        case SDL_WINDOWEVENT_MAXIMIZED:
            m_miniaturized = false;
            break;
        case SDL_WINDOWEVENT_CLOSE:
            // Goes through PerformClose, not Close, so the delegate can refuse.
            PerformClose();
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            if (m_delegate != nullptr) m_delegate->WindowDidBecomeKey(*this);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            if (m_delegate != nullptr) m_delegate->WindowDidResignKey(*this);
            break;
        case SDL_WINDOWEVENT_ENTER:
            Post(MCWindowNotification::MouseEntered);
            break;
        case SDL_WINDOWEVENT_LEAVE:
            Post(MCWindowNotification::MouseExited);
            break;
        default:
            break;
    }
}

void MCWindow::DeliverEvent(const MCEvent& event)
{
    // Mouse moves are dropped until SetAcceptsMouseMovedEvents asks for them; other event types go
    // through regardless.
    if (event.type == MCEventType::MouseMoved && !m_acceptsMouseMoved) return;
    if (m_eventHandler) m_eventHandler(event);
}
