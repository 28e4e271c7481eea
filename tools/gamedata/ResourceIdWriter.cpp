#include "gamedata/ResourceIdWriter.h"

#include <cctype>
#include <map>
#include <set>

namespace
{
// The kinds in the order the header lists them, with the namespace of each.
const std::pair<const char*, const char*> kKindSpaces[] = {
    {"sprite", "Spr"},    {"background", "Bg"},     {"font", "Font"},  {"sound", "Snd"},
    {"shader", "Shader"}, {"timeline", "TimeLine"}, {"object", "Obj"}, {"room", "Room"}};

bool IsKeyword(const std::string& word)
{
    static const std::set<std::string> keywords = {
        "alignas",     "alignof",   "and",        "and_eq",    "asm",      "auto",         "bitand",
        "bitor",       "bool",      "break",      "case",      "catch",    "char",         "char8_t",
        "char16_t",    "char32_t",  "class",      "compl",     "concept",  "const",        "consteval",
        "constexpr",   "constinit", "const_cast", "continue",  "co_await", "co_return",    "co_yield",
        "decltype",    "default",   "delete",     "do",        "double",   "dynamic_cast", "else",
        "enum",        "explicit",  "export",     "extern",    "false",    "float",        "for",
        "friend",      "goto",      "if",         "inline",    "int",      "long",         "mutable",
        "namespace",   "new",       "noexcept",   "not",       "not_eq",   "nullptr",      "operator",
        "or",          "or_eq",     "private",    "protected", "public",   "register",     "reinterpret_cast",
        "requires",    "return",    "short",      "signed",    "sizeof",   "static",       "static_assert",
        "static_cast", "struct",    "switch",     "template",  "this",     "thread_local", "throw",
        "true",        "try",       "typedef",    "typeid",    "typename", "union",        "unsigned",
        "using",       "virtual",   "void",       "volatile",  "wchar_t",  "while",        "xor",
        "xor_eq"};
    return keywords.count(word) != 0;
}

struct SNamed
{
    int32_t index;
    std::string name;
    int line; // 0 for a code-table entry
};

// One namespace of constants; false (with messages) when two names give the same identifier.
bool WriteSpace(const char* space, const std::vector<SNamed>& entries, const std::string& where, std::string& out,
                std::vector<std::string>& errors)
{
    std::map<std::string, const SNamed*> seen;
    bool ok = true;
    out += "namespace ";
    out += space;
    out += "\n{\n";
    for (const SNamed& entry : entries)
    {
        const std::string id = GD_ResourceIdentifier(entry.name);
        auto [at, fresh] = seen.emplace(id, &entry);
        if (!fresh)
        {
            errors.push_back(where + (entry.line ? ":" + std::to_string(entry.line) : "") + ": '" + entry.name +
                             "' and '" + at->second->name + "' both name the constant " + space + "::" + id);
            ok = false;
            continue;
        }
        out += "inline constexpr int " + id + " = " + std::to_string(entry.index) + ";\n";
    }
    out += "} // namespace ";
    out += space;
    out += "\n\n";
    return ok;
}
} // namespace

std::string GD_ResourceIdentifier(const std::string& name)
{
    std::string id;
    for (char c : name)
        id += std::isalnum(static_cast<unsigned char>(c)) || c == '_' ? c : '_';
    if (id.empty() || std::isdigit(static_cast<unsigned char>(id.front()))) id.insert(id.begin(), '_');
    if (IsKeyword(id)) id += '_';
    return id;
}

bool GD_WriteResourceIds(const SGDManifest& manifest, const std::vector<SGDScriptName>& scripts, std::string& out,
                         std::vector<std::string>& errors)
{
    out = "// The game's resource numbers by name, written by tk_resource_ids from the game manifest and the "
          "compiled-code\n// table at build time. Do not edit: change the manifest or the table instead.\n"
          "#pragma once\n\n";
    bool ok = true;
    for (const auto& [kind, space] : kKindSpaces)
    {
        std::vector<SNamed> entries;
        for (const auto& [index, entry] : manifest.Of(kind))
            entries.push_back({index, entry.name, entry.line});
        ok = WriteSpace(space, entries, manifest.path, out, errors) && ok;
    }
    std::vector<SNamed> entries;
    for (const SGDScriptName& script : scripts)
        entries.push_back({script.index, script.name, 0});
    ok = WriteSpace("Script", entries, "game/CodeTable.inc", out, errors) && ok;
    return ok;
}
