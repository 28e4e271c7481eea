// The compatibility built-ins of the room and game family: the transitions answer -1, sleep waits on the clock.
#include "Collision/GameBuiltinsFixture.h"

#include "Files/Support/Time.h"

namespace
{
class RoomGameBuiltins : public GameBuiltinsTest
{
};
} // namespace

TEST_F(RoomGameBuiltins, TransitionsAnswerMinusOne)
{
    EXPECT_EQ(Call("transition_define", nullptr, {3, 4}), -1.0);
    EXPECT_EQ(Call("transition_exists", nullptr, {3}), -1.0);
    EXPECT_EQ(Call("transition_exists", nullptr, {-100}), -1.0);
}

TEST_F(RoomGameBuiltins, SleepWaitsTheMilliseconds)
{
    STimeTestClock clock = {};
    clock.now = 1000000;
    clock.readStep = 1;
    Time_SetTestClock(&clock);
    const int64_t start = Time_GetMicroseconds();
    Call("sleep", nullptr, {25});
    const int64_t waited = Time_GetMicroseconds() - start;
    Time_SetTestClock(nullptr);
    EXPECT_GE(waited, 25000);
    EXPECT_LT(waited, 26000);
}
