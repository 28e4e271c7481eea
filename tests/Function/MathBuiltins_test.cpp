// The numeric built-ins: rounding, the single-precision trigonometry cut, variadic min/max/median/choose, random
// draws and seeds, directions, lengthdir, angle differences, the epsilon and the typed entries.
#include "Function/MathMiscFixture.h"
#include "support/RefusedArguments.h"

#include "Files/Base/RValueOperators.h"
#include "Files/Function/Function_Math.h"
#include "Files/Support/Random.h"
#include "Files/Support/TestSwitches.h"
#include "Files/Support/Time.h"

#include <cmath>
#include <cstdlib>

namespace
{
// Calls the numeric built-ins by name through Real and Call, and their typed F_..._Direct entries
// beside them, and compares both with values worked out by hand. The generator, the epsilon and
// the test switches are state shared by the process, so tests of draws set the seed first, and a
// test that changes the environment must call TestSwitches_Read before the change is seen.
// TearDown puts the epsilon back, and the switch tests unset their variables and read again at the
// end.
class MathBuiltins : public MathMiscTest
{
protected:
    void TearDown() override
    {
        // Comparisons of reals in later tests depend on this value, so it goes back to 1e-10 even
        // after a test has failed.
        g_MathEpsilon = 1e-10;
        MathMiscTest::TearDown();
    }
};
} // namespace

TEST_F(MathBuiltins, RoundingAndElementaryFunctions)
{
    // Some rows fix choices that are easy to break. Halves round to the even neighbour (2.5 to 2,
    // 3.5 to 4), and the sign of NaN is 1. The median of an even count is the upper middle value,
    // so 5, 1, 4, 2 sorts to 1, 2, 4, 5 and gives 4. logn takes the base first, and median and
    // mean of nothing are 0.
    struct
    {
        const char* name;
        std::vector<MathMiscArg> args;
        double expected;
    } cases[] = {
        {"round", {2.5}, 2},
        {"round", {3.5}, 4},
        {"round", {-2.5}, -2},
        {"frac", {-2.75}, -0.75},
        {"sign", {0}, 0},
        {"sign", {-3}, -1},
        {"sign", {NAN}, 1},
        {"floor", {-1.5}, -2},
        {"ceil", {1.2}, 2},
        {"abs", {-4}, 4},
        {"sqr", {3}, 9},
        {"sqrt", {16}, 4},
        {"power", {2, 10}, 1024},
        {"logn", {2, 8}, 3},
        {"log2", {8}, 3},
        {"clamp", {5, 0, 3}, 3},
        {"clamp", {-1, 0, 3}, 0},
        {"clamp", {2, 0, 3}, 2},
        {"lerp", {10, 20, 0.25}, 12.5},
        {"median", {5, 1, 4, 2}, 4},
        {"median", {}, 0},
        {"mean", {}, 0},
        {"mean", {1, 2, 6}, 3},
        {"ln", {M_E * M_E}, 2},
        {"log10", {1000}, 3},
        {"exp", {0}, 1},
        {"dot_product_3d_normalised", {1, 2, 2, 2, 4, 4}, 1},
        {"dot_product_3d_normalised", {1, 0, 0, -2, 0, 0}, -1},
        {"dot_product_3d_normalized", {3, 0, 0, 0, 0, 5}, 0},
    };
    for (auto& c : cases)
        EXPECT_NEAR(Real(c.name, c.args), c.expected, 1e-12) << c.name;
    // These factors differ from the exact pi / 180 and 180 / pi from about the eighth digit on, so
    // an expectation built from M_PI would fail this comparison.
    EXPECT_DOUBLE_EQ(Real("degtorad", {180}), 180 * 0.017453293005625408);
    EXPECT_DOUBLE_EQ(Real("radtodeg", {1}), 57.29577791868205);
}

// Vectors whose every component differs, so that each argument is seen in its own place.
TEST_F(MathBuiltins, DotProductsAndDistancesUseEveryComponent)
{
    // The zeros in the normalised rows leave one product standing: 0, 1 with 3, 4 is 4 / 5 = 0.8,
    // and 1, 0 with 3, 4 is 3 / 5 = 0.6. In the 12 / 13 row the length is the root of 144 + 9 + 16
    // = 169, which is 13 only if all three components are counted.
    const struct
    {
        const char* name;
        std::vector<MathMiscArg> args;
        double expected;
    } cases[] = {
        {"dot_product", {1, 2, 3, 4}, 11},
        {"dot_product_3d", {1, 2, 3, 4, 5, 6}, 32},
        {"dot_product_normalised", {0, 1, 3, 4}, 0.8},
        {"dot_product_normalised", {1, 0, 3, 4}, 0.6},
        {"dot_product_3d_normalised", {0, 1, 0, 0, 3, 4}, 0.6},
        {"dot_product_3d_normalised", {0, 0, 1, 0, 3, 4}, 0.8},
        {"dot_product_3d_normalised", {1, 0, 0, 12, 3, 4}, 12.0 / 13},
        {"point_distance", {1, 2, 4, 6}, 5},
        {"point_distance_3d", {1, 2, 3, 4, 6, 15}, 13},
    };
    for (auto& c : cases)
        EXPECT_NEAR(Real(c.name, c.args), c.expected, 1e-6) << c.name;
}

// Every number built-in of a fixed count reads each argument from its own place (the random and epsilon setters,
// which change what later calls give, and min3 and max3, which compare values of any kind, aside).
TEST_F(MathBuiltins, EachArgumentIsReadFromItsOwnPlace)
{
    // The names are grouped by their number of arguments, because the expected report depends on
    // that number alone. A name in the wrong group would fail.
    for (const char* name :
         {"abs",   "round", "floor", "ceil", "sign", "frac", "sqrt", "sqr",    "exp",     "ln",       "log2",
          "log10", "sin",   "cos",   "tan",  "dsin", "dcos", "dtan", "arctan", "darctan", "degtorad", "radtodeg"})
        EXPECT_EQ(Test_RefusedArguments(name, 1), Test_EachInItsPlace(1)) << name;
    for (const char* name : {"arctan2", "darctan2", "power", "logn", "lengthdir_x", "lengthdir_y", "angle_difference"})
        EXPECT_EQ(Test_RefusedArguments(name, 2), Test_EachInItsPlace(2)) << name;
    for (const char* name : {"clamp", "lerp"})
        EXPECT_EQ(Test_RefusedArguments(name, 3), Test_EachInItsPlace(3)) << name;
    for (const char* name : {"point_distance", "point_direction", "dot_product", "dot_product_normalised"})
        EXPECT_EQ(Test_RefusedArguments(name, 4), Test_EachInItsPlace(4)) << name;
    for (const char* name : {"point_distance_3d", "dot_product_3d", "dot_product_3d_normalised"})
        EXPECT_EQ(Test_RefusedArguments(name, 6), Test_EachInItsPlace(6)) << name;
}

TEST_F(MathBuiltins, SqrtAndArcsinReportOutOfRange)
{
    // The capture collects all messages, so the check that nothing was reported has to come before
    // the first refused call.
    ErrorCapture errors;
    EXPECT_EQ(Real("sqrt", {0}), 0);
    EXPECT_EQ(Real("sqrt", {0.25}), 0.5);
    EXPECT_EQ(errors.Text(), "") << "0 and numbers below 1 have roots";
    EXPECT_EQ(Real("sqrt", {-1}), 0);
    EXPECT_TRUE(errors.Contains("Cannot apply sqrt to negative number."));
    EXPECT_EQ(Real("arcsin", {2}), 0);
    EXPECT_TRUE(errors.Contains("Error in function arcsin()."));
    // NaN lies in no range and is refused like 2. The message names arccos although darccos was
    // called.
    EXPECT_EQ(Real("darccos", {NAN}), 0);
    EXPECT_TRUE(errors.Contains("Error in function arccos()."));
}

TEST_F(MathBuiltins, TrigonometryIsSinglePrecisionWithTheCut)
{
    // The sine of pi rounded to single precision is about -8.7e-8. It becomes exactly 0 because
    // results this small are cut, so an exact comparison is right here.
    EXPECT_EQ(Real("sin", {M_PI}), 0.0);
    EXPECT_EQ(Real("dcos", {90}), 0.0);
    EXPECT_EQ(Real("cos", {0}), 1.0);
    EXPECT_NEAR(Real("darctan2", {1, 1}), 45.0, 1e-5);
    // The y value comes first: 1, 0 points along the y axis and gives pi / 2.
    EXPECT_NEAR(Real("arctan2", {1, 0}), M_PI / 2, 1e-6);
    EXPECT_NEAR(Real("dsin", {30}), 0.5, 1e-6);
    EXPECT_NEAR(Real("dtan", {45}), 1.0, 1e-6);
    EXPECT_NEAR(Real("tan", {M_PI / 4}), 1.0, 1e-6);
    EXPECT_NEAR(Real("arctan", {1}), M_PI / 4, 1e-6);
    EXPECT_NEAR(Real("darctan", {-1}), -45.0, 1e-4);
    EXPECT_EQ(Real("arctan", {5e-6}), 0.0) << "results below the cut are 0";
    EXPECT_NEAR(Real("darcsin", {0.5}), 30.0, 1e-4);
    // The registered sin rounds through single precision; the typed entry keeps double precision.
    EXPECT_EQ(Real("sin", {1.0}), static_cast<double>(std::sin(1.0f)));
    EXPECT_EQ(F_Sin_Direct(1.0), std::sin(1.0));
    EXPECT_EQ(F_Cos_Direct(M_PI / 2), 0.0);
    // The two values enclose the limit of the cut: 9.9e-6 becomes 0, while 2e-5 passes unchanged.
    EXPECT_EQ(F_Sin_Direct(9.9e-6), 0.0);
    EXPECT_EQ(F_Sin_Direct(2e-5), std::sin(2e-5));
}

TEST_F(MathBuiltins, MinMaxKeepTheArgumentsKind)
{
    EXPECT_EQ(Real("min", {3, 1, 2}), 1);
    EXPECT_EQ(Real("min", {}), 0);
    // The smallest argument is returned as it came, so the int32 2 is not turned into a real even
    // though its neighbours are reals.
    const RValue& m = Call("min", {MakeReal(5), MakeInt32(2), MakeReal(3)});
    EXPECT_EQ(m.Kind(), KIND_INT32);
    EXPECT_EQ(m.v32, 2);
    // The int32 3 and the real 3 are equal, so the kind of the result tells which of the two was
    // taken.
    const RValue& tie = Call("max", {MakeInt32(3), MakeReal(1), MakeReal(3)});
    EXPECT_EQ(tie.Kind(), KIND_INT32) << "ties keep the earlier argument";
    const RValue& minTie = Call("min", {MakeInt32(2), MakeReal(2), MakeReal(5)});
    EXPECT_EQ(minTie.Kind(), KIND_INT32) << "ties keep the earlier argument";
    EXPECT_EQ(Real("max3", {1, 7, 3}), 7);
    EXPECT_EQ(Real("min3", {4, 7, 3}), 3);

    RValue a = MakeReal(4), b = MakeInt32(9), c = MakeReal(-2);
    RValue* list[] = {&a, &b, &c};
    RValue result = MakeKind(KIND_UNDEFINED);
    F_Max_Direct(result, 3, list);
    EXPECT_EQ(result.Kind(), KIND_INT32);
    F_Min_Direct(result, 3, list);
    EXPECT_EQ(result.val, -2);
    // With a count of 1 only the first entry can be chosen, so the result is 4 whatever the
    // generator gives.
    F_Choose_Direct(result, 1, list);
    EXPECT_EQ(result.val, 4);
}

TEST_F(MathBuiltins, RandomDrawsStayInRangeAndSeedsRepeat)
{
    // The whole run of draws follows from this seed, so the loops below give the same numbers each
    // time and can't fail by chance.
    Real("random_set_seed", {1234});
    EXPECT_EQ(Real("random_get_seed"), 1234);
    std::vector<double> first;
    for (int i = 0; i < 20; ++i)
        first.push_back(Real("random", {10}));
    Real("random_set_seed", {1234});
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(Real("random", {10}), first[static_cast<size_t>(i)]);

    // The bounds of irandom are inclusive on both sides, so 3 has four outcomes, 0 to 3, and -3
    // has 0 down to -3. The flags show that each of them turns up, the end values included.
    bool seen[4] = {}, seenNeg[4] = {};
    for (int i = 0; i < 400; ++i)
    {
        const double r = Real("irandom", {3});
        ASSERT_TRUE(r >= 0 && r <= 3 && r == std::floor(r)) << r;
        seen[static_cast<int>(r)] = true;
        const double n = Real("irandom", {-3});
        ASSERT_TRUE(n <= 0 && n >= -3) << n;
        seenNeg[static_cast<int>(-n)] = true;
        EXPECT_EQ(Real("irandom", {0}), 0);
        EXPECT_EQ(Real("irandom_range", {5, 5}), 5);
        // The bounds may be given in either order. The integer range includes both ends, while the
        // real range below never reaches its upper one.
        const double range = Real("irandom_range", {7, 3});
        ASSERT_TRUE(range >= 3 && range <= 7) << range;
        const double rr = Real("random_range", {5, 2});
        ASSERT_TRUE(rr >= 2 && rr < 5) << rr;
        const double d = F_IRandomRange_Direct(-2, 2);
        ASSERT_TRUE(d >= -2 && d <= 2);
        const double choice = Real("choose", {7, 8, 9});
        ASSERT_TRUE(choice >= 7 && choice <= 9);
    }
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_TRUE(seen[i]) << i;
        EXPECT_TRUE(seenNeg[i]) << -i;
    }
    EXPECT_EQ(Real("choose"), 0);
    EXPECT_EQ(Random_Int64(0), 0);
    const int64_t neg = Random_Int64(-5);
    // Here the limit itself is excluded: -5 gives 0 down to -4, unlike irandom, which includes it.
    EXPECT_TRUE(neg <= 0 && neg > -5);

    // randomize returns the seed it has set, an unsigned 32-bit value, so it lies below 2^32 =
    // 4294967296.
    const double seed = Real("randomize");
    EXPECT_EQ(Real("random_get_seed"), seed);
    EXPECT_GE(seed, 0);
    EXPECT_LT(seed, 4294967296.0);
}

TEST_F(MathBuiltins, DirectionsDistancesAndAngles)
{
    // The y axis points down while angles turn counter-clockwise, so a target below the start lies
    // at 270 and one above it at 90. A target equal to the start gives 0.
    struct
    {
        double x2, y2, direction;
    } axes[] = {{10, 0, 0}, {0, 10, 270}, {0, -10, 90}, {-10, 0, 180}, {0, 0, 0}};
    for (auto& a : axes)
    {
        EXPECT_EQ(Real("point_direction", {0, 0, a.x2, a.y2}), a.direction) << a.x2 << "," << a.y2;
        EXPECT_EQ(F_PointDirection_Direct(0, 0, static_cast<float>(a.x2), static_cast<float>(a.y2)), a.direction);
    }
    EXPECT_NEAR(Real("point_direction", {0, 0, 10, -10}), 45, 1e-4);
    // From a start point away from the origin: the direction of the difference, on each axis.
    EXPECT_EQ(Real("point_direction", {5, 7, 15, 7}), 0);
    EXPECT_EQ(Real("point_direction", {5, 7, 5, 17}), 270);
    // The difference is -10, 10, which is left and down, halfway between 180 and 270.
    EXPECT_NEAR(Real("point_direction", {20, 30, 10, 40}), 225, 1e-4);
    EXPECT_EQ(Real("lengthdir_x", {10, 90}), 0.0);
    // Direction 90 points up, so the y part is negative, in line with point_direction.
    EXPECT_EQ(Real("lengthdir_y", {10, 90}), -10.0);
    EXPECT_EQ(F_LengthdirX_Direct(10, 180), -10.0f);
    EXPECT_NEAR(F_LengthdirY_Direct(10, 45), -7.0710678f, 1e-5);
    EXPECT_EQ(Real("point_distance", {0, 0, 3, 4}), 5);
    EXPECT_EQ(Real("point_distance", {2, 2, 2, 2}), 0);
    EXPECT_NEAR(Real("point_distance_3d", {0, 0, 0, 1, 2, 2}), 3, 1e-6);
    EXPECT_EQ(Real("dot_product", {1, 2, 3, 4}), 11);
    EXPECT_EQ(Real("dot_product_3d", {1, 2, 3, 4, 5, 6}), 32);
    EXPECT_NEAR(Real("dot_product_normalised", {2, 0, 0, 5}), 0, 1e-7);
    EXPECT_NEAR(Real("dot_product_3d_normalized", {2, 0, 0, 3, 0, 0}), 1, 1e-6);
    // A vector of length 0 has no direction: the division is 0 / 0, and the NaN is passed on
    // without being replaced.
    EXPECT_TRUE(std::isnan(Real("dot_product_normalized", {0, 0, 1, 1})));
    // The difference is brought into the range from -180 up to but not including 180. 10 - 350 =
    // -340 becomes 20, 350 - 10 = 340 becomes -20, and 180 itself becomes -180.
    EXPECT_EQ(Real("angle_difference", {10, 350}), 20);
    EXPECT_EQ(Real("angle_difference", {350, 10}), -20);
    EXPECT_EQ(Real("angle_difference", {180, 0}), -180);
}

TEST_F(MathBuiltins, EpsilonOnlyTakesValuesBelowOne)
{
    // An epsilon of 0 is not stored as it is but raised to 1e-11. The 1 set next is ignored, or
    // the second reading would show it.
    Call("math_set_epsilon", {0});
    EXPECT_EQ(Real("math_get_epsilon"), 1e-11);
    Call("math_set_epsilon", {1});
    Call("math_set_epsilon", {-0.5});
    EXPECT_EQ(Real("math_get_epsilon"), 1e-11);
    Call("math_set_epsilon", {0.001});
    EXPECT_EQ(g_MathEpsilon, 0.001);
}

TEST_F(MathBuiltins, TypedEntriesMatchTheBuiltins)
{
    EXPECT_EQ(F_Abs_Direct(-2.5), 2.5);
    EXPECT_EQ(F_Sign_Direct(-0.1), -1);
    EXPECT_EQ(F_Degtorad_Direct(90), Real("degtorad", {90}));
    // Each draw moves the generator on, so the seed is set again before each call of a pair.
    // Without that the second call would start from a later state and give another number.
    Random_SetSeed(77);
    const double direct = F_Random_Direct(5);
    Random_SetSeed(77);
    EXPECT_EQ(Real("random", {5}), direct);
    Random_SetSeed(78);
    const double range = F_RandomRange_Direct(3, 1);
    Random_SetSeed(78);
    EXPECT_EQ(Real("random_range", {3, 1}), range);
    Random_SetSeed(79);
    const double irandom = F_IRandom_Direct(100);
    Random_SetSeed(79);
    EXPECT_EQ(Real("irandom", {100}), irandom);
}

// An integer draw takes 63 bits from two draws of the generator: the first gives the low 32 bits, the low 31 bits of
// the second the high ones; a range past 32 bits shows all of them.
TEST_F(MathBuiltins, IntegerDrawsTakeLowBitsFromTheFirstDrawAndHighBitsFromTheSecond)
{
    // The range is 2^40, so the remainder below is taken by 2^40 + 1 because the limit is
    // included. The low 32 bits alone could not reach most of these values, and a result up to
    // 2^40 still fits a double exactly.
    const int64_t n = int64_t(1) << 40;
    for (int32_t seed : {5, 6, 7})
    {
        Random_SetSeed(seed);
        const uint64_t low = Random_Next();
        // Masking the top bit keeps the joined number at 63 bits, so it is never negative as an
        // int64_t.
        const uint64_t high = Random_Next() & 0x7FFFFFFFu;
        const uint64_t bits = (high << 32) | low;
        const double want = static_cast<double>(bits % static_cast<uint64_t>(n + 1));
        Random_SetSeed(seed);
        EXPECT_EQ(Real("irandom", {static_cast<double>(n)}), want) << seed;
        Random_SetSeed(seed);
        // A negative limit uses the same bits and only turns the sign of the result.
        EXPECT_EQ(Real("irandom", {-static_cast<double>(n)}), -want) << seed;
        Random_SetSeed(seed);
        EXPECT_EQ(Real("irandom_range", {0, static_cast<double>(n)}), want) << seed;
    }
}

// The seed test switch: `randomize` takes the seed from the environment read at start-up, so that draws repeat;
// without the variable (or with a malformed one) the clock seeds as before.
TEST_F(MathBuiltins, RandomizeFollowsTheSeedSwitch)
{
    setenv("TK_TEST_RANDOM_SEED", "4242", 1);
    // The switches are kept from the last read, so a changed variable has no effect until this
    // call.
    TestSwitches_Read();
    EXPECT_EQ(Real("randomize"), 4242);
    const double first = Real("random", {1000});
    // The draw above has moved the generator on. Setting the same seed again takes it back, and
    // the next draw repeats the first.
    Real("randomize");
    EXPECT_EQ(Real("random_get_seed"), 4242);
    EXPECT_EQ(Real("random", {1000}), first);
    // The text is refused as a whole: an empty one, one with letters after the digits, and one too
    // large for 32 bits. The first round follows a valid 4242, so it also shows that reading again
    // drops the old seed.
    for (const char* malformed : {"", "12x", "99999999999"})
    {
        setenv("TK_TEST_RANDOM_SEED", malformed, 1);
        TestSwitches_Read();
        EXPECT_FALSE(TestSwitches_Get().seedGiven) << malformed;
    }
    unsetenv("TK_TEST_RANDOM_SEED");
    TestSwitches_Read();
    EXPECT_FALSE(TestSwitches_Get().seedGiven);
}

TEST(TestSwitches, ShotFramesNeedAListAndAFolder)
{
    std::vector<int64_t> frames;
    // Commas and spaces both separate numbers. The result is sorted and holds each frame once, so
    // 300, 12, 12, 7 becomes 7, 12, 300.
    EXPECT_TRUE(TestSwitches_ParseFrames("300, 12,12 7", frames));
    EXPECT_EQ(frames, (std::vector<int64_t>{7, 12, 300}));
    // One bad item refuses the whole list, so the 3 in "3,x" is not kept. The vector still holds
    // three frames in the first round, which shows that a refusal empties it.
    for (const char* refused : {"", "-1", "3,x", ",,"})
    {
        EXPECT_FALSE(TestSwitches_ParseFrames(refused, frames)) << refused;
        EXPECT_TRUE(frames.empty()) << refused;
    }
    // A list without a folder to write to counts as no list at all.
    setenv("TK_TEST_SHOT_FRAMES", "5", 1);
    unsetenv("TK_TEST_SHOT_FOLDER");
    TestSwitches_Read();
    EXPECT_TRUE(TestSwitches_Get().shotFrames.empty());
    setenv("TK_TEST_SHOT_FOLDER", "/tmp/shots", 1);
    setenv("TK_TEST_ROOM_LOG", "1", 1);
    TestSwitches_Read();
    EXPECT_EQ(TestSwitches_Get().shotFrames, (std::vector<int64_t>{5}));
    EXPECT_TRUE(TestSwitches_Get().roomLog);
    for (const char* name : {"TK_TEST_SHOT_FRAMES", "TK_TEST_SHOT_FOLDER", "TK_TEST_ROOM_LOG"})
        unsetenv(name);
    TestSwitches_Read();
    EXPECT_FALSE(TestSwitches_Get().roomLog);
}

// Without the seed switch `randomize` seeds from the clock's microseconds t: the sum of t's two 32-bit halves,
// exclusive-or the low half with its 16-bit halves swapped.
TEST_F(MathBuiltins, RandomizeSeedsFromTheClock)
{
    // A seed given in the environment would win over the clock and hide what is tested here.
    unsetenv("TK_TEST_RANDOM_SEED");
    TestSwitches_Read();
    const struct
    {
        int64_t now;
        double seed;
    } cases[] = {{0x123456789ABCDEF0, 1912713172}, {0xFFFFFFFF, 0}, {0x100000000, 1}, {1734567890123456, 1949608633}};
    // For 0x100000000 the halves are 1 and 0: the sum is 1, the swapped low half is 0, and the
    // seed is 1. For 0xFFFFFFFF the sum and the swapped low half are both 0xFFFFFFFF and cancel to
    // 0. For the first row the sum is 0xACF13568 and the swapped half 0xDEF09ABC, which gives
    // 0x7201AFD4 = 1912713172.
    for (const auto& c : cases)
    {
        STimeTestClock clock{c.now, 0, 0, 0, 0};
        Time_SetTestClock(&clock);
        const double seed = Real("randomize");
        // The clock is a local of this round and was passed by address, so it is taken out before
        // it goes out of scope.
        Time_SetTestClock(nullptr);
        EXPECT_EQ(seed, c.seed) << c.now;
        EXPECT_EQ(Real("random_get_seed"), c.seed) << c.now;
    }
}
