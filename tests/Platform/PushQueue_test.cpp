/*
 * Checks that queued events go onto the front of a linked list and stay there after processing.
 * The newest is reached through PushEvent_Head, the older one through its next pointer.
 */
#include "Platform/PlatformFixture.h"

#include "Files/IO/PushEvents.h"
#include "Files/Support/MemoryManager.h"

#include <string>

namespace
{

using PushQueueTest = PlatformTest;

TEST_F(PushQueueTest, QueuedEventsGoToTheHeadWithCopiesOfTheirTexts)
{
    CDebugConsoleCapture console;
    std::string text = "first";
    SPushEvent* before = PushEvent_Head();
    PushEvent_Queue(3, 7, text.c_str());
    PushEvent_Queue(200, 9, "second");
    PushEvent_Process(); // nothing delivers them on this platform
    // Changed after queueing, so "first" can only be found later if the queue took its own copy.
    text = "changed";

    SPushEvent* newest = PushEvent_Head();
    ASSERT_NE(newest, nullptr);
    EXPECT_EQ(newest->flag, 200);
    EXPECT_EQ(newest->type, 9);
    EXPECT_STREQ(newest->text, "second");
    SPushEvent* older = newest->next;
    ASSERT_NE(older, nullptr);
    EXPECT_EQ(older->flag, 3);
    EXPECT_EQ(older->type, 7);
    EXPECT_STREQ(older->text, "first");
    // Compared with the head saved at the start, so the test also holds when events were already
    // queued.
    EXPECT_EQ(older->next, before);
    EXPECT_TRUE(console.Contains("Queue PushEvent: type=7\n"));
    EXPECT_TRUE(console.Contains("Queue PushEvent: type=9\n"));

    PushEvent_FreeText(older);
    EXPECT_EQ(older->text, nullptr);
    SPushEvent made;
    PushEvent_Create(&made, 1, 2, "made");
    EXPECT_EQ(made.next, nullptr);
    EXPECT_EQ(made.flag, 1);
    EXPECT_EQ(made.type, 2);
    EXPECT_STREQ(made.text, "made");
    PushEvent_FreeText(&made);
    PushEvent_FreeText(newest);
}

} // namespace
