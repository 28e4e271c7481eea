// The application bundle: a folder laid out as Name.app/Contents/{Info.plist, MacOS/Name, Resources/}.
#pragma once

#include <map>
#include <optional>
#include <string>

class MCBundle
{
public:
    // The bundle of the running executable. When the executable does not sit in Contents/MacOS/ of a bundle (a test
    // program), the bundle is the executable's folder and has no Info.plist values.
    static MCBundle& Main();
    // The bundle whose executable is at executablePath.
    static MCBundle ForExecutable(const std::string& executablePath);

    const std::string& BundlePath() const { return m_bundlePath; }
    const std::string& ResourcePath() const { return m_resourcePath; }
    const std::string& ExecutablePath() const { return m_executablePath; }

    bool HasInfoKey(const std::string& key) const { return m_info.count(key) != 0; }
    // String value of an Info.plist key (<true/> and <false/> read as "true" and "false").
    std::optional<std::string> InfoValue(const std::string& key) const;
    std::string BundleIdentifier() const { return InfoValue("CFBundleIdentifier").value_or(""); }
    std::string ShortVersionString() const { return InfoValue("CFBundleShortVersionString").value_or(""); }

    // Path of Resources/name.type, or "" when there is no such file.
    std::string PathForResource(const std::string& name, const std::string& type) const;

private:
    std::string m_bundlePath;
    std::string m_resourcePath;
    std::string m_executablePath;
    std::map<std::string, std::string> m_info;
};

// Reads the top-level dictionary of an XML property list into key and value texts (nested containers skipped).
std::map<std::string, std::string> MCBundle_ParseInfoPlist(const std::string& xml);
