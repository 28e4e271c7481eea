#pragma once
// Reader of the game manifest (assets/game.manifest; its format is documented at the top of that file): one entry a
// line, key=value fields, '#' comments, double-quoted values. Every error names the file and the line.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct SGDManifestEntry
{
    std::string kind;
    int32_t index = 0;
    std::string name;
    std::map<std::string, std::string> fields;
    int line = 0;

    bool Has(const std::string& key) const { return fields.count(key) != 0; }
    const std::string& Text(const std::string& key) const;
};

struct SGDManifestInstance
{
    int32_t room = 0;
    std::string object; // index or name as written
    int32_t objectIndex = -1;
    std::map<std::string, std::string> fields;
    int line = 0;
};

struct SGDManifest
{
    std::string path;
    // kind -> index -> entry, for sprite, background, font, sound, shader, timeline, object and room.
    std::map<std::string, std::map<int32_t, SGDManifestEntry>> entries;
    std::vector<int32_t> roomOrder; // the order of the room lines
    std::vector<SGDManifestInstance> instances;

    const std::map<int32_t, SGDManifestEntry>& Of(const std::string& kind) const;
    const SGDManifestEntry* ByName(const std::string& kind, const std::string& name) const;
    // "file:line: " for messages.
    std::string Where(int line) const { return path + ":" + std::to_string(line) + ": "; }
};

// Parses manifest text; references (sprite=, mask=, parent=, an instance's object) are checked and turned into
// indices. False with the messages in errors when the text is not a valid manifest.
bool GD_ParseManifest(const std::string& text, const std::string& path, SGDManifest& out,
                      std::vector<std::string>& errors);

// Number parsing of manifest values: integers (decimal or 0x hexadecimal), comma-separated lists, floats.
bool GD_ManifestInt(const std::string& text, int64_t& out);
bool GD_ManifestInts(const std::string& text, std::vector<int64_t>& out);
bool GD_ManifestFloat(const std::string& text, double& out);
// "32-126,161" -> the sorted code points; false on a malformed list.
bool GD_ManifestChars(const std::string& text, std::vector<uint16_t>& out);
