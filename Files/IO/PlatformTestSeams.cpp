/*
 * Holds an optional operating-system override and a first-in, first-out queue of extension
 * answers. Setters fill them, and the two Platform_ functions read them, falling back to the
 * platform's value or to false.
 */
#include "Files/IO/PlatformTestSeams.h"

#include <deque>

namespace
{
constexpr double kOsMacOSX = 1;

bool s_osOverridden = false;
double s_osType = kOsMacOSX;

std::deque<RValue>& Answers()
{
    static std::deque<RValue> answers;
    return answers;
}
} // namespace

double Platform_OsTypeValue()
{
    return s_osOverridden ? s_osType : kOsMacOSX;
}

void PlatformTest_SetOsType(double osType)
{
    s_osOverridden = true;
    s_osType = osType;
}

void PlatformTest_ClearOsType()
{
    // The stored type stays behind but is not read while the flag is off.
    s_osOverridden = false;
}

void PlatformTest_QueueExtensionAnswer(const RValue& answer)
{
    Answers().push_back(answer);
}

void PlatformTest_ClearExtensionAnswers()
{
    // Cells have no destructor: each queued copy is released.
    for (RValue& answer : Answers())
        RValue_Release(&answer);
    Answers().clear();
}

bool Platform_TakeExtensionAnswer(RValue& out)
{
    if (Answers().empty()) return false;
    out = Answers().front();
    // Popping does not release the cell, so the queue's copy is released first.
    RValue_Release(&Answers().front());
    Answers().pop_front();
    return true;
}
