#include "support/XServer.h"

#include <SDL.h>
#include <X11/Xlib.h>

#include <chrono>
#include <csignal>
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
} // namespace

bool CXServer::Start(int screenWidth, int screenHeight)
{
    Stop();
    int fds[2];
    if (pipe(fds) != 0) return false;
    // Xvfb writes the display number it chose to the descriptor and then serves.
    const std::string screen = std::to_string(screenWidth) + "x" + std::to_string(screenHeight) + "x24";
    std::vector<std::string> args = {"/usr/bin/Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", screen,
                                     "-nolisten",     "tcp"};
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", 1, 0);
    const bool spawned = posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (!spawned)
    {
        m_pid = -1;
        close(fds[0]);
        return false;
    }
    std::string number;
    pollfd readable = {fds[0], POLLIN, 0};
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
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
        Stop();
        return false;
    }
    number.pop_back();
    m_display = ":" + number;
    m_connection = XOpenDisplay(m_display.c_str());
    if (m_connection == nullptr)
    {
        Stop();
        return false;
    }
    return true;
}

void CXServer::Stop()
{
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
    if (m_connection == nullptr) return 0;
    ::Display* display = Connection(m_connection);
    Window root = DefaultRootWindow(display), parent = 0, *children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display, root, &root, &parent, &children, &count) == 0) return 0;
    Window found = 0;
    for (unsigned i = 0; i < count && found == 0; ++i)
    {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(display, children[i], &attributes) != 0 && attributes.map_state == IsViewable)
        {
            found = children[i];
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

namespace
{
// Remembers an environment variable so that it can be put back.
void Keep(const char* name, std::string& value, bool& had)
{
    const char* current = std::getenv(name);
    had = current != nullptr;
    value = had ? current : "";
}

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
    Keep("SDL_VIDEODRIVER", m_driver, m_hadDriver);
    Keep("DISPLAY", m_display, m_hadDisplay);
    if (!m_server.Start(screenWidth, screenHeight)) return;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    setenv("DISPLAY", m_server.Display().c_str(), 1);
    m_started = true;
}

CXVideoScope::~CXVideoScope()
{
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    PutBack("SDL_VIDEODRIVER", m_driver, m_hadDriver);
    PutBack("DISPLAY", m_display, m_hadDisplay);
    m_server.Stop();
}
