// An ini text ("[section]" headers, "key = value" lines, ';' and '#' comments) held as lists of sections and keys,
// the newest entry first. A named ini is read from the save area, else from the game folder, and written back into
// the save area.
#pragma once

#include <cstdint>
#include <string>

struct IniKey
{
    IniKey* next = nullptr;
    std::string name;
    std::string value;
};

struct IniSection
{
    IniSection* next = nullptr;
    IniKey* keys = nullptr;
    std::string name;
};

class IniFile
{
public:
    // Keeps the name (null for an ini made from a text); with load the text is read at once; then it is parsed.
    IniFile(const char* name, bool load);
    ~IniFile();
    IniFile(const IniFile&) = delete;
    IniFile& operator=(const IniFile&) = delete;

    // Parses a copy of the text (such an ini has no name and is never written).
    bool OpenText(const char* text);
    // Reads the file when there is no text yet, then parses; false when there was nothing to parse.
    bool Parse();

    IniSection* FindSection(const char* section) const;
    IniKey* FindKey(const char* section, const char* key) const;
    // The key's value, else the default.
    const char* ReadString(const char* section, const char* key, const char* defaultValue) const;
    int32_t ReadInt(const char* section, const char* key, int32_t defaultValue) const;
    float ReadFloat(const char* section, const char* key, float defaultValue) const;
    // Sets the value (null is empty), adding the section or key at the front when missing. Section "SYSTEM_COMMAND"
    // with key "INI_FILE_FLUSH" and value "NOW" writes the file at once.
    bool WriteString(const char* section, const char* key, const char* value);
    bool DeleteKey(const char* section, const char* key);
    bool DeleteSection(const char* section);

    // The whole text as a tracked block (the caller frees it); a changed, named ini is written to the save area.
    char* GetText();
    // The bytes GetText builds, its terminator included.
    int32_t TextLength() const;
    bool IsDirty() const { return m_dirty; }
    const char* FileName() const { return m_pFileName; }

    static void* ReadFileText(const char* name, int32_t* length);
    static bool WriteFile(const char* name, const void* data, int32_t length);

private:
    // Skips blanks, line breaks and comments; true when a line feed or a comment was passed.
    bool SkipSpace();
    IniSection* ReadSection();
    IniKey* ReadKey();
    void Clear();

    char* m_pFileName = nullptr;
    int32_t m_length = 0;
    IniSection* m_pSections = nullptr;
    int32_t m_position = 0;
    char* m_pText = nullptr;
    int32_t m_line = 0;
    bool m_dirty = false;
};

// A number from a text that may use a decimal comma: a text of 1 to 63 characters is read with atof after every ','
// becomes '.'; any other text gives 0. The ini's own reads (ReadFloat, ini_read_real) take values with plain atof, so
// "1,5" reads there as 1.
double IniFile_TextToReal(const char* text);

// Values are written in double quotes, or in single quotes when they hold a double quote and no single one.
char IniFile_QuoteFor(const std::string& value);
