// Key events injected on the SDL queue reach a window's event handler through the application's run loop as a
// keyboard's would, with their auto-repeat flag.
#include "MacCompat/MCApplication.h"
#include "MacCompat/MCEventInjection.h"
#include "MacCompat/MCKeyCodes.h"
#include "MacCompat/MCWindow.h"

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

} // namespace
