/*
 * Finds the folders of an application bundle from the path of its executable and reads the
 * bundle's Info.plist with a small tag scanner. Main resolves the running executable once and
 * hands its path to ForExecutable, which derives the folders and fills the value map through the
 * parser. The lookups afterwards only read those stored results.
 */
#include "MacCompat/MCBundle.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace fs = std::filesystem;

// Works in a single pass and never looks at its own output again, so an escaped entity is decoded
// only once: "&amp;lt;" becomes "&lt;" and not "<". An ampersand that starts none of the listed
// entities is copied as it stands.
static std::string MCBundle_Unescape(std::string text)
{
    static const std::pair<const char*, char> entities[] = {
        {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}, {"&amp;", '&'}};
    std::string out;
    for (size_t i = 0; i < text.size();)
    {
        bool matched = false;
        if (text[i] == '&')
            for (const auto& [name, c] : entities)
                if (text.compare(i, std::char_traits<char>::length(name), name) == 0)
                {
                    out += c;
                    i += std::char_traits<char>::length(name);
                    matched = true;
                    break;
                }
        if (!matched) out += text[i++];
    }
    return out;
}

std::map<std::string, std::string> MCBundle_ParseInfoPlist(const std::string& xml)
{
    std::map<std::string, std::string> info;
    size_t dict = xml.find("<dict>");
    if (dict == std::string::npos) return info;
    size_t pos = dict + 6;
    // Depth 0 is the inside of the top-level dictionary; only keys found there are stored.
    int depth = 0;
    while (true)
    {
        size_t open = xml.find('<', pos);
        if (open == std::string::npos) break;
        size_t close = xml.find('>', open);
        if (close == std::string::npos) break;
        std::string tag = xml.substr(open + 1, close - open - 1);
        pos = close + 1;
        if (tag == "dict" || tag == "array")
            ++depth;
        else if (tag == "/dict" || tag == "/array")
        {
            // The end tag met at depth 0 closes the top-level dictionary, so the rest of the text
            // is ignored.
            if (depth == 0) break;
            --depth;
        }
        else if (tag == "key" && depth == 0)
        {
            size_t end = xml.find("</key>", pos);
            // Text that breaks off in the middle ends the scan, and the pairs read so far are
            // kept. A key that appears twice keeps its last value.
            if (end == std::string::npos) break;
            std::string key = MCBundle_Unescape(xml.substr(pos, end - pos));
            pos = end + 6;
            size_t valueOpen = xml.find('<', pos);
            size_t valueClose = valueOpen == std::string::npos ? valueOpen : xml.find('>', valueOpen);
            if (valueClose == std::string::npos) break;
            std::string valueTag = xml.substr(valueOpen + 1, valueClose - valueOpen - 1);
            if (valueTag == "true/" || valueTag == "false/")
            {
                info[key] = valueTag == "true/" ? "true" : "false";
                pos = valueClose + 1;
            }
            else if (valueTag == "string" || valueTag == "integer" || valueTag == "real")
            {
                size_t valueEnd = xml.find("</" + valueTag + ">", valueClose);
                if (valueEnd == std::string::npos) break;
                info[key] = MCBundle_Unescape(xml.substr(valueClose + 1, valueEnd - valueClose - 1));
                // The end tag is three characters longer than the tag's name: "</string>" has 6 +
                // 3 = 9.
                pos = valueEnd + valueTag.size() + 3;
            }
            else
            {
                // Other values, containers among them, are stored as an empty text, so the key
                // still counts as present. The scan goes back to the value's own tag so that the
                // loop counts a dict or array in depth and skips the keys inside it.
                info[key] = "";
                pos = valueOpen;
            }
        }
    }
    return info;
}

MCBundle MCBundle::ForExecutable(const std::string& executablePath)
{
    MCBundle bundle;
    // Normalizing removes parts such as "/./", which would otherwise make the folder name checks
    // below fail.
    fs::path exe = fs::path(executablePath).lexically_normal();
    bundle.m_executablePath = exe.string();
    fs::path macOS = exe.parent_path();
    fs::path contents = macOS.parent_path();
    // For /Apps/Name.app/Contents/MacOS/Name the bundle is /Apps/Name.app and the resources are in
    // /Apps/Name.app/Contents/Resources.
    if (macOS.filename() == "MacOS" && contents.filename() == "Contents")
    {
        bundle.m_bundlePath = contents.parent_path().string();
        bundle.m_resourcePath = (contents / "Resources").string();
        std::ifstream plist(contents / "Info.plist");
        std::stringstream text;
        // A missing Info.plist leaves the text empty, and the parser then returns no values.
        text << plist.rdbuf();
        bundle.m_info = MCBundle_ParseInfoPlist(text.str());
    }
    else
    {
        bundle.m_bundlePath = macOS.string();
        bundle.m_resourcePath = macOS.string();
    }
    return bundle;
}

MCBundle& MCBundle::Main()
{
    static MCBundle bundle = []
    {
        std::error_code error;
        fs::path exe = fs::read_symlink("/proc/self/exe", error);
        // If the link cannot be read, the path "." has no parent folder, so the resource path is
        // empty and resources are looked up from the working directory.
        return ForExecutable(error ? std::string(".") : exe.string());
    }();
    return bundle;
}

std::optional<std::string> MCBundle::InfoValue(const std::string& key) const
{
    auto it = m_info.find(key);
    if (it == m_info.end()) return std::nullopt;
    return it->second;
}

std::string MCBundle::PathForResource(const std::string& name, const std::string& type) const
{
    // An empty type adds no dot, so a name may already carry its extension.
    fs::path path = fs::path(m_resourcePath) / (type.empty() ? name : name + "." + type);
    std::error_code error;
    return fs::is_regular_file(path, error) ? path.string() : std::string();
}
