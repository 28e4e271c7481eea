// Key events injected on the SDL queue reach a window's event handler through the application's run loop as a
// keyboard's would, with their auto-repeat flag.
#include "MacCompat/MCApplication.h"
#include "MacCompat/MCEventInjection.h"
#include "MacCompat/MCKeyCodes.h"
#include "MacCompat/MCWindow.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{

constexpr int kScancodeA = 4;
constexpr int kMacKeyA = 0;

TEST(MCEventInjection, InjectedKeysKeepTheirRepeatFlag)
{
    std::unique_ptr<MCWindow> window = MCWindow::Create(64, 48, "inject", true);
    ASSERT_TRUE(window);
    std::vector<MCEvent> events;
    window->SetEventHandler([&events](const MCEvent& event) { events.push_back(event); });
    MCApplication::Shared().AddWindow(window.get());

    // A press, two repeats of the held key, the release.
    MCInject_Key(window->WindowID(), kScancodeA, true, false);
    MCInject_Key(window->WindowID(), kScancodeA, true, true);
    MCInject_Key(window->WindowID(), kScancodeA, true, true);
    MCInject_Key(window->WindowID(), kScancodeA, false, false);
    MCApplication::Shared().DispatchPendingEvents();
    MCApplication::Shared().RemoveWindow(window.get());

    ASSERT_EQ(events.size(), 4u);
    const MCEventType types[] = {MCEventType::KeyDown, MCEventType::KeyDown, MCEventType::KeyDown, MCEventType::KeyUp};
    const bool repeats[] = {false, true, true, false};
    for (size_t i = 0; i < events.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(events[i].type, types[i]);
        EXPECT_EQ(events[i].keyCode, kMacKeyA);
        EXPECT_EQ(events[i].isARepeat, repeats[i]);
    }
}

// Every kind of event goes to the window it names (the pointer entering and leaving it too) and to no other: events
// for a window the application does not know are dropped (only events naming no window go to the main one).
TEST(MCEventInjection, EachEventReachesOnlyTheWindowItNames)
{
    std::unique_ptr<MCWindow> window = MCWindow::Create(64, 48, "inject", true);
    ASSERT_TRUE(window);
    std::vector<MCEventType> events;
    window->SetEventHandler([&events](const MCEvent& event) { events.push_back(event.type); });
    window->SetAcceptsMouseMovedEvents(true);
    MCApplication::Shared().AddWindow(window.get());
    auto windowEvent = [](uint32_t id, uint8_t what)
    {
        SDL_Event e = {};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = id;
        e.window.event = what;
        SDL_PushEvent(&e);
    };
    const uint32_t own = window->WindowID();
    for (uint32_t id : {own + 1000, own})
    {
        MCInject_Key(id, kScancodeA, true, false);
        MCInject_MouseMotion(id, 10, 10, 0);
        MCInject_MouseButton(id, 1, true, 10, 10);
        MCInject_Wheel(id, 1);
        windowEvent(id, SDL_WINDOWEVENT_LEAVE);
        windowEvent(id, SDL_WINDOWEVENT_ENTER);
    }
    MCApplication::Shared().DispatchPendingEvents();
    MCApplication::Shared().RemoveWindow(window.get());
    EXPECT_EQ(events, (std::vector<MCEventType>{MCEventType::KeyDown, MCEventType::MouseMoved, MCEventType::MouseDown,
                                                MCEventType::ScrollWheel, MCEventType::MouseExited,
                                                MCEventType::MouseEntered}));
}

} // namespace
