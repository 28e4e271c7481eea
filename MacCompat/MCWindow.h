// A top-level window with one content area drawn through OpenGL.
#pragma once

#include "MacCompat/MCEvent.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct SDL_Window;

struct MCSize
{
    double width = 0;
    double height = 0;
};

// A rectangle of the desktop, top-left screen coordinates in points.
struct MCRect
{
    double x = 0, y = 0, width = 0, height = 0;
};

struct MCColor
{
    float r = 0, g = 0, b = 0, a = 1;
};

enum class MCWindowNotification
{
    DidResize,
    WillClose,
    DidMove,
    MouseEntered,
    MouseExited,
};

// Collection-behaviour bit that lets a window become a full-screen space of its own.
constexpr unsigned MC_WINDOW_FULL_SCREEN_PRIMARY = 0x80;

class MCWindow;

class MCWindowDelegate
{
public:
    virtual ~MCWindowDelegate() = default;
    virtual bool WindowShouldClose(MCWindow&) { return true; }
    virtual void WindowWillClose(MCWindow&) {}
    // The window gained or lost the keyboard focus.
    virtual void WindowDidBecomeKey(MCWindow&) {}
    virtual void WindowDidResignKey(MCWindow&) {}
};

class MCWindow
{
public:
    // Creates a resizable window with an OpenGL pixel format (see MCOpenGLContext). A hidden window stays unmapped
    // until OrderFront. Returns null when the video subsystem or the window cannot be created.
    static std::unique_ptr<MCWindow> Create(int width, int height, const char* title, bool hidden);
    ~MCWindow();
    MCWindow(const MCWindow&) = delete;
    MCWindow& operator=(const MCWindow&) = delete;

    uint32_t WindowID() const;
    SDL_Window* Handle() const { return m_window; }

    // The size the window really has, as the window system tells it (not what was last asked for: a window manager
    // may refuse a size or full screen).
    MCSize ContentSize() const;
    void SetContentSize(MCSize size);
    // Size of the drawable in pixels (larger than the content size on high-density screens).
    MCSize DrawableSize() const;
    double BackingScaleFactor() const;
    // Posts DidResize when the size the window really has differs from the one last posted. The window's size-change
    // events call it; a size that changed without one (SDL reports none when the new size equals the size it
    // wrongly believed) is seen when the content view calls it at the start of a frame.
    void SyncSize();

    std::string Title() const;
    void SetTitle(const char* title);
    MCColor BackgroundColor() const { return m_background; }
    void SetBackgroundColor(MCColor color) { m_background = color; }

    bool IsVisible() const;
    void OrderFront();
    void OrderOut();
    bool IsMiniaturized() const { return m_miniaturized; }
    void Miniaturize();
    void Deminiaturize();
    void SetResizable(bool resizable);
    // The resizable style as last set (some video drivers cannot change it on the window itself).
    bool IsResizable() const;
    // Limits of the content size the user can drag the window to; 0 in a direction means no limit.
    void SetContentMinSize(MCSize size);
    void SetContentMaxSize(MCSize size);
    // The window's outer size: the content and the decorations around it (equal to the content without a frame).
    MCSize FrameSize() const;
    // Height of the decoration above the content (the title bar); 0 without one.
    double TitleBarHeight() const;
    unsigned CollectionBehavior() const { return m_collectionBehavior; }
    void SetCollectionBehavior(unsigned behavior) { m_collectionBehavior = behavior; }
    void SetAcceptsMouseMovedEvents(bool accepts) { m_acceptsMouseMoved = accepts; }
    bool AcceptsMouseMovedEvents() const { return m_acceptsMouseMoved; }
    // Number of the screen the window is on (1 for the first display; 0 when unknown).
    uint32_t ScreenNumber() const;
    // Where the window was before the platform layer placed it over its display itself (for full screen where no
    // window manager does it); empty otherwise.
    const std::optional<MCRect>& WindowedFrame() const { return m_windowedFrame; }
    void SetWindowedFrame(const std::optional<MCRect>& frame) { m_windowedFrame = frame; }

    void SetDelegate(MCWindowDelegate* delegate) { m_delegate = delegate; }
    void AddObserver(MCWindowNotification notification, std::function<void(MCWindow&)> observer);
    void RemoveObservers() { m_observers.clear(); }
    // Receives the Mac-style input events of the window (the content view's event entry).
    void SetEventHandler(std::function<void(const MCEvent&)> handler) { m_eventHandler = std::move(handler); }

    // The close button: asks the delegate, then closes.
    void PerformClose();
    // Closes without asking: posts WillClose and hides the window.
    void Close();
    bool IsClosed() const { return m_closed; }

    // Called by the application's run loop.
    void HandleWindowEvent(int sdlWindowEvent);
    void DeliverEvent(const MCEvent& event);

private:
    explicit MCWindow(SDL_Window* window) : m_window(window) {}
    void Post(MCWindowNotification notification);

    SDL_Window* m_window;
    MCColor m_background;
    MCSize m_postedSize;
    bool m_miniaturized = false;
    bool m_closed = false;
    bool m_acceptsMouseMoved = false;
    bool m_resizable = true;
    unsigned m_collectionBehavior = 0;
    std::optional<MCRect> m_windowedFrame;
    MCWindowDelegate* m_delegate = nullptr;
    std::vector<std::pair<MCWindowNotification, std::function<void(MCWindow&)>>> m_observers;
    std::function<void(const MCEvent&)> m_eventHandler;
};
