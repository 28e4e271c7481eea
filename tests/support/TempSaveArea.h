// A scratch game folder and save area for tests of anything that reads or writes files through the save-area
// mapping: the game file is "<root>/game/game.ios" (its folder is the game folder) and XDG_DATA_HOME is "<root>/data",
// so the save area lies below it. Everything is put back and removed when the object goes.
#pragma once

#include "Files/Runner/CommandLine.h"
#include "Files/Runner/Paths.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

class CTempSaveArea
{
public:
    CTempSaveArea()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "tksaveXXXXXX").string();
        m_root = mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
        std::filesystem::create_directories(m_root + "/game");
        const char* old = std::getenv("XDG_DATA_HOME");
        m_hadDataHome = old != nullptr;
        if (old != nullptr) m_oldDataHome = old;
        setenv("XDG_DATA_HOME", (m_root + "/data").c_str(), 1);
        if (g_pszGamePath != nullptr) m_oldGamePath = g_pszGamePath;
        m_hadGamePath = g_pszGamePath != nullptr;
        Runner_SetStringOption(&g_pszGamePath, (m_root + "/game/game.ios").c_str());
        Runner_ForgetWorkingDirectory();
        m_save = GetSaveDirectory();
    }
    ~CTempSaveArea()
    {
        if (m_hadDataHome)
            setenv("XDG_DATA_HOME", m_oldDataHome.c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
        Runner_SetStringOption(&g_pszGamePath, m_hadGamePath ? m_oldGamePath.c_str() : nullptr);
        Runner_ForgetWorkingDirectory();
        std::error_code ignored;
        std::filesystem::remove_all(m_root, ignored);
    }
    CTempSaveArea(const CTempSaveArea&) = delete;
    CTempSaveArea& operator=(const CTempSaveArea&) = delete;

    const std::string& Root() const { return m_root; }
    // The game folder and the save area, each with a trailing '/'.
    std::string GameFolder() const { return m_root + "/game/"; }
    const std::string& SaveFolder() const { return m_save; }
    std::string InGame(const std::string& name) const { return GameFolder() + name; }
    std::string InSave(const std::string& name) const { return m_save + name; }

    static void Write(const std::string& path, const std::string& bytes)
    {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }
    // The file's bytes, or "<missing>".
    static std::string Read(const std::string& path)
    {
        std::ifstream file(path, std::ios::binary);
        if (!file) return "<missing>";
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }

private:
    std::string m_root;
    std::string m_save;
    std::string m_oldDataHome;
    std::string m_oldGamePath;
    bool m_hadDataHome = false;
    bool m_hadGamePath = false;
};
