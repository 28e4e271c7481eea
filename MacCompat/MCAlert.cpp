#include "MacCompat/MCAlert.h"

#include "MacCompat/MCVideo.h"

#include <SDL.h>

#include <cstring>

namespace
{
TMCAlertResponder s_responder = nullptr;

// The offscreen and dummy drivers have no screen to show a box on. SDL would still try the X11 box, which it shows
// from a forked child of this (threaded) process: a child that can hang for ever on a lock another thread held.
bool HasScreen()
{
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver != nullptr && std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0;
}
} // namespace

void MCAlert_SetResponder(TMCAlertResponder responder)
{
    s_responder = responder;
}

int MCAlert_Run(const char* title, const char* text, const std::vector<std::string>& buttons)
{
    if (s_responder != nullptr) return s_responder(title, text, buttons);
    if (buttons.empty() || !MCVideo_Init() || !HasScreen()) return -1;
    std::vector<SDL_MessageBoxButtonData> data(buttons.size());
    for (size_t i = 0; i < buttons.size(); ++i)
    {
        data[i].flags = i == 0 ? SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT : 0;
        data[i].buttonid = static_cast<int>(i);
        data[i].text = buttons[i].c_str();
    }
    SDL_MessageBoxData box = {};
    box.flags = SDL_MESSAGEBOX_INFORMATION;
    box.title = title != nullptr ? title : "";
    box.message = text != nullptr ? text : "";
    box.numbuttons = static_cast<int>(data.size());
    box.buttons = data.data();
    int chosen = -1;
    if (SDL_ShowMessageBox(&box, &chosen) != 0) return -1;
    return chosen;
}
