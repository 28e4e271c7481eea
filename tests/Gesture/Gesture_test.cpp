#include "Files/Base/RValue.h"
#include "Files/Code/Builtins.h"
#include "Files/Code/Constants.h"
#include "Files/Function/Function_Gesture.h"
#include "Files/IO/EventData.h"
#include "Files/IO/Gesture.h"
#include "Files/IO/GestureManager.h"
#include "Files/IO/GestureSettings.h"
#include "Files/IO/InputState.h"
#include "Files/Support/Support_DS.h"
#include "Files/Runner/HeaderChunk.h"
#include "Files/Support/Time.h"
#include "support/BuiltinCall.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace
{

constexpr int64_t kFrame = 16667; // microseconds of a 60 Hz frame

// An event as its frame delivered it, with the values of its map (the maps go at the next frame).
struct SSeen
{
    int32_t subType;
    std::map<std::string, double> values;
};

// Drives devices 0 and 1 on a test clock with new-format data; the display counts 96 dots per inch here, so 0.1 inch
// is 9.6 pixels.
class GestureTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_clock = {1000000000, 0, 0, 0, 0};
        Time_SetTestClock(&m_clock);
        Time_Init();
        m_savedFormat = g_bNewFormatData;
        g_bNewFormatData = true;
        g_GestureSettings = SGestureSettings{};
        std::memset(&g_IOFrame, 0, sizeof g_IOFrame);
    }

    void TearDown() override
    {
        IO_FreeHandlers();
        g_bNewFormatData = m_savedFormat;
        Time_SetTestClock(nullptr);
        std::memset(&g_IOFrame, 0, sizeof g_IOFrame);
    }

    void Set(int device, bool held, int x, int y)
    {
        g_IOFrame.buttonsDown[device][0] = held ? 1 : 0;
        g_IOMouseX[device] = x;
        g_IOMouseY[device] = y;
    }

    // Runs one gesture frame after the given time; the events it delivered, in order.
    std::vector<SSeen> Frame(int64_t advance = kFrame)
    {
        m_clock.now += advance;
        GestureManager_Update();
        std::vector<SSeen> seen;
        for (const SGestureEvent& event : Gesture_FrameEvents())
        {
            SSeen s{event.subType, {}};
            for (const char* key : {"gesture", "touch", "tapcount", "rawposX", "rawstartposY", "rawdiffX", "diffY",
                                    "isflick", "relativescale", "absolutescale", "relativeangle", "absoluteangle"})
                if (const RValue* value = DS_MapFind(event.map, key)) s.values[key] = value->val;
            seen.push_back(s);
        }
        return seen;
    }

    std::vector<int32_t> SubTypes(const std::vector<SSeen>& seen)
    {
        std::vector<int32_t> kinds;
        for (const SSeen& s : seen)
            kinds.push_back(s.subType);
        return kinds;
    }

    static double Value(const SSeen& seen, const char* key)
    {
        auto found = seen.values.find(key);
        return found != seen.values.end() ? found->second : -12345;
    }

    STimeTestClock m_clock = {};
    bool m_savedFormat = false;
};

TEST_F(GestureTest, QuickClickIsATapInTheFrameOfTheRelease)
{
    Set(0, true, 100, 80);
    EXPECT_TRUE(Frame().empty());
    EXPECT_TRUE(Frame().empty());
    Set(0, false, 100, 80);
    const auto seen = Frame();
    ASSERT_EQ(SubTypes(seen), std::vector<int32_t>{GESTURE_TAP});
    EXPECT_EQ(Value(seen[0], "tapcount"), 1);
    EXPECT_EQ(Value(seen[0], "rawposX"), 100);
    EXPECT_EQ(Value(seen[0], "rawstartposY"), 80);
    EXPECT_EQ(Value(seen[0], "touch"), 0);
    // The tap's previous point is the window origin until the device is pressed again.
    EXPECT_EQ(Value(seen[0], "rawdiffX"), 100);
    EXPECT_TRUE(Frame(200000).empty());
}

TEST_F(GestureTest, WithoutTapCountingTheTapWaitsForTheDoubleTapTime)
{
    g_GestureSettings.tapCount = false;
    Set(0, true, 100, 80);
    Frame();
    Set(0, false, 100, 80);
    EXPECT_TRUE(Frame().empty());
    EXPECT_TRUE(Frame(50000).empty());
    EXPECT_EQ(SubTypes(Frame(60000)), std::vector<int32_t>{GESTURE_TAP});
}

TEST_F(GestureTest, SecondClickNearbyGivesTapCountTwoThenDoubleTap)
{
    Set(0, true, 100, 80);
    Frame();
    Set(0, false, 100, 80);
    EXPECT_EQ(SubTypes(Frame()), std::vector<int32_t>{GESTURE_TAP});
    Set(0, true, 103, 81);
    EXPECT_TRUE(Frame().empty());
    Set(0, false, 103, 81);
    const auto seen = Frame();
    ASSERT_EQ(SubTypes(seen), (std::vector<int32_t>{GESTURE_TAP, GESTURE_DOUBLE_TAP}));
    EXPECT_EQ(Value(seen[0], "tapcount"), 2);
    // The count waits for a further press: nothing more while the device stays up, and a third press nearby is tap
    // three of the same count, with no second double tap.
    EXPECT_TRUE(Frame().empty());
    Set(0, true, 101, 80);
    EXPECT_TRUE(Frame().empty());
    Set(0, false, 101, 80);
    const auto third = Frame();
    ASSERT_EQ(SubTypes(third), std::vector<int32_t>{GESTURE_TAP});
    EXPECT_EQ(Value(third[0], "tapcount"), 3);
    EXPECT_TRUE(Frame(200000).empty());
}

// With tap counting, a second press too far from the first ends the count: its release is a tap of its own.
TEST_F(GestureTest, ASecondPressFarAwayStartsANewCount)
{
    Set(0, true, 100, 80);
    Frame();
    Set(0, false, 100, 80);
    EXPECT_EQ(SubTypes(Frame()), std::vector<int32_t>{GESTURE_TAP});
    Set(0, true, 140, 80); // 0.4 inch away
    EXPECT_TRUE(Frame().empty());
    Set(0, false, 140, 80);
    const auto seen = Frame();
    ASSERT_EQ(SubTypes(seen), std::vector<int32_t>{GESTURE_TAP});
    EXPECT_EQ(Value(seen[0], "tapcount"), 1);
    EXPECT_EQ(Value(seen[0], "rawposX"), 140);
}

// With tap counting, a second press nearby that is held becomes a drag, with no further tap.
TEST_F(GestureTest, ASecondPressHeldBecomesADrag)
{
    Set(0, true, 100, 80);
    Frame();
    Set(0, false, 100, 80);
    EXPECT_EQ(SubTypes(Frame()), std::vector<int32_t>{GESTURE_TAP});
    Set(0, true, 102, 80);
    std::vector<int32_t> kinds;
    for (int n = 0; n < 20; ++n)
        for (int32_t kind : SubTypes(Frame()))
            kinds.push_back(kind);
    EXPECT_EQ(kinds, std::vector<int32_t>{GESTURE_DRAG_START});
}

// Without tap counting: a second press nearby is a double tap on its release; one far away posts the first tap at
// once; a double tap held turns into a tap at its start and a drag.
TEST_F(GestureTest, WithoutTapCountingTheSecondPressDecidesAtOnce)
{
    g_GestureSettings.tapCount = false;
    Set(0, true, 100, 80);
    Frame();
    Set(0, false, 100, 80);
    EXPECT_TRUE(Frame().empty());
    Set(0, true, 102, 81);
    EXPECT_TRUE(Frame().empty());
    Set(0, false, 102, 81);
    auto seen = Frame();
    ASSERT_EQ(SubTypes(seen), std::vector<int32_t>{GESTURE_DOUBLE_TAP});
    EXPECT_EQ(Value(seen[0], "rawposX"), 102);
    EXPECT_TRUE(Frame(200000).empty());

    Set(0, true, 100, 80);
    Frame();
    Set(0, false, 100, 80);
    EXPECT_TRUE(Frame().empty());
    Set(0, true, 150, 80); // far: the first press was a single tap
    seen = Frame();
    ASSERT_EQ(SubTypes(seen), std::vector<int32_t>{GESTURE_TAP});
    EXPECT_EQ(Value(seen[0], "tapcount"), 1);
    EXPECT_EQ(Value(seen[0], "rawposX"), 150);
    Set(0, false, 150, 80);
    Frame(200000);
    Frame(200000);

    Set(0, true, 100, 80);
    Frame();
    Set(0, false, 100, 80);
    Frame();
    Set(0, true, 101, 80);
    std::vector<SSeen> all;
    for (int n = 0; n < 20; ++n)
        for (const SSeen& s : Frame())
            all.push_back(s);
    ASSERT_EQ(SubTypes(all), (std::vector<int32_t>{GESTURE_TAP, GESTURE_DRAG_START}));
    EXPECT_EQ(Value(all[0], "tapcount"), 1);
    EXPECT_EQ(Value(all[0], "rawposX"), 101);
}

TEST_F(GestureTest, HoldingStillStartsADragAfterTheDragTime)
{
    Set(0, true, 50, 50);
    Frame();
    for (int n = 0; n < 9; ++n)
        EXPECT_TRUE(Frame().empty()) << n; // 0.15 s
    auto seen = Frame(20000);
    ASSERT_EQ(SubTypes(seen), std::vector<int32_t>{GESTURE_DRAG_START});
    EXPECT_EQ(Value(seen[0], "rawdiffX"), 0);
    EXPECT_EQ(Value(seen[0], "diffY"), 0);
    Set(0, true, 52, 50);
    seen = Frame();
    ASSERT_EQ(SubTypes(seen), std::vector<int32_t>{GESTURE_DRAGGING});
    EXPECT_EQ(Value(seen[0], "rawdiffX"), 2);
    EXPECT_TRUE(Frame().empty()); // no movement, no dragging
    Set(0, true, 53, 50);
    Frame();
    Set(0, false, 53, 50);
    seen = Frame();
    ASSERT_EQ(SubTypes(seen), std::vector<int32_t>{GESTURE_DRAG_END}); // 1 pixel a frame is slow
    EXPECT_EQ(Value(seen[0], "isflick"), 0);
}

TEST_F(GestureTest, FastReleaseEndsTheDragWithAFlick)
{
    Set(0, true, 50, 50);
    Frame();
    Set(0, true, 70, 50); // 0.2 inch in one frame: a drag at once
    EXPECT_EQ(SubTypes(Frame()), std::vector<int32_t>{GESTURE_DRAG_START});
    Set(0, true, 80, 50); // 10 pixels a frame: about 6 inches per second
    EXPECT_EQ(SubTypes(Frame()), std::vector<int32_t>{GESTURE_DRAGGING});
    Set(0, false, 80, 50);
    const auto seen = Frame();
    ASSERT_EQ(SubTypes(seen), (std::vector<int32_t>{GESTURE_DRAG_END, GESTURE_FLICK}));
    EXPECT_EQ(Value(seen[0], "isflick"), 1);
}

TEST_F(GestureTest, TouchesMovingApartPinchWithConsistentScales)
{
    Set(0, true, 100, 100);
    Set(1, true, 200, 100);
    Frame();
    Set(0, true, 88, 100);
    Set(1, true, 200, 100);
    Frame();
    std::vector<SSeen> pinches;
    const int right[] = {220, 250, 240, 300};
    for (int x : right)
    {
        Set(1, true, x, 100);
        for (const SSeen& s : Frame())
            if (s.subType >= GESTURE_PINCH_START && s.subType <= GESTURE_PINCH_END) pinches.push_back(s);
    }
    ASSERT_GE(pinches.size(), 4u);
    EXPECT_EQ(pinches[0].subType, GESTURE_PINCH_START);
    double product = 1;
    for (size_t n = 1; n < pinches.size(); ++n)
    {
        product *= Value(pinches[n], "relativescale");
        EXPECT_NEAR(Value(pinches[n], "absolutescale"), product, 1e-4) << n;
    }
    EXPECT_EQ(pinches[2].subType, GESTURE_PINCH_IN);
    Set(1, false, 300, 100);
    bool ended = false;
    for (const SSeen& s : Frame())
        ended = ended || s.subType == GESTURE_PINCH_END;
    EXPECT_TRUE(ended);
}

// A rotation is judged over the samples since the rotate time, and the samples just before it: a turn made in the frame
// that ends exactly at the rotate time still counts.
TEST_F(GestureTest, RotationCountsTheTurnThatEndsAtTheRotateTime)
{
    g_GestureSettings.rotateTime = 2 * kFrame;
    const auto place = [this](double degrees)
    {
        const double radians = degrees * 3.14159265358979 / 180.0;
        Set(1, true, 400 + static_cast<int>(std::lround(200 * std::sin(radians))),
            400 + static_cast<int>(std::lround(200 * std::cos(radians))));
    };
    const auto starts = [](const std::vector<SSeen>& seen) {
        return std::count_if(seen.begin(), seen.end(),
                             [](const SSeen& s) { return s.subType == GESTURE_ROTATE_START; });
    };
    Set(0, true, 400, 400);
    place(0);
    EXPECT_EQ(starts(Frame()), 0);
    // Four degrees, then none, then two: five are needed, and only the three frames back to the first hold six. The
    // gesture that sees it posts its start in the next frame.
    const double turns[] = {4, 4, 6};
    int startedAt = -1;
    for (int frame = 0; frame < 3; ++frame)
    {
        place(turns[frame]);
        if (starts(Frame()) > 0 && startedAt < 0) startedAt = frame;
    }
    for (int frame = 3; frame < 6 && startedAt < 0; ++frame)
        if (starts(Frame()) > 0) startedAt = frame;
    EXPECT_EQ(startedAt, 3);
}

// The first rotating step is measured from the angle the pair had when the rotation started, wherever that is.
TEST_F(GestureTest, TheFirstRotatingStepIsFromTheAngleAtTheStart)
{
    const auto place = [this](double degrees)
    {
        const double radians = degrees * 3.14159265358979 / 180.0;
        Set(1, true, 400 + static_cast<int>(std::lround(200 * std::sin(radians))),
            400 + static_cast<int>(std::lround(200 * std::cos(radians))));
    };
    Set(0, true, 400, 400);
    place(100);
    Frame();
    std::vector<SSeen> rotations;
    for (int step = 1; step <= 20; ++step)
    {
        place(100 + 3 * step);
        for (const SSeen& s : Frame())
            if (s.subType == GESTURE_ROTATING) rotations.push_back(s);
    }
    ASSERT_GE(rotations.size(), 2u);
    EXPECT_NEAR(std::fabs(Value(rotations[0], "relativeangle")), 3, 0.5);
    EXPECT_NEAR(Value(rotations[0], "absoluteangle"), Value(rotations[0], "relativeangle"), 1e-3);
}

TEST_F(GestureTest, RotationAcrossTheZeroAngleReportsSmallSteps)
{
    // Touch 1 turns around touch 0, passing straight below it (where the angle wraps from 2 pi to 0).
    const auto place = [this](double degrees)
    {
        const double radians = degrees * 3.14159265358979 / 180.0;
        Set(1, true, 200 + static_cast<int>(std::lround(60 * std::sin(radians))),
            200 + static_cast<int>(std::lround(60 * std::cos(radians))));
    };
    Set(0, true, 200, 200);
    place(-30);
    Frame();
    std::vector<SSeen> rotations;
    for (int step = 1; step <= 20; ++step)
    {
        place(-30 + 3 * step);
        for (const SSeen& s : Frame())
            if (s.subType >= GESTURE_ROTATE_START && s.subType <= GESTURE_ROTATE_END) rotations.push_back(s);
    }
    ASSERT_GE(rotations.size(), 3u);
    EXPECT_EQ(rotations[0].subType, GESTURE_ROTATE_START);
    double sum = 0;
    for (size_t n = 1; n < rotations.size(); ++n)
    {
        EXPECT_EQ(rotations[n].subType, GESTURE_ROTATING);
        EXPECT_LT(std::fabs(Value(rotations[n], "relativeangle")), 10) << n;
        sum += Value(rotations[n], "relativeangle");
        EXPECT_NEAR(Value(rotations[n], "absoluteangle"), sum, 1e-3);
    }
    Set(0, false, 200, 200);
    bool ended = false;
    for (const SSeen& s : Frame())
        ended = ended || s.subType == GESTURE_ROTATE_END;
    EXPECT_TRUE(ended);
}

// The recognisers post the sub-type numbers a game's handlers are compiled under: the values of the game's
// ev_gesture_ constants, and of the ev_global_gesture_ ones for the global form.
TEST_F(GestureTest, SubTypesAreTheNumbersOfTheGameConstants)
{
    Code_Constant_Free();
    Code_Constant_Init();
    const std::pair<const char*, int32_t> kinds[] = {
        {"tap", GESTURE_TAP},
        {"double_tap", GESTURE_DOUBLE_TAP},
        {"drag_start", GESTURE_DRAG_START},
        {"dragging", GESTURE_DRAGGING},
        {"drag_end", GESTURE_DRAG_END},
        {"flick", GESTURE_FLICK},
        {"pinch_start", GESTURE_PINCH_START},
        {"pinch_in", GESTURE_PINCH_IN},
        {"pinch_out", GESTURE_PINCH_OUT},
        {"pinch_end", GESTURE_PINCH_END},
        {"rotate_start", GESTURE_ROTATE_START},
        {"rotating", GESTURE_ROTATING},
        {"rotate_end", GESTURE_ROTATE_END},
    };
    for (const auto& [name, subType] : kinds)
    {
        const RValue* local = Code_Constant_Find(("ev_gesture_" + std::string(name)).c_str());
        const RValue* global = Code_Constant_Find(("ev_global_gesture_" + std::string(name)).c_str());
        ASSERT_NE(local, nullptr) << name;
        ASSERT_NE(global, nullptr) << name;
        EXPECT_EQ(local->val, subType) << name;
        EXPECT_EQ(global->val, subType + GESTURE_GLOBAL_OFFSET) << name;
    }
    Code_Constant_Free();
}

TEST_F(GestureTest, OldFormatDataMakesNoGestures)
{
    g_bNewFormatData = false;
    Set(0, true, 100, 80);
    Frame();
    Set(0, false, 100, 80);
    EXPECT_TRUE(Frame().empty());
    EXPECT_EQ(EventDataMap, -1);
}

TEST(GestureSettingsTest, SettersStoreAndGettersConvert)
{
    InitGestureFunctions();
    Test_CallBuiltin("gesture_double_tap_time", {0.3});
    EXPECT_DOUBLE_EQ(Test_CallBuiltin("gesture_get_double_tap_time"), 0.3);
    EXPECT_EQ(g_GestureSettings.doubleTapTime, 300000);
    Test_CallBuiltin("gesture_tap_count", {0});
    EXPECT_EQ(Test_CallBuiltin("gesture_get_tap_count"), 0);
    Test_CallBuiltin("gesture_rotate_angle", {-7});
    EXPECT_EQ(Test_CallBuiltin("gesture_get_rotate_angle"), -7);
    Test_CallBuiltin("gesture_drag_time", {0.0000019});
    EXPECT_EQ(g_GestureSettings.dragTime, 1);
    g_GestureSettings = SGestureSettings{};
    Builtin_Free();
}

// Each getter reports its setting's default before anything is set; each setter stores into its own setting.
TEST(GestureSettingsTest, EveryGetterStartsAtItsDefaultAndEachSetterIsItsOwn)
{
    InitGestureFunctions();
    g_GestureSettings = SGestureSettings{};
    const struct
    {
        const char* name;
        double byDefault, set;
    } settings[] = {
        {"drag_time", 0.16, 0.5},
        {"drag_distance", 0.1, 0.7},
        {"flick_speed", 2.0, 3.5},
        {"double_tap_time", 0.1, 0.25},
        {"double_tap_distance", 0.1, 0.9},
        {"pinch_distance", 0.1, 1.25},
        {"pinch_angle_towards", 45, 30},
        {"pinch_angle_away", 45, 60},
        {"rotate_time", 0.16, 0.75},
        {"rotate_angle", 5, 12},
        {"tap_count", 1, 0},
    };
    for (const auto& s : settings)
        EXPECT_NEAR(Test_CallBuiltin(("gesture_get_" + std::string(s.name)).c_str()), s.byDefault, 1e-7) << s.name;
    for (const auto& s : settings)
        Test_CallBuiltin(("gesture_" + std::string(s.name)).c_str(), {s.set});
    for (const auto& s : settings)
        EXPECT_NEAR(Test_CallBuiltin(("gesture_get_" + std::string(s.name)).c_str()), s.set, 1e-7) << s.name;
    EXPECT_EQ(g_GestureSettings.oppositeMotionAngle, 45.0f);
    g_GestureSettings = SGestureSettings{};
    Builtin_Free();
}

} // namespace
