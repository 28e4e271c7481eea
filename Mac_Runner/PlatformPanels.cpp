// The open and save panels: zenity's file selection started with an argument vector when it is installed; without it
// a panel answers "cancelled".
#include "Mac_Runner/PlatformLayer.h"

#include "Files/Base/StringValue.h"
#include "Files/Support/Console.h"
#include "MacCompat/MCWorkspace.h"

#include <string>
#include <vector>

namespace
{
// The exit status zenity gives when the user confirms a choice.
constexpr int PANEL_OK = 0;

// Takes the pattern by value because it edits it: "*.png;*.jpg" is first stripped to "png;jpg",
// then split at the semicolon into "png" and "jpg".
void AddFilterExtensions(std::vector<std::string>& list, std::string pattern)
{
    for (size_t at = pattern.find("*."); at != std::string::npos; at = pattern.find("*."))
        pattern.erase(at, 2);
    size_t start = 0;
    for (;;)
    {
        const size_t semicolon = pattern.find(';', start);
        // For the last piece semicolon is npos, so the count is huge and substr stops at the end
        // of the text.
        list.push_back(pattern.substr(start, semicolon - start));
        DebugConsole->Output("filter extension=%s\n", list.back().c_str());
        if (semicolon == std::string::npos) break;
        start = semicolon + 1;
    }
}

// Builds the zenity command, runs it and returns an allocated copy of the chosen path. Null stands
// for a missing program, a nonzero exit and empty output alike, so callers cannot tell a failure
// from a cancelled panel.
char* RunPanel(bool save, const char* filter, const char* fileName, const char* directory, const char* title)
{
    if (!MCWorkspace_HasProgram("zenity"))
    {
        DebugConsole->Output("No file panel available (zenity is not installed): answering cancelled\n");
        return nullptr;
    }
    std::vector<std::string> argv = {"zenity", "--file-selection"};
    if (save) argv.push_back("--save");
    if (title != nullptr && title[0] != 0) argv.push_back(std::string("--title=") + title);
    // The slash makes a folder without a file name open as the starting folder: "/home/a" gives
    // "/home/a/", and with "x.txt" it gives "/home/a/x.txt".
    std::string start = directory != nullptr && directory[0] != 0 ? std::string(directory) + "/" : std::string();
    if (fileName != nullptr) start += fileName;
    if (!start.empty()) argv.push_back("--filename=" + start);
    const std::vector<std::string> extensions = Platform_ParseFileFilters(filter);
    // With no extensions the option is left out and the panel shows every file. Otherwise png and
    // jpg become "*.png *.jpg", one filter with its patterns separated by spaces.
    if (!extensions.empty())
    {
        std::string patterns;
        for (const std::string& extension : extensions)
            patterns += (patterns.empty() ? "*." : " *.") + extension;
        argv.push_back("--file-filter=" + patterns);
    }
    std::string output;
    if (MCWorkspace_RunCapture(argv, &output) != PANEL_OK) return nullptr;
    // zenity ends the printed path with a newline, which would otherwise become part of the file
    // name.
    while (!output.empty() && (output.back() == '\n' || output.back() == '\r'))
        output.pop_back();
    return output.empty() ? nullptr : String_Dup(output.c_str());
}
} // namespace

// Splits the text at each bar into alternating descriptions and patterns. "Images|*.png;*.jpg"
// gives two parts, and the second yields png and jpg.
std::vector<std::string> Platform_ParseFileFilters(const char* filter)
{
    const std::string text = filter != nullptr ? filter : "";
    DebugConsole->Output("-------------------------------\nfilters - original %s\n", text.c_str());
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;)
    {
        const size_t bar = text.find('|', start);
        parts.push_back(text.substr(start, bar - start));
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
    std::vector<std::string> list;
    if (text.empty())
    {
        DebugConsole->Output("WARNING: No file filters found '%s'\n", text.c_str());
        return list;
    }
    if (parts.size() == 1)
    {
        const std::string& only = parts[0];
        // A lone part is taken as a pattern without a description. The catch-all forms leave the
        // list empty, which RunPanel turns into no filter.
        if (only != "*" && only != "*." && only != "*.*" && only != ".*") AddFilterExtensions(list, only);
    }
    else
    {
        // Patterns sit at the odd positions; a final description with no pattern after it is
        // skipped.
        for (size_t i = 1; i < parts.size(); i += 2)
            AddFilterExtensions(list, parts[i]);
    }
    DebugConsole->Output("-------------------------------\n");
    return list;
}

char* TKGetOpenFileName(const char* filter, const char* fileName, const char* directory, const char* title)
{
    char* result = RunPanel(false, filter, fileName, directory, title);
    // The substitute text is needed because passing null to %s is undefined.
    DebugConsole->Output("TKGetOpenFileName return = %s\n", result != nullptr ? result : "(null)");
    return result;
}

char* TKGetSaveFileName(const char* filter, const char* fileName, const char* directory, const char* title)
{
    char* result = RunPanel(true, filter, fileName, directory, title);
    DebugConsole->Output("TKGetSaveFileName return = %s\n", result != nullptr ? result : "(null)");
    return result;
}
