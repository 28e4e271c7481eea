/*
 * Runs a private Xvfb server and looks at and drives the program's window on it through Xlib.
 * Start picks up the display number and opens m_connection, which the window methods use from the
 * caller's thread. HonourFullScreen adds a small window manager on a second thread with its own
 * connection, and Stop ends that thread before it closes the connection and the server.
 * CXVideoScope wraps a server for tests that use SDL in their own process, pointing SDL at it and
 * putting the environment back afterwards.
 */
#include "support/XServer.h"

#include <SDL.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <cstdlib>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace
{
::Display* Connection(void* connection)
{
    return static_cast<::Display*>(connection);
}

// Windows come and go under the tests' feet (the program under test closes its window while the window manager
// handles it): a request on a window already gone is passed over instead of ending the test process, as Xlib's
// default handler would, which also left the server running.
int PassOverXError(::Display*, XErrorEvent*)
{
    // Returning lets Xlib carry on. The failed call then reports zero or null, which is what the
    // callers here test for.
    return 0;
}
} // namespace

bool CXServer::Start(int screenWidth, int screenHeight)
{
    // A second Start replaces the running server. It also means that no manager thread is reading
    // m_width and m_height when they are set below.
    Stop();
    int fds[2];
    if (pipe(fds) != 0) return false;
    // Xvfb writes the display number it chose to the descriptor and then serves.
    const std::string screen = std::to_string(screenWidth) + "x" + std::to_string(screenHeight) + "x24";
    // The server inherits the pipe's write end under the same number, so that number can be passed
    // as text.
    std::vector<std::string> args = {"/usr/bin/Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", screen,
                                     "-nolisten",     "tcp"};
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    // Nothing of the server's output goes to the test's: a server left behind must not hold the test's output open.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const bool spawned = posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    // With the parent's copy closed, a server that dies early ends the pipe, and the read below
    // returns 0 instead of waiting out the deadline.
    close(fds[1]);
    if (!spawned)
    {
        m_pid = -1;
        close(fds[0]);
        return false;
    }
    std::string number;
    pollfd readable = {fds[0], POLLIN, 0};
    // A loaded machine may take many seconds to start a server.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // The number is complete once its newline has come: "99\n" becomes display ":99". Each poll
    // lasts at most 100 ms, so the deadline is checked even when nothing arrives.
    while (std::chrono::steady_clock::now() < until && (number.empty() || number.back() != '\n'))
    {
        if (poll(&readable, 1, 100) <= 0) continue;
        char c = 0;
        if (read(fds[0], &c, 1) != 1) break;
        number += c;
    }
    close(fds[0]);
    if (number.empty() || number.back() != '\n')
    {
        // The server may still be running after a timeout, so Stop has to end and reap it.
        Stop();
        return false;
    }
    number.pop_back();
    m_display = ":" + number;
    m_width = screenWidth;
    m_height = screenHeight;
    // The handler holds for the whole process, so it covers the manager's connection as well.
    XSetErrorHandler(PassOverXError);
    m_connection = XOpenDisplay(m_display.c_str());
    if (m_connection == nullptr)
    {
        Stop();
        return false;
    }
    return true;
}

// The order matters. The manager thread goes first, as it still talks to the server. The
// connection is closed while the server lives, because Xlib ends the process on a lost connection.
// Each step checks whether there is something to end, so Stop also serves a Start that got half
// way.
void CXServer::Stop()
{
    if (m_manager.joinable())
    {
        m_stopManager = true;
        m_manager.join();
    }
    // Cleared for the next manager thread, whose loop would otherwise end at once.
    m_stopManager = false;
    if (m_connection != nullptr) XCloseDisplay(Connection(m_connection));
    m_connection = nullptr;
    if (m_pid > 0)
    {
        kill(m_pid, SIGTERM);
        waitpid(m_pid, nullptr, 0);
    }
    m_pid = -1;
    m_display.clear();
}

unsigned long CXServer::TopWindow(int& width, int& height)
{
    int x = 0, y = 0;
    return TopWindow(x, y, width, height);
}

// Returns the first viewable child of the root window, or 0 with the four outputs untouched.
// Children are listed from the bottom of the stack upwards, so the lowest one wins when several
// are viewable. The position is relative to the root window.
unsigned long CXServer::TopWindow(int& x, int& y, int& width, int& height)
{
    if (m_connection == nullptr) return 0;
    ::Display* display = Connection(m_connection);
    Window root = DefaultRootWindow(display), parent = 0, *children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display, root, &root, &parent, &children, &count) == 0) return 0;
    Window found = 0;
    for (unsigned i = 0; i < count && found == 0; ++i)
    {
        XWindowAttributes attributes;
        // A window closed since the listing fails the first test. The manager's own check window
        // is never mapped, so it fails the second.
        if (XGetWindowAttributes(display, children[i], &attributes) != 0 && attributes.map_state == IsViewable)
        {
            found = children[i];
            x = attributes.x;
            y = attributes.y;
            width = attributes.width;
            height = attributes.height;
        }
    }
    if (children != nullptr) XFree(children);
    return found;
}

bool CXServer::TopWindowSize(int& width, int& height)
{
    return TopWindow(width, height) != 0;
}

bool CXServer::TopWindowFrame(int& x, int& y, int& width, int& height)
{
    return TopWindow(x, y, width, height) != 0;
}

// XSync returns once the server has taken the request. While the window manager runs, the server
// passes the request to it instead of carrying it out, so the new place may come a little later,
// and a full-screen window just has it remembered for when it leaves.
bool CXServer::MoveResizeTopWindow(int x, int y, int width, int height)
{
    int w = 0, h = 0;
    const Window window = TopWindow(w, h);
    if (window == 0) return false;
    XMoveResizeWindow(Connection(m_connection), window, x, y, static_cast<unsigned>(width),
                      static_cast<unsigned>(height));
    XSync(Connection(m_connection), False);
    return true;
}

bool CXServer::ResizeTopWindow(int width, int height)
{
    int w = 0, h = 0;
    const Window window = TopWindow(w, h);
    if (window == 0) return false;
    XResizeWindow(Connection(m_connection), window, static_cast<unsigned>(width), static_cast<unsigned>(height));
    XSync(Connection(m_connection), False);
    return true;
}

// Sends a made-up press and release straight to the window, so it needs no keyboard focus.
// Receivers can tell such events by their send_event mark.
bool CXServer::PressKeyOnTopWindow(unsigned long keysym)
{
    int w = 0, h = 0;
    const Window window = TopWindow(w, h);
    if (window == 0) return false;
    ::Display* display = Connection(m_connection);
    XEvent event = {};
    event.xkey.display = display;
    event.xkey.window = window;
    event.xkey.root = DefaultRootWindow(display);
    event.xkey.time = CurrentTime;
    event.xkey.same_screen = True;
    event.xkey.keycode = XKeysymToKeycode(display, keysym);
    event.type = KeyPress;
    XSendEvent(display, window, True, KeyPressMask, &event);
    // The type shares its storage with the key event, so the other fields stay as set and serve
    // for the release too.
    event.type = KeyRelease;
    XSendEvent(display, window, True, KeyReleaseMask, &event);
    XSync(display, False);
    return true;
}

bool CXServer::KillTopWindowClient()
{
    int w = 0, h = 0;
    const Window window = TopWindow(w, h);
    if (window == 0) return false;
    // Any resource names its client: the server closes the connection of the program that created
    // the window, which that program sees as a lost display.
    XKillClient(Connection(m_connection), window);
    XSync(Connection(m_connection), False);
    return true;
}

bool CXServer::FocusTopWindow()
{
    int w = 0, h = 0;
    const Window window = TopWindow(w, h);
    if (window == 0) return false;
    XSetInputFocus(Connection(m_connection), window, RevertToParent, CurrentTime);
    XSync(Connection(m_connection), False);
    return true;
}

bool CXServer::PointerPosition(int& x, int& y)
{
    if (m_connection == nullptr) return false;
    ::Display* display = Connection(m_connection);
    Window root = 0, child = 0;
    int windowX = 0, windowY = 0;
    unsigned mask = 0;
    // Asked of the root window, so x and y are screen positions; the position relative to the
    // window would be the same and is dropped.
    return XQueryPointer(display, DefaultRootWindow(display), &root, &child, &x, &y, &windowX, &windowY, &mask) != 0;
}

bool CXServer::GrabTopWindow(int& width, int& height, std::vector<uint8_t>& rgba)
{
    const Window window = TopWindow(width, height);
    if (window == 0) return false;
    ::Display* display = Connection(m_connection);
    XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height),
                              AllPlanes, ZPixmap);
    // The window may have gone or moved partly off the screen since it was found; the error is
    // passed over and the image is null.
    if (image == nullptr) return false;
    rgba.resize(static_cast<size_t>(width) * height * 4);
    // Scales one colour channel to 0..255 by its mask. For mask 0xF800 the shift is 11 and top is
    // 31, so a channel value of 16 gives 16 * 255 / 31 = 131.
    const auto channel = [](unsigned long pixel, unsigned long mask)
    {
        // Without a set bit the search for the shift below would not end.
        if (mask == 0) return uint8_t{0};
        int shift = 0;
        while (((mask >> shift) & 1) == 0)
            ++shift;
        const unsigned long top = mask >> shift;
        return static_cast<uint8_t>(((pixel & mask) >> shift) * 255 / top);
    };
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const unsigned long pixel = XGetPixel(image, x, y);
            // Rows run from the top without padding: at width 64, pixel (2, 1) starts at byte (64
            // + 2) * 4 = 264.
            uint8_t* out = &rgba[(static_cast<size_t>(y) * width + x) * 4];
            out[0] = channel(pixel, image->red_mask);
            out[1] = channel(pixel, image->green_mask);
            out[2] = channel(pixel, image->blue_mask);
            out[3] = 255;
        }
    XDestroyImage(image);
    return true;
}

namespace
{
struct SManagerAtoms
{
    Atom state, fullScreen, supported, check, name, utf8;
};

SManagerAtoms InternAtoms(::Display* display)
{
    // The values fill SManagerAtoms by position, so their order must follow its fields. The server
    // gives the same atom for the same name on each connection.
    return {XInternAtom(display, "_NET_WM_STATE", False),  XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False),
            XInternAtom(display, "_NET_SUPPORTED", False), XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False),
            XInternAtom(display, "_NET_WM_NAME", False),   XInternAtom(display, "UTF8_STRING", False)};
}

bool StateHasFullScreen(::Display* display, Window window, const SManagerAtoms& atoms)
{
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, atoms.state, 0, 64, False, XA_ATOM, &type, &format, &count, &after,
                           &data) != Success ||
        data == nullptr)
        return false;
    bool found = false;
    // A window without the property reports format 0, so the loop does not run. Xlib hands 32-bit
    // items over as longs, the size of Atom, which is why the cast fits.
    for (unsigned long i = 0; i < count && format == 32; ++i)
        found = found || reinterpret_cast<Atom*>(data)[i] == atoms.fullScreen;
    XFree(data);
    return found;
}
} // namespace

bool CXServer::HonourFullScreen()
{
    // Needs a started server and allows one manager at a time; Stop makes room for another.
    if (m_pid <= 0 || m_manager.joinable()) return false;
    ::Display* display = XOpenDisplay(m_display.c_str());
    if (display == nullptr) return false;
    const Window root = DefaultRootWindow(display);
    const SManagerAtoms atoms = InternAtoms(display);
    // From here on the server turns other clients' requests to map or configure top-level windows
    // into events for this connection. One client at a time may hold this right.
    XSelectInput(display, root, SubstructureRedirectMask | SubstructureNotifyMask);
    // The marks by which clients know a window manager and what it supports.
    Window check = XCreateSimpleWindow(display, root, -1, -1, 1, 1, 0, 0, 0);
    // The root names the check window and the check window names itself; clients compare the two
    // to know that the manager is still alive.
    for (Window on : {root, check})
        XChangeProperty(display, on, atoms.check, XA_WINDOW, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(&check), 1);
    const char name[] = "test window manager";
    // The length leaves out the closing zero, which is no part of the property: 19 bytes here.
    XChangeProperty(display, check, atoms.name, atoms.utf8, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(name), sizeof name - 1);
    Atom supported[] = {atoms.state, atoms.fullScreen};
    XChangeProperty(display, root, atoms.supported, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(supported), 2);
    // The marks are in place before this returns, so a program started afterwards finds a window
    // manager.
    XSync(display, False);
    // The thread takes over the connection and closes it; nothing else uses it from here on.
    m_manager = std::thread([this, display] { ManageWindows(display); });
    return true;
}

// Answers map, configure and state requests until Stop sets m_stopManager. A window is full-screen
// exactly while it has an entry in restore. Destroyed windows lose theirs, so a later window that
// gets the same id does not count as full-screen.
void CXServer::ManageWindows(void* connection)
{
    ::Display* display = Connection(connection);
    const SManagerAtoms atoms = InternAtoms(display);
    // Full-screen windows and the place and size each had before.
    std::map<Window, XWindowChanges> restore;
    const auto enter = [&](Window window)
    {
        // Entering twice would save the screen's size as the size to go back to.
        if (restore.count(window) != 0) return;
        XWindowAttributes attributes;
        if (XGetWindowAttributes(display, window, &attributes) == 0) return;
        XWindowChanges before = {};
        before.x = attributes.x;
        before.y = attributes.y;
        before.width = attributes.width;
        before.height = attributes.height;
        restore[window] = before;
        XChangeProperty(display, window, atoms.state, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&atoms.fullScreen), 1);
        XMoveResizeWindow(display, window, 0, 0, static_cast<unsigned>(m_width), static_cast<unsigned>(m_height));
    };
    const auto leave = [&](Window window)
    {
        auto found = restore.find(window);
        if (found == restore.end()) return;
        XChangeProperty(display, window, atoms.state, XA_ATOM, 32, PropModeReplace, nullptr, 0);
        // The mask names place and size alone, so border and stacking stay as they are. The entry
        // is erased after this, since the call reads from it.
        XConfigureWindow(display, window, CWX | CWY | CWWidth | CWHeight, &found->second);
        restore.erase(found);
    };
    pollfd readable = {ConnectionNumber(display), POLLIN, 0};
    while (!m_stopManager)
    {
        // Xlib may already hold events it has read from the socket, which poll would not report,
        // so its queue is asked first. The 20 ms limit is how soon a stop is noticed.
        if (XPending(display) == 0)
        {
            poll(&readable, 1, 20);
            continue;
        }
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == MapRequest)
        {
            const Window window = event.xmaprequest.window;
            // A program can ask for full screen before its window is shown. Entering before the
            // map makes the window appear at its full size.
            if (StateHasFullScreen(display, window, atoms)) enter(window);
            XMapWindow(display, window);
        }
        else if (event.type == ConfigureRequest)
        {
            const XConfigureRequestEvent& request = event.xconfigurerequest;
            XWindowChanges changes = {};
            changes.x = request.x;
            changes.y = request.y;
            changes.width = request.width;
            changes.height = request.height;
            changes.border_width = request.border_width;
            changes.sibling = request.above;
            changes.stack_mode = request.detail;
            auto full = restore.find(request.window);
            if (full == restore.end())
            {
                // The mask passes on just the fields that the client asked to change. The next
                // XPending sends this out when the queue is empty.
                XConfigureWindow(display, request.window, static_cast<unsigned>(request.value_mask), &changes);
                continue;
            }
            // A full-screen window keeps the screen; what it asks for is the size it gets back when it leaves.
            if ((request.value_mask & CWWidth) != 0) full->second.width = request.width;
            if ((request.value_mask & CWHeight) != 0) full->second.height = request.height;
            if ((request.value_mask & CWX) != 0) full->second.x = request.x;
            if ((request.value_mask & CWY) != 0) full->second.y = request.y;
            // The real size does not change, so the server sends no event, and a client waiting
            // for an answer has to be told. On an 800 x 600 screen, a request for 320 x 240 is
            // answered with 800 x 600 at (0, 0), and the window gets 320 x 240 when it leaves.
            XConfigureEvent told = {};
            told.type = ConfigureNotify;
            told.display = display;
            told.event = request.window;
            told.window = request.window;
            told.width = m_width;
            told.height = m_height;
            XSendEvent(display, request.window, False, StructureNotifyMask, reinterpret_cast<XEvent*>(&told));
        }
        else if (event.type == ClientMessage && event.xclient.message_type == atoms.state && event.xclient.format == 32)
        {
            // The first value is the action, 0 to remove, 1 to add and 2 to toggle; the next two
            // name up to two states.
            const long* data = event.xclient.data.l;
            if (static_cast<Atom>(data[1]) != atoms.fullScreen && static_cast<Atom>(data[2]) != atoms.fullScreen)
                continue;
            const Window window = event.xclient.window;
            const bool isFull = restore.count(window) != 0;
            const bool want = data[0] == 1 || (data[0] == 2 && !isFull);
            if (want)
                enter(window);
            else
                leave(window);
        }
        else if (event.type == DestroyNotify)
            restore.erase(event.xdestroywindow.window);
        XFlush(display);
    }
    // Closing the connection also removes the check window and gives up the redirection, so
    // requests take effect directly again.
    XCloseDisplay(display);
}

namespace
{
// Remembers an environment variable so that it can be put back.
void Keep(const char* name, std::string& value, bool& had)
{
    const char* current = std::getenv(name);
    had = current != nullptr;
    // Copied, because a later setenv may invalidate the pointer from getenv.
    value = had ? current : "";
}

// A variable that was unset is removed again, not left empty, since the two can mean different
// things to a reader.
void PutBack(const char* name, const std::string& value, bool had)
{
    if (had)
        setenv(name, value.c_str(), 1);
    else
        unsetenv(name);
}
} // namespace

CXVideoScope::CXVideoScope(int screenWidth, int screenHeight)
{
    // Both values are kept before the server starts, so the destructor can put them back even when
    // Start fails.
    Keep("SDL_VIDEODRIVER", m_driver, m_hadDriver);
    Keep("DISPLAY", m_display, m_hadDisplay);
    if (!m_server.Start(screenWidth, screenHeight)) return;
    // SDL chooses its driver when video starts, so a running video system is shut down for the
    // next start to read the variables below.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    setenv("DISPLAY", m_server.Display().c_str(), 1);
    m_started = true;
}

CXVideoScope::~CXVideoScope()
{
    // Video goes first, while its server still runs; SDL's X connection would otherwise lose the
    // server under it.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    PutBack("SDL_VIDEODRIVER", m_driver, m_hadDriver);
    PutBack("DISPLAY", m_display, m_hadDisplay);
    m_server.Stop();
}
