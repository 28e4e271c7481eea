/*
 * Parses INI text into linked lists of sections and keys, answers lookups from them and turns them
 * back into text. Parse works through the text with one shared cursor, m_position, which
 * SkipSpace, ReadSection and ReadKey advance, and then frees the text, so lookups and edits touch
 * only the lists. New entries go to the front of a list: of duplicates the last one read is found
 * first, and text is written in the reverse of the order read. Edits only set m_dirty; they reach
 * the file when GetText runs.
 */
#include "Files/Base/IniFile.h"

#include "Files/Base/StringValue.h"
#include "Files/Base/CoreHooks.h"
#include "Files/Support/MemoryManager.h"

#include <cstdlib>
#include <cstring>

namespace
{

bool IsBlank(char c)
{
    return c == '\t' || c == '\n' || c == '\r' || c == ' ';
}

} // namespace

// Single quotes are chosen only for a value that holds a double quote and no single one, such as
// say "hi". A value with both kinds gets double quotes.
char IniFile_QuoteFor(const std::string& value)
{
    return value.find('"') != std::string::npos && value.find('\'') == std::string::npos ? '\'' : '"';
}

IniFile::IniFile(const char* name, bool load)
{
    m_pFileName = String_Dup(name);
    if (load && m_pFileName != nullptr) m_pText = static_cast<char*>(ReadFileText(m_pFileName, &m_length));
    Parse();
}

IniFile::~IniFile()
{
    Clear();
    TK_FREE(m_pFileName);
    TK_FREE(m_pText);
}

// Moves each list head on before deleting its node, which leaves m_pSections null and ready to be
// filled again.
void IniFile::Clear()
{
    while (m_pSections != nullptr)
    {
        IniSection* section = m_pSections;
        m_pSections = section->next;
        while (section->keys != nullptr)
        {
            IniKey* key = section->keys;
            section->keys = key->next;
            delete key;
        }
        delete section;
    }
}

// Parses a private copy, because Parse frees the buffer it reads. Null text becomes an empty
// buffer rather than a null one, so Parse does not fall back to the file. Sections already held
// stay, behind the new ones.
bool IniFile::OpenText(const char* text)
{
    TK_FREE(m_pText);
    const size_t length = text != nullptr ? std::strlen(text) : 0;
    m_pText = static_cast<char*>(TK_ALLOC(length + 1));
    if (length > 0) std::memcpy(m_pText, text, length);
    m_pText[length] = 0;
    m_length = static_cast<int32_t>(length);
    return Parse();
}

void* IniFile::ReadFileText(const char* name, int32_t* length)
{
    // A save file takes precedence over a bundled file of the same name.
    if (CoreHooks().LoadSave_SaveFileExists(name)) return CoreHooks().LoadSave_ReadSaveFile(name, length);
    return CoreHooks().LoadSave_ReadBundleFile(name, length);
}

bool IniFile::WriteFile(const char* name, const void* data, int32_t length)
{
    return CoreHooks().LoadSave_WriteSaveFile(name, data, length);
}

// Skips blanks and comments, and returns true if a line end or a comment was passed. ReadKey
// relies on that result to recognise an empty value.
bool IniFile::SkipSpace()
{
    bool crossed = false;
    while (m_position < m_length)
    {
        const char c = m_pText[m_position];
        if (IsBlank(c))
        {
            if (c == '\n')
            {
                ++m_line;
                crossed = true;
            }
            ++m_position;
        }
        else if (c == ';' || c == '#')
        {
            crossed = true;
            while (m_position < m_length && m_pText[m_position] != '\r' && m_pText[m_position] != '\n')
                ++m_position;
            ++m_line;
        }
        else
        {
            break;
        }
    }
    return crossed;
}

// Scans forward to the next '[' and takes the name verbatim up to ']', so "[ a ]" is named " a "
// with its blanks. Without a complete pair of brackets the cursor goes to the end, which also ends
// Parse's loop.
IniSection* IniFile::ReadSection()
{
    SkipSpace();
    while (m_position < m_length && m_pText[m_position] != '[')
        ++m_position;
    int32_t close = m_position + 1;
    while (close < m_length && m_pText[close] != ']')
        ++close;
    if (m_position >= m_length || close >= m_length)
    {
        m_position = m_length;
        return nullptr;
    }
    auto* section = new IniSection();
    section->name.assign(m_pText + m_position + 1, static_cast<size_t>(close - m_position - 1));
    m_position = close + 1;
    return section;
}

// Returns null at a section start, at the end of the text, when no '=' is left, or for an empty
// value. Parse tells these apart by where the cursor stands afterwards.
IniKey* IniFile::ReadKey()
{
    SkipSpace();
    if (m_position >= m_length || m_pText[m_position] == '[') return nullptr;
    int32_t equals = m_position;
    while (equals < m_length && m_pText[equals] != '=')
        ++equals;
    if (equals >= m_length)
    {
        m_position = m_length;
        return nullptr;
    }
    int32_t nameEnd = equals;
    // Trims backwards from the '=', so "speed =5" gives the name "speed".
    while (nameEnd > m_position &&
           (IsBlank(m_pText[nameEnd - 1]) || m_pText[nameEnd - 1] == '#' || m_pText[nameEnd - 1] == ';'))
        --nameEnd;
    const int32_t nameStart = m_position;
    // The cursor passes the '=' before the value is examined, so even a null return for an empty
    // value makes progress in Parse's loop. In "a=" followed by "b=1" on the next line, only b
    // becomes a key.
    m_position = equals + 1;
    // An empty value at the end of its line gives no key.
    if (SkipSpace()) return nullptr;

    auto* key = new IniKey();
    key->name.assign(m_pText + nameStart, static_cast<size_t>(nameEnd - nameStart));
    const char quote = m_position < m_length ? m_pText[m_position] : 0;
    // Quotes preserve blanks, ';' and '#' inside the value. A missing closing quote ends the value
    // at the line end; after a closing one the rest of the line is dropped, so a="x;y" z yields
    // x;y.
    if (quote == '"' || quote == '\'')
    {
        const int32_t start = ++m_position;
        while (m_position < m_length && m_pText[m_position] != quote && m_pText[m_position] != '\r' &&
               m_pText[m_position] != '\n')
            ++m_position;
        key->value.assign(m_pText + start, static_cast<size_t>(m_position - start));
        if (m_position < m_length && m_pText[m_position] == quote)
        {
            while (m_position < m_length && m_pText[m_position] != '\r' && m_pText[m_position] != '\n')
                ++m_position;
        }
    }
    else
    {
        const int32_t start = m_position;
        // A zero byte also stops the scan, since strchr matches the terminator of its set.
        while (m_position < m_length && std::strchr(";#\r\n", m_pText[m_position]) == nullptr)
            ++m_position;
        int32_t end = m_position;
        // Removes the blanks before a trailing comment: "a=5 ; note" yields "5".
        while (end > start && (m_pText[end - 1] == ' ' || m_pText[end - 1] == '\t'))
            --end;
        key->value.assign(m_pText + start, static_cast<size_t>(end - start));
    }
    return key;
}

// Uses the text already in m_pText, or reads the named file when there is none. False means that
// no text could be had; text without any section still returns true.
bool IniFile::Parse()
{
    if (m_pText == nullptr)
    {
        if (m_pFileName == nullptr) return false;
        m_pText = static_cast<char*>(ReadFileText(m_pFileName, &m_length));
        if (m_pText == nullptr) return false;
    }
    m_position = 0;
    m_line = 0;
    if (m_length >= 3 && static_cast<uint8_t>(m_pText[0]) == 0xEF && static_cast<uint8_t>(m_pText[1]) == 0xBB &&
        static_cast<uint8_t>(m_pText[2]) == 0xBF)
        m_position = 3;

    // Everything before the first '[' is passed over, so keys placed ahead of any section are not
    // kept.
    IniSection* current = ReadSection();
    if (current != nullptr)
    {
        current->next = m_pSections;
        m_pSections = current;
    }
    while (current != nullptr && m_position < m_length)
    {
        if (IniKey* key = ReadKey())
        {
            key->next = current->keys;
            current->keys = key;
            continue;
        }
        if (m_position >= m_length) break;
        if (m_pText[m_position] == '[')
        {
            IniSection* section = ReadSection();
            if (section == nullptr) break;
            section->next = m_pSections;
            m_pSections = section;
            current = section;
        }
    }
    TK_FREE(m_pText);
    // Cleared so the destructor does not free the buffer twice, and so a later Parse reads the
    // file again.
    m_pText = nullptr;
    m_length = 0;
    return true;
}

// Names match exactly, including case. With duplicate sections only the one nearest the front is
// seen, even if the wanted key is in another.
IniSection* IniFile::FindSection(const char* section) const
{
    if (section == nullptr) return nullptr;
    for (IniSection* s = m_pSections; s != nullptr; s = s->next)
        if (s->name == section) return s;
    return nullptr;
}

IniKey* IniFile::FindKey(const char* section, const char* key) const
{
    IniSection* s = FindSection(section);
    if (s == nullptr || key == nullptr) return nullptr;
    for (IniKey* k = s->keys; k != nullptr; k = k->next)
        if (k->name == key) return k;
    return nullptr;
}

// The returned text belongs to the key, so it holds only until that key is changed or deleted. A
// missing key returns the caller's own default pointer.
const char* IniFile::ReadString(const char* section, const char* key, const char* defaultValue) const
{
    const IniKey* k = FindKey(section, key);
    return k != nullptr ? k->value.c_str() : defaultValue;
}

// The default covers only a missing key: a value that is not a number gives 0, and "12abc" gives
// 12.
int32_t IniFile::ReadInt(const char* section, const char* key, int32_t defaultValue) const
{
    const IniKey* k = FindKey(section, key);
    return k != nullptr ? std::atoi(k->value.c_str()) : defaultValue;
}

float IniFile::ReadFloat(const char* section, const char* key, float defaultValue) const
{
    const IniKey* k = FindKey(section, key);
    return k != nullptr ? static_cast<float>(std::atof(k->value.c_str())) : defaultValue;
}

bool IniFile::WriteString(const char* section, const char* key, const char* value)
{
    m_dirty = true;
    // This section name is a command channel and is never stored. The flush calls GetText for its
    // file write and frees the returned copy; m_dirty was set just above, so the write happens
    // whenever there is a file name.
    if (section != nullptr && std::strcmp(section, "SYSTEM_COMMAND") == 0)
    {
        if (key != nullptr && value != nullptr && std::strcmp(key, "INI_FILE_FLUSH") == 0 &&
            std::strcmp(value, "NOW") == 0)
            TK_FREE(GetText());
        return true;
    }
    if (section == nullptr || key == nullptr) return false;
    IniSection* s = FindSection(section);
    if (s == nullptr)
    {
        s = new IniSection();
        s->name = section;
        s->next = m_pSections;
        m_pSections = s;
    }
    IniKey* k = nullptr;
    for (IniKey* walk = s->keys; walk != nullptr && k == nullptr; walk = walk->next)
        if (walk->name == key) k = walk;
    if (k == nullptr)
    {
        k = new IniKey();
        k->name = key;
        k->next = s->keys;
        s->keys = k;
    }
    // A null value is stored as an empty string; the key is not removed.
    k->value = value != nullptr ? value : "";
    return true;
}

// Removes the first match only, so a duplicate further down the list becomes visible to lookups.
bool IniFile::DeleteKey(const char* section, const char* key)
{
    m_dirty = true;
    IniSection* s = FindSection(section);
    if (s == nullptr || key == nullptr) return false;
    // Walks the pointers that lead to the nodes, so the first key is unlinked in the same way as a
    // later one.
    for (IniKey** link = &s->keys; *link != nullptr; link = &(*link)->next)
    {
        if ((*link)->name != key) continue;
        IniKey* gone = *link;
        *link = gone->next;
        delete gone;
        return true;
    }
    return false;
}

bool IniFile::DeleteSection(const char* section)
{
    m_dirty = true;
    if (section == nullptr) return false;
    for (IniSection** link = &m_pSections; *link != nullptr; link = &(*link)->next)
    {
        if ((*link)->name != section) continue;
        IniSection* gone = *link;
        *link = gone->next;
        while (gone->keys != nullptr)
        {
            IniKey* key = gone->keys;
            gone->keys = key->next;
            delete key;
        }
        delete gone;
        return true;
    }
    return false;
}

// Counts the text GetText builds plus a terminator: 4 for the brackets and line end of a section,
// 5 for the '=', quotes and line end of a key. Section s with a=1 gives 1 + 5 + 7 = 13.
int32_t IniFile::TextLength() const
{
    size_t length = 1;
    for (const IniSection* s = m_pSections; s != nullptr; s = s->next)
    {
        length += s->name.size() + 4;
        for (const IniKey* k = s->keys; k != nullptr; k = k->next)
            length += k->name.size() + k->value.size() + 5;
    }
    return static_cast<int32_t>(length);
}

// Also saves the text to the file when there are unsaved edits and a file name. The caller frees
// the returned copy with TK_FREE.
char* IniFile::GetText()
{
    std::string text;
    text.reserve(static_cast<size_t>(TextLength()));
    for (const IniSection* s = m_pSections; s != nullptr; s = s->next)
    {
        text += '[';
        text += s->name;
        text += "]\r\n";
        for (const IniKey* k = s->keys; k != nullptr; k = k->next)
        {
            const char quote = IniFile_QuoteFor(k->value);
            text += k->name;
            text += '=';
            // Quoting every value keeps empty ones: a="" is read back as a key, while a bare a=
            // would not be.
            text += quote;
            text += k->value;
            text += quote;
            text += "\r\n";
        }
    }
    if (m_dirty && m_pFileName != nullptr)
    {
        WriteFile(m_pFileName, text.data(), static_cast<int32_t>(text.size()));
        m_dirty = false;
    }
    return String_Dup(text.c_str());
}

// Accepts a decimal comma, so "1,5" gives 1.5. Null, empty or longer than 63 characters gives 0,
// which keeps the copy within its buffer.
double IniFile_TextToReal(const char* text)
{
    constexpr size_t kLongest = 63;
    const size_t length = text != nullptr ? std::strlen(text) : 0;
    if (length == 0 || length > kLongest) return 0;
    char number[kLongest + 1];
    // Runs through i == length to copy the terminator too.
    for (size_t i = 0; i <= length; ++i)
        number[i] = text[i] == ',' ? '.' : text[i];
    return std::atof(number);
}
