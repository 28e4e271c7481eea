/*
 * Connects the platform and window queries to built-in variables that scripts read. Each getter
 * ignores the instance and the index, asks its source at the time of the call and stores the
 * answer as a real, so a changed window size or a test override shows at the next call.
 */
#include "Files/IO/PlatformVariables.h"

#include "Files/Base/RValue.h"
#include "Files/IO/PlatformSystem.h"
#include "Files/IO/PlatformTestSeams.h"
#include "Files/Variable/BuiltinVariables.h"
#include "Files/Variable/GlobalVariables.h"

namespace
{
constexpr double kBrowserNotABrowser = -1;

bool GV_OsType(CInstance*, int, RValue* out)
{
    Variable_SetReal(out, Platform_OsTypeValue());
    return true;
}

bool GV_OsDevice(CInstance*, int, RValue* out)
{
    Variable_SetReal(out, Platform_GetDeviceType());
    return true;
}

bool GV_OsVersion(CInstance*, int, RValue* out)
{
    // The packed version fits in 32 bits, which a double holds exactly.
    Variable_SetReal(out, Platform_GetOSVersion());
    return true;
}

bool GV_OsBrowser(CInstance*, int, RValue* out)
{
    Variable_SetReal(out, kBrowserNotABrowser);
    return true;
}

bool GV_BrowserWidth(CInstance*, int, RValue* out)
{
    Variable_SetReal(out, Platform_GetWindowWidth());
    return true;
}

bool GV_BrowserHeight(CInstance*, int, RValue* out)
{
    Variable_SetReal(out, Platform_GetWindowHeight());
    return true;
}
} // namespace

void Platform_AddBuiltinVariables()
{
    // The last argument is null throughout because none of these variables has a setter.
    Variable_BuiltIn_Add("os_type", GV_OsType, nullptr);
    Variable_BuiltIn_Add("os_device", GV_OsDevice, nullptr);
    Variable_BuiltIn_Add("os_version", GV_OsVersion, nullptr);
    Variable_BuiltIn_Add("os_browser", GV_OsBrowser, nullptr);
    Variable_BuiltIn_Add("browser_width", GV_BrowserWidth, nullptr);
    Variable_BuiltIn_Add("browser_height", GV_BrowserHeight, nullptr);
}
