// ini_*: one open ini file for scripts at a time.
#include "Files/Function/Function_File.h"
#include "Files/Function/Function_FileFamilies.h"

#include "Files/Base/IniFile.h"
#include "Files/Base/RValue.h"
#include "Files/Base/RValueConvert.h"
#include "Files/Code/ArgReaders.h"
#include "Files/Code/Builtins.h"
#include "Files/Code/ErrorReport.h"
#include "Files/Support/MemoryManager.h"

#include <cstdio>
#include <cstdlib>

namespace
{

// Keeps the open ini in one pointer that the script built-ins and the _Direct functions share.
// Both ways of opening close the previous file first, and lookups and edits fetch the pointer
// through OpenIni, which reports when there is none. Closing takes the text out of the object,
// deletes it and clears the pointer, in that order. Values are held as text, so reals are
// converted on the way in and out.
IniFile* g_pOpenIni = nullptr;

constexpr const char* kReadUndefined = "Trying to read from undefined INI file";
constexpr const char* kChangeUndefined = "Trying to change undefined INI file";

// Can return null after reporting, so callers test the pointer before using it. A built-in that
// gets null leaves its result unset.
IniFile* OpenIni(const char* message)
{
    if (g_pOpenIni == nullptr) Error_ReportWithContext(message, false);
    return g_pOpenIni;
}

TK_BUILTIN(F_IniOpenFromString)
{
    const char* text = TKGS(args, 0);
    File_CloseIni();
    g_pOpenIni = new IniFile(nullptr, false);
    g_pOpenIni->OpenText(text != nullptr ? text : "");
}

TK_BUILTIN(F_IniOpen)
{
    const char* name = TKGS(args, 0);
    // The test comes before the close, so a null name leaves the ini that is already open in
    // place.
    if (name == nullptr) return;
    File_CloseIni();
    g_pOpenIni = new IniFile(name, false);
}

TK_BUILTIN(F_IniClose)
{
    char* text = F_IniClose_Direct();
    // With nothing open the text is null and the script gets "". The text belongs to this function
    // and is freed only after the result has been set from it.
    File_SetString(result, text != nullptr ? text : "");
    TK_FREE(text);
}

TK_BUILTIN(F_IniReadString)
{
    const char* section = TKGS(args, 0);
    const char* key = TKGS(args, 1);
    IniFile* ini = OpenIni(kReadUndefined);
    if (ini == nullptr) return;
    if (const IniKey* found = ini->FindKey(section, key))
    {
        File_SetString(result, found->value.c_str());
        return;
    }
    // The key is missing, so the default is used. It may be of another kind than string, so it is
    // rendered as text into a buffer that starts out null and is freed here.
    char* start = nullptr;
    char* end = nullptr;
    int capacity = 0;
    RValue_AppendText(&start, &end, &capacity, &args[2]);
    File_SetString(result, start != nullptr ? start : "");
    TK_FREE(start);
}

TK_BUILTIN(F_IniReadReal)
{
    File_SetReal(result, F_IniReadReal_Direct(TKGS(args, 0), TKGS(args, 1), TKGR(args, 2)));
}

TK_BUILTIN(F_IniWriteString)
{
    const char* section = TKGS(args, 0);
    const char* key = TKGS(args, 1);
    const char* value = TKGS(args, 2);
    if (IniFile* ini = OpenIni(kReadUndefined)) ini->WriteString(section, key, value);
}

TK_BUILTIN(F_IniWriteReal)
{
    F_IniWriteReal_Direct(TKGS(args, 0), TKGS(args, 1), TKGR(args, 2));
}

TK_BUILTIN(F_IniKeyExists)
{
    const char* section = TKGS(args, 0);
    const char* key = TKGS(args, 1);
    if (IniFile* ini = OpenIni(kReadUndefined)) File_SetReal(result, ini->FindKey(section, key) != nullptr ? 1 : 0);
}

TK_BUILTIN(F_IniSectionExists)
{
    const char* section = TKGS(args, 0);
    if (IniFile* ini = OpenIni(kReadUndefined)) File_SetReal(result, ini->FindSection(section) != nullptr ? 1 : 0);
}

TK_BUILTIN(F_IniKeyDelete)
{
    const char* section = TKGS(args, 0);
    const char* key = TKGS(args, 1);
    if (IniFile* ini = OpenIni(kChangeUndefined)) ini->DeleteKey(section, key);
}

TK_BUILTIN(F_IniSectionDelete)
{
    const char* section = TKGS(args, 0);
    if (IniFile* ini = OpenIni(kChangeUndefined)) ini->DeleteSection(section);
}

} // namespace

double F_IniReadReal_Direct(const char* section, const char* key, double defaultValue)
{
    IniFile* ini = OpenIni(kReadUndefined);
    if (ini == nullptr) return defaultValue;
    const IniKey* found = ini->FindKey(section, key);
    // The default covers only a missing ini or key. A stored value goes through atof, so "12abc"
    // reads as 12 and "abc" as 0.
    return found != nullptr ? std::atof(found->value.c_str()) : defaultValue;
}

void F_IniWriteReal_Direct(const char* section, const char* key, double value)
{
    IniFile* ini = OpenIni(kReadUndefined);
    if (ini == nullptr) return;
    // Six decimals are kept: 0.1 is stored as "0.100000". The largest double needs 317 characters
    // with its sign, point and decimals, so 512 bytes hold any value.
    char text[512];
    std::snprintf(text, sizeof text, "%f", value);
    ini->WriteString(section, key, text);
}

// The caller owns the returned text and releases it with TK_FREE. A second call in a row returns
// null.
char* F_IniClose_Direct()
{
    if (g_pOpenIni == nullptr) return nullptr;
    char* text = g_pOpenIni->GetText();
    delete g_pOpenIni;
    g_pOpenIni = nullptr;
    return text;
}

void File_CloseIni()
{
    TK_FREE(F_IniClose_Direct());
}

const SBuiltinEntry kIniBuiltins[] = {
    {"ini_open_from_string", F_IniOpenFromString, 1, false},
    {"ini_open", F_IniOpen, 1, false},
    {"ini_close", F_IniClose, 0, false},
    {"ini_read_string", F_IniReadString, 3, false},
    {"ini_read_real", F_IniReadReal, 3, false},
    {"ini_write_string", F_IniWriteString, 3, false},
    {"ini_write_real", F_IniWriteReal, 3, false},
    {"ini_key_exists", F_IniKeyExists, 2, false},
    {"ini_section_exists", F_IniSectionExists, 1, false},
    {"ini_key_delete", F_IniKeyDelete, 2, false},
    {"ini_section_delete", F_IniSectionDelete, 1, false},
};

void File_RegisterIniFunctions()
{
    Builtin_RegisterTable(kIniBuiltins);
}
