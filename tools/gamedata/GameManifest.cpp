/*
 * Turns manifest text into entries grouped by kind and index, plus a list of room instances.
 * GD_ParseManifest feeds the text line by line to ParseLine, which splits a line into words, reads
 * its key=value fields and stores an entry or an instance. A second pass then resolves references,
 * so an object may name a parent or sprite defined further down. The line helpers return a bare
 * message, and GD_ParseManifest puts the path and line number in front. Field values stay text;
 * the GD_Manifest number parsers convert them on request.
 */
#include "gamedata/GameManifest.h"

#include <cerrno>
#include <cstdlib>
#include <set>
#include <sstream>

namespace
{
const char* const kKinds[] = {"sprite", "background", "font", "sound", "shader", "timeline", "object", "room"};

// ParseLine also uses this table to tell known kinds from unknown ones, so a kind without a row
// here is rejected. Only the presence of a key is demanded: extra keys pass, and values are not
// looked at.
const std::map<std::string, std::vector<std::string>>& RequiredKeys()
{
    static const std::map<std::string, std::vector<std::string>> keys = {
        {"sprite", {"size", "frames", "origin", "collision", "files"}},
        {"background", {"size", "transparent", "file"}},
        {"font", {"file", "face", "size", "bold", "italic", "chars"}},
        {"sound", {"file", "group", "volume"}},
        {"shader", {"vertex", "fragment", "attributes"}},
        {"timeline", {"moments"}},
        {"object", {"sprite", "mask", "parent", "depth", "visible", "solid", "persistent"}},
        {"room", {"size", "speed", "colour", "showcolour", "persistent", "view0", "port0"}},
        {"instance", {"x", "y"}},
    };
    return keys;
}

// Splits a line into words as a POSIX shell would: whitespace separates, quotes group, a backslash escapes outside
// single quotes, '#' outside quotes ends the line.
bool SplitWords(const std::string& line, std::vector<std::string>& words, std::string& error)
{
    std::string word;
    bool inWord = false;
    for (size_t i = 0; i < line.size(); ++i)
    {
        const char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n')
        {
            if (inWord) words.push_back(word);
            word.clear();
            inWord = false;
        }
        else if (c == '#')
            break;
        else if (c == '"' || c == '\'')
        {
            const size_t close = line.find(c, i + 1);
            if (close == std::string::npos)
            {
                error = "no closing quotation";
                return false;
            }
            std::string quoted = line.substr(i + 1, close - i - 1);
            if (c == '"')
            {
                std::string plain;
                for (size_t k = 0; k < quoted.size(); ++k)
                {
                    if (quoted[k] == '\\' && k + 1 < quoted.size() &&
                        (quoted[k + 1] == '"' || quoted[k + 1] == '\\' || quoted[k + 1] == '$'))
                        ++k;
                    plain += quoted[k];
                }
                quoted = plain;
            }
            // The text joins the current word instead of starting a new one, so name="big gun"
            // becomes the single word name=big gun. Setting inWord keeps "" as an empty word,
            // which would otherwise be dropped.
            word += quoted;
            inWord = true;
            i = close;
        }
        else if (c == '\\')
        {
            if (i + 1 < line.size()) word += line[++i];
            inWord = true;
        }
        else
        {
            word += c;
            inWord = true;
        }
    }
    // Stores a word that no whitespace ended. A '#' in mid-word also leads here, so a#b yields a.
    if (inWord) words.push_back(word);
    return true;
}

// Reads the words from position first on; those before it are the kind and its positional
// arguments. The split is at the first '=', so a value may be empty or contain '=' itself: a=b=c
// gives key a with value b=c.
bool ParseFields(const std::vector<std::string>& words, size_t first, std::map<std::string, std::string>& out,
                 std::string& error)
{
    for (size_t i = first; i < words.size(); ++i)
    {
        const size_t eq = words[i].find('=');
        if (eq == std::string::npos || eq == 0)
        {
            error = "expected key=value, found '" + words[i] + "'";
            return false;
        }
        const std::string key = words[i].substr(0, eq);
        if (out.count(key))
        {
            error = "key '" + key + "' given twice";
            return false;
        }
        out[key] = words[i].substr(eq + 1);
    }
    return true;
}

// Returns true when a key is missing, the reverse of ParseFields, which is why ParseLine negates
// only the latter. The kind must have a row in RequiredKeys(), since at() throws otherwise.
bool MissingKey(const std::string& kind, const std::map<std::string, std::string>& fields, std::string& error)
{
    for (const std::string& key : RequiredKeys().at(kind))
        if (!fields.count(key))
        {
            error = kind + " lacks '" + key + "'";
            return true;
        }
    return false;
}

// An index or a name of an entry of the kind; -1 stays -1 (none).
bool ResolveRef(const SGDManifest& m, const std::string& kind, const std::string& value, int32_t& out,
                std::string& error)
{
    int64_t index = 0;
    // The number is tried first, so a reference written as 12 means index 12 even if some entry is
    // named 12.
    if (GD_ManifestInt(value, index))
    {
        if (index != -1 && !m.Of(kind).count(static_cast<int32_t>(index)))
        {
            error = "no " + kind + " " + value;
            return false;
        }
        out = static_cast<int32_t>(index);
        return true;
    }
    const SGDManifestEntry* entry = m.ByName(kind, value);
    if (!entry)
    {
        error = "no " + kind + " named '" + value + "'";
        return false;
    }
    out = entry->index;
    return true;
}

// Blank and comment lines give no words and succeed without storing anything. An entry or instance
// is added only after the checks on its line have passed, so a rejected line leaves none behind.
bool ParseLine(const std::string& raw, int line, SGDManifest& m, std::string& error)
{
    std::vector<std::string> words;
    if (!SplitWords(raw, words, error)) return false;
    if (words.empty()) return true;
    const std::string& kind = words[0];
    if (kind == "instance")
    {
        if (words.size() < 3)
        {
            error = "instance needs a room and an object";
            return false;
        }
        SGDManifestInstance inst;
        int64_t room = 0;
        if (!GD_ManifestInt(words[1], room))
        {
            error = "bad room index '" + words[1] + "'";
            return false;
        }
        if (!ParseFields(words, 3, inst.fields, error) || MissingKey("instance", inst.fields, error)) return false;
        // A room must precede its instances. The object is only kept as written here and looked up
        // after the last line, so it may be defined later.
        if (!m.Of("room").count(static_cast<int32_t>(room)))
        {
            error = "instance of room " + words[1] + ", which no earlier line defines";
            return false;
        }
        inst.room = static_cast<int32_t>(room);
        inst.object = words[2];
        inst.line = line;
        m.instances.push_back(std::move(inst));
        return true;
    }
    if (!RequiredKeys().count(kind) || kind == "instance")
    {
        error = "unknown kind '" + kind + "'";
        return false;
    }
    if (words.size() < 3)
    {
        error = kind + " needs an index and a name";
        return false;
    }
    int64_t index = 0;
    // The range is tested before the value is narrowed to int32_t: 2147483648 parses as an int64_t
    // but is refused here.
    if (!GD_ManifestInt(words[1], index) || index > INT32_MAX)
    {
        error = "bad index '" + words[1] + "'";
        return false;
    }
    // References use -1 for "none", so no entry may own a negative index.
    if (index < 0)
    {
        error = "negative index " + words[1];
        return false;
    }
    SGDManifestEntry entry;
    entry.kind = kind;
    entry.index = static_cast<int32_t>(index);
    entry.name = words[2];
    entry.line = line;
    if (!ParseFields(words, 3, entry.fields, error) || MissingKey(kind, entry.fields, error)) return false;
    auto& table = m.entries[kind];
    if (table.count(entry.index))
    {
        error = kind + " " + words[1] + " already defined on line " + std::to_string(table[entry.index].line);
        return false;
    }
    if (m.ByName(kind, entry.name))
    {
        error = kind + " name '" + entry.name + "' used twice";
        return false;
    }
    // The entry map sorts by index and would lose the file order: rooms written as 5, then 2, give
    // roomOrder 5, 2.
    if (kind == "room") m.roomOrder.push_back(entry.index);
    table[entry.index] = std::move(entry);
    return true;
}
} // namespace

// A missing key gives a shared empty string and is not inserted. Use Has() to tell a missing key
// from an empty value.
const std::string& SGDManifestEntry::Text(const std::string& key) const
{
    static const std::string empty;
    auto it = fields.find(key);
    return it == fields.end() ? empty : it->second;
}

// An unknown kind gives a shared empty map, so callers can count or iterate without a check of
// their own.
const std::map<int32_t, SGDManifestEntry>& SGDManifest::Of(const std::string& kind) const
{
    static const std::map<int32_t, SGDManifestEntry> none;
    auto it = entries.find(kind);
    return it == entries.end() ? none : it->second;
}

// Scans the entries in index order. ParseLine refuses a second entry of the same kind and name, so
// at most one can match in a parsed manifest. The pointer refers into the manifest and lives no
// longer than the entry.
const SGDManifestEntry* SGDManifest::ByName(const std::string& kind, const std::string& name) const
{
    for (const auto& [index, entry] : Of(kind))
        if (entry.name == name) return &entry;
    return nullptr;
}

// The whole text must be a number; out is left alone on failure. The base is fixed at 10 without a
// 0x prefix, so 010 is ten, not octal eight.
bool GD_ManifestInt(const std::string& text, int64_t& out)
{
    if (text.empty()) return false;
    const char* begin = text.c_str();
    char* end = nullptr;
    // strtoll sets errno on overflow but does not clear it on success, so an old value would look
    // like a failure.
    errno = 0;
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const long long v = std::strtoll(hex ? begin + 2 : begin, &end, hex ? 16 : 10);
    // Rejects overflow, text without digits, and trailing characters such as the px in 12px.
    if (errno != 0 || end == (hex ? begin + 2 : begin) || *end != '\0') return false;
    out = v;
    return true;
}

bool GD_ManifestInts(const std::string& text, std::vector<int64_t>& out)
{
    out.clear();
    std::stringstream stream(text);
    std::string part;
    while (std::getline(stream, part, ','))
    {
        int64_t v = 0;
        if (!GD_ManifestInt(part, v)) return false;
        out.push_back(v);
    }
    // getline yields no empty part after a final comma, so "1,2," has to be caught by looking at
    // the last character. The emptiness test comes first because back() needs a non-empty string.
    return !out.empty() && text.back() != ',';
}

bool GD_ManifestFloat(const std::string& text, double& out)
{
    // On empty text strtod stops at the terminator, which the final test would take for success.
    if (text.empty()) return false;
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return *end == '\0';
}

bool GD_ManifestChars(const std::string& text, std::vector<uint16_t>& out)
{
    // The set sorts the code points and merges overlaps: "65-67,66" gives 65, 66, 67.
    std::set<uint16_t> chars;
    std::stringstream stream(text);
    std::string part;
    while (std::getline(stream, part, ','))
    {
        const size_t dash = part.find('-');
        int64_t a = 0, b = 0;
        if (dash == std::string::npos)
        {
            if (!GD_ManifestInt(part, a)) return false;
            b = a;
        }
        else if (!GD_ManifestInt(part.substr(0, dash), a) || !GD_ManifestInt(part.substr(dash + 1), b))
            return false;
        // With a <= b, testing a against 0 and b against 0xFFFF is enough to make both fit in
        // uint16_t.
        if (a < 0 || b > 0xFFFF || a > b) return false;
        // The counter is wider than uint16_t so that a range ending at 65535 terminates instead of
        // wrapping to 0.
        for (int64_t c = a; c <= b; ++c)
            chars.insert(static_cast<uint16_t>(c));
    }
    out.assign(chars.begin(), chars.end());
    return !out.empty();
}

// The first bad line stops the parse, whereas the reference pass goes on and reports each
// unresolved reference. Previous content of out is discarded; errors is only appended to.
bool GD_ParseManifest(const std::string& text, const std::string& path, SGDManifest& out,
                      std::vector<std::string>& errors)
{
    out = SGDManifest{};
    out.path = path;
    for (const char* kind : kKinds)
        out.entries[kind];
    std::stringstream stream(text);
    std::string raw;
    int line = 0;
    while (std::getline(stream, raw))
    {
        ++line;
        std::string error;
        if (!ParseLine(raw, line, out, error))
        {
            errors.push_back(out.Where(line) + error);
            return false;
        }
    }
    // References are resolved once every entry is known.
    const size_t before = errors.size();
    for (auto& [index, obj] : out.entries["object"])
        for (const auto& [key, kind] :
             {std::pair<const char*, const char*>{"sprite", "sprite"}, {"mask", "sprite"}, {"parent", "object"}})
        {
            int32_t ref = -1;
            std::string error;
            // The field is rewritten as index text, so later readers need no name lookup: a parent
            // given by name becomes, say, "7". Both sprite and mask are looked up among the
            // sprites.
            if (!ResolveRef(out, kind, obj.fields[key], ref, error))
                errors.push_back(out.Where(obj.line) + error);
            else
                obj.fields[key] = std::to_string(ref);
        }
    for (SGDManifestInstance& inst : out.instances)
    {
        std::string error;
        // Here -1 resolves without error, as it does for a parent, so the branch below has to
        // refuse it separately.
        if (!ResolveRef(out, "object", inst.object, inst.objectIndex, error))
            errors.push_back(out.Where(inst.line) + error);
        else if (inst.objectIndex < 0)
            errors.push_back(out.Where(inst.line) + "an instance needs an object");
    }
    // Compares counts because the caller's list may already have held messages on entry.
    return errors.size() == before;
}
