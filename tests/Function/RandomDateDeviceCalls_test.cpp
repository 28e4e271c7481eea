// Small built-ins of the Math and Misc families: the switch to the older random generator, the date steps of a date
// too far out to break down, and the window's device, which is the shell's drawing context.
#include "Function/MathMiscFixture.h"

#include "Files/Function/Function_Date.h"
#include "Files/Shell/Shell.h"
#include "Files/Support/Random.h"

namespace
{
class RandomDateDeviceCalls : public MathMiscTest
{
protected:
    void TearDown() override
    {
        g_Random.legacy = m_savedLegacy;
        MathMiscTest::TearDown();
    }
    int32_t m_savedLegacy = g_Random.legacy;
};
} // namespace

TEST_F(RandomDateDeviceCalls, OnlyAPositiveArgumentTakesTheOlderGenerator)
{
    const struct
    {
        double given;
        int32_t legacy;
    } cases[] = {{1, 1}, {0, 0}, {5, 1}, {-2, 0}, {0.5, 0}};
    for (const auto& c : cases)
    {
        g_Random.legacy = 7;
        EXPECT_EQ(Real("random_use_old_version", {c.given}), 0) << c.given;
        EXPECT_EQ(g_Random.legacy, c.legacy) << c.given;
    }
}

// Some three billion years on, the date has no calendar year any more: every step answers -1.
TEST_F(RandomDateDeviceCalls, ADateTooFarOutForTheCalendarStepsToMinusOne)
{
    for (const char* name : {"date_inc_year", "date_inc_month", "date_inc_week", "date_inc_day", "date_inc_hour",
                             "date_inc_minute", "date_inc_second"})
    {
        EXPECT_EQ(Real(name, {1.2e12, 1}), -1) << name;
        EXPECT_NE(Real(name, {45000, 1}), -1) << name << " of an ordinary date";
    }
}

TEST_F(RandomDateDeviceCalls, TheWindowsDeviceIsTheShellsContext)
{
    int id = -1;
    if (!Builtin_FindByName("window_device", &id)) InitDebugFunctions();
    const SShellServices* installed = &Shell();
    SShellServices mine = *installed;
    mine.Mac_GetGLContext = [] { return reinterpret_cast<MCOpenGLContext*>(static_cast<intptr_t>(0x5150)); };
    Shell_Install(&mine);
    const RValue& device = Call("window_device");
    Shell_Install(installed);
    EXPECT_EQ(device.Kind(), KIND_PTR);
    EXPECT_EQ(reinterpret_cast<intptr_t>(device.ptr), 0x5150);
}
