// A private X server (Xvfb on a display number of its own) for tests of the window a program really gets. Without a
// window manager full-screen requests reach no one there, and another client may resize a window directly; with the
// small window manager of HonourFullScreen a full-screen request makes the window fill the screen.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <sys/types.h>
#include <thread>
#include <vector>

class CXServer
{
public:
    CXServer() = default;
    ~CXServer() { Stop(); }
    CXServer(const CXServer&) = delete;
    CXServer& operator=(const CXServer&) = delete;

    // Starts the server with one screen of the size; false when it does not come up within 30 seconds.
    bool Start(int screenWidth, int screenHeight);
    void Stop();
    // The DISPLAY value of the server (":N").
    const std::string& Display() const { return m_display; }

    // The size of the first mapped top-level window; false while there is none.
    bool TopWindowSize(int& width, int& height);
    // Its place on the screen (top-left corner, as a child of the root window) and its size.
    bool TopWindowFrame(int& x, int& y, int& width, int& height);
    // Resizes that window as a window manager or the user would; false while there is none.
    bool ResizeTopWindow(int width, int height);
    // Moves it to a place of the screen (its top-left corner) and resizes it.
    bool MoveResizeTopWindow(int x, int y, int width, int height);
    // The pixels of that window as the server shows them: RGBA rows, top row first; false while there is none.
    bool GrabTopWindow(int& width, int& height, std::vector<uint8_t>& rgba);
    // Sends a key (an X key symbol) pressed and released to that window, as if typed on it; false while there is none.
    bool PressKeyOnTopWindow(unsigned long keysym);
    // Ends the connection of the client that owns that window (as a window manager's kill does).
    bool KillTopWindowClient();
    // Gives that window the keyboard focus, as a click on it would under a window manager.
    bool FocusTopWindow();
    // Where the pointer is on the screen.
    bool PointerPosition(int& x, int& y);

    // Runs a window manager of the least kind until Stop: it maps and configures windows as their clients ask, and
    // honours full-screen requests (the window fills the screen, and gets its own size back when it leaves). Call it
    // before the program under test starts, so that the program finds it.
    bool HonourFullScreen();

private:
    unsigned long TopWindow(int& width, int& height);
    unsigned long TopWindow(int& x, int& y, int& width, int& height);
    void ManageWindows(void* connection);

    pid_t m_pid = -1;
    int m_width = 0, m_height = 0;
    std::string m_display;
    void* m_connection = nullptr; // the test's own client connection
    std::thread m_manager;
    std::atomic<bool> m_stopManager{false};
};

// For the life of the object, windows of the platform layer open on a private X server without a window manager
// (of the given screen size): the video subsystem is restarted on that server, and on the previous driver after.
class CXVideoScope
{
public:
    CXVideoScope(int screenWidth, int screenHeight);
    ~CXVideoScope();
    CXVideoScope(const CXVideoScope&) = delete;
    CXVideoScope& operator=(const CXVideoScope&) = delete;

    bool Started() const { return m_started; }
    CXServer& Server() { return m_server; }

private:
    CXServer m_server;
    std::string m_driver, m_display;
    bool m_hadDriver = false, m_hadDisplay = false, m_started = false;
};
