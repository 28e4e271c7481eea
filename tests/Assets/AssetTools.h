#pragma once
// Runs the asset tools (Python scripts of tools/assets and tests/Assets) and gives temporary folders for their output.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

struct SToolRun
{
    int exitCode = -1;
    std::string output; // standard output and error together
};

// Single quotes keep every character of a word as it is; a quote inside is closed, escaped and reopened.
inline std::string Assets_ShellWord(const std::string& word)
{
    std::string out = "'";
    for (char c : word)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// The Python interpreter with Pillow and numpy (Debian's).
inline std::string Assets_Python()
{
    return access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3" : "python3";
}

// A path inside the source tree.
inline std::string Assets_Source(const std::string& relative)
{
    return std::string(TK_TEST_SOURCE_DIR) + "/" + relative;
}

// Runs `python <source-relative script> args...`; every argument is passed as one word.
inline SToolRun Assets_RunPython(const std::string& script, const std::vector<std::string>& args)
{
    std::string command = Assets_ShellWord(Assets_Python()) + " " + Assets_ShellWord(Assets_Source(script));
    for (const std::string& a : args)
        command += " " + Assets_ShellWord(a);
    command += " 2>&1";
    SToolRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    size_t got;
    while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        run.output.append(buffer, got);
    const int status = pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// A fresh folder under the build tree, removed with the object.
class CTempFolder
{
public:
    CTempFolder()
    {
        const std::filesystem::path base = std::filesystem::path(TK_TEST_BUILD_DIR) / "Testing";
        std::filesystem::create_directories(base);
        std::string pattern = (base / "assets-XXXXXX").string();
        if (mkdtemp(pattern.data())) m_path = pattern;
    }
    ~CTempFolder()
    {
        std::error_code ignored;
        if (!m_path.empty()) std::filesystem::remove_all(m_path, ignored);
    }
    CTempFolder(const CTempFolder&) = delete;
    CTempFolder& operator=(const CTempFolder&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    std::string Sub(const std::string& name) const { return (m_path / name).string(); }
    // Writes a file inside the folder and returns its path.
    std::string Write(const std::string& name, const std::string& text) const
    {
        const std::filesystem::path path = m_path / name;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }

private:
    std::filesystem::path m_path;
};
