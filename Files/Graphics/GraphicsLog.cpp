/*
 * Formats a printf-style message in two passes, one to measure and one to write, and hands the
 * text to the debug output.
 */
#include "Files/Graphics/GraphicsLog.h"

#include "Files/Pending/Pending_Graphics.h"

#include <cstdarg>
#include <cstdio>
#include <string>

void GR_DebugPrintf(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    va_list copy;
    // Measuring uses up its argument list, so it works on a copy and args stays fresh for the
    // writing pass.
    va_copy(copy, args);
    int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (length > 0)
    {
        std::string text(static_cast<size_t>(length) + 1, '\0');
        std::vsnprintf(text.data(), text.size(), format, args);
        text.pop_back();
        Pending_Graphics_DebugOutput(text.c_str());
    }
    va_end(args);
}
