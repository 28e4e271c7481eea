/*
 * Keeps settings as strings in a map that is loaded from a text file on construction. Reads and
 * changes touch just the map; nothing reaches the disk until Synchronize is called, and unsaved
 * changes are lost with the object. Integers and booleans are stored as text and parsed on each
 * read. Values are escaped so that each entry stays on one line, while keys are restricted
 * instead.
 */
#include "MacCompat/MCUserDefaults.h"

#include "MacCompat/MCBundle.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace fs = std::filesystem;

static std::string MCUserDefaults_Escape(const std::string& text)
{
    std::string out;
    for (char c : text)
    {
        // The backslash must be escaped too; otherwise a value holding a backslash followed by n
        // would come back as a line break.
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else
            out += c;
    }
    return out;
}

static std::string MCUserDefaults_Unescape(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i)
    {
        // Consumes the backslash and its follower as a pair, so an escaped backslash before an n
        // is not taken for a line break. A lone backslash at the end is kept as it is.
        if (text[i] == '\\' && i + 1 < text.size())
        {
            ++i;
            out += text[i] == 'n' ? '\n' : text[i];
        }
        else
            out += text[i];
    }
    return out;
}

std::string MCUserDefaults::PathForIdentifier(const std::string& identifier)
{
    const char* config = std::getenv("XDG_CONFIG_HOME");
    fs::path base;
    // A relative XDG_CONFIG_HOME is ignored. Without HOME either, the path starts at the current
    // directory.
    if (config != nullptr && config[0] == '/')
        base = config;
    else
    {
        const char* home = std::getenv("HOME");
        base = fs::path(home != nullptr ? home : ".") / ".config";
    }
    return (base / (identifier.empty() ? std::string("unnamed") : identifier) / "defaults").string();
}

MCUserDefaults& MCUserDefaults::Standard()
{
    // Built on the first call, so the bundle identifier is read once and the path stays fixed from
    // then on.
    static MCUserDefaults defaults(PathForIdentifier(MCBundle::Main().BundleIdentifier()));
    return defaults;
}

MCUserDefaults::MCUserDefaults(std::string path) : m_path(std::move(path))
{
    std::ifstream in(m_path);
    std::string line;
    while (std::getline(in, line))
    {
        size_t equals = line.find('=');
        // The first equals sign separates, so a value may contain more of them. Lines without a
        // key are skipped, and a repeated key keeps its last value. A missing file simply yields
        // no lines.
        if (equals == std::string::npos || equals == 0) continue;
        m_values[line.substr(0, equals)] = MCUserDefaults_Unescape(line.substr(equals + 1));
    }
}

std::optional<std::string> MCUserDefaults::StringForKey(const std::string& key) const
{
    auto it = m_values.find(key);
    if (it == m_values.end()) return std::nullopt;
    return it->second;
}

int MCUserDefaults::IntegerForKey(const std::string& key) const
{
    auto value = StringForKey(key);
    // A missing key and text without a leading number both give 0, so BoolForKey reads "true" as
    // false and "1" as true.
    return value ? std::atoi(value->c_str()) : 0;
}

bool MCUserDefaults::BoolForKey(const std::string& key) const
{
    return IntegerForKey(key) != 0;
}

void MCUserDefaults::SetString(const std::string& key, const std::string& value)
{
    // A key cannot hold the separator or a line break of the file format.
    if (key.empty() || key.find_first_of("=\n") != std::string::npos) return;
    m_values[key] = value;
}

void MCUserDefaults::RemoveObjectForKey(const std::string& key)
{
    m_values.erase(key);
}

bool MCUserDefaults::Synchronize()
{
    std::error_code error;
    fs::create_directories(fs::path(m_path).parent_path(), error);
    // Written beside the target and then renamed over it, so a failed write leaves the previous
    // settings in place. The inner block closes the stream before the rename.
    std::string temporary = m_path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::trunc);
        if (!out) return false;
        for (const auto& [key, value] : m_values)
            out << key << '=' << MCUserDefaults_Escape(value) << '\n';
        if (!out.flush()) return false;
    }
    fs::rename(temporary, m_path, error);
    return !error;
}
