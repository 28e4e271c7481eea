// User defaults: small key-value settings kept in $XDG_CONFIG_HOME/<bundle identifier>/defaults
// (~/.config when XDG_CONFIG_HOME is not set). One "key=value" line per entry; "\n" and "\\" escaped in values.
#pragma once

#include <map>
#include <optional>
#include <string>

class MCUserDefaults
{
public:
    // The defaults of the main bundle's identifier.
    static MCUserDefaults& Standard();
    // Defaults kept in the given file (read now if it exists).
    explicit MCUserDefaults(std::string path);

    std::optional<std::string> StringForKey(const std::string& key) const;
    int IntegerForKey(const std::string& key) const;
    bool BoolForKey(const std::string& key) const;
    void SetString(const std::string& key, const std::string& value);
    void SetInteger(const std::string& key, int value) { SetString(key, std::to_string(value)); }
    void SetBool(const std::string& key, bool value) { SetString(key, value ? "1" : "0"); }
    void RemoveObjectForKey(const std::string& key);
    // Writes the file (creating its folder); returns false when it cannot be written.
    bool Synchronize();

    const std::string& Path() const { return m_path; }

    // $XDG_CONFIG_HOME/<identifier>/defaults.
    static std::string PathForIdentifier(const std::string& identifier);

private:
    std::string m_path;
    std::map<std::string, std::string> m_values;
};
