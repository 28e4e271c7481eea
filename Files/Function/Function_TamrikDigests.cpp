// base64_encode, base64_decode and the MD5 and SHA-1 digests of texts and files.
#include "Files/Function/Function_Tamrik.h"

#include "Files/Code/ArgReaders.h"
#include "Files/Code/Builtins.h"
#include "Files/Function/BuiltinResult.h"
#include "Files/IO/Mac/LoadSave.h"
#include "Files/Support/Base64.h"
#include "Files/Support/Md5.h"
#include "Files/Support/MemoryManager.h"
#include "Files/Support/Sha1.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace
{

// Bytes taken per fread; it bounds the stack buffer, not the size of the file.
constexpr int FILE_PIECE_SIZE = 2048;
// Size of the stack buffer for the mapped save-area path, passed along so the mapping knows its
// limit.
constexpr int MAP_PATH_SIZE = 2048;

// Encodes up to the first zero byte, as the length comes from strlen; a null text is encoded as an
// empty one.
TK_BUILTIN(F_Base64Encode)
{
    const char* text = TKGS(args, 0);
    const int32_t n = text != nullptr ? static_cast<int32_t>(std::strlen(text)) : 0;
    // Four characters for each started group of three bytes, plus four spare that leave room for
    // the terminator. Five bytes give 4 * (7 / 3) + 4 = 12, of which 8 are the encoded text.
    std::vector<char> scratch(static_cast<size_t>(4 * ((n + 2) / 3) + 4));
    Base64Encode(text != nullptr ? text : "", n, scratch.data());
    Result_SetString(result, scratch.data());
}

TK_BUILTIN(F_Base64Decode)
{
    const char* text = TKGS(args, 0);
    const int32_t n = text != nullptr ? static_cast<int32_t>(std::strlen(text)) : 0;
    // Four characters decode to at most three bytes, and four more are spare: 8 characters give 24
    // / 4 + 4 = 10 for 6 decoded bytes.
    const int32_t capacity = 3 * n / 4 + 4;
    // Zero-filled, so the text ends right after the decoded bytes wherever they stop short of the
    // capacity.
    std::vector<char> scratch(static_cast<size_t>(capacity), 0);
    Base64Decode(text != nullptr ? text : "", capacity, scratch.data(), true);
    Result_SetString(result, scratch.data());
}

// The text's characters one by one as 16-bit units (the low 16 bits of each code point), little-endian.
std::vector<uint8_t> UnicodeBytes(const char* text)
{
    std::vector<uint8_t> bytes;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text != nullptr ? text : "");
    while (*p != 0)
    {
        uint32_t code = *p++;
        // The lead byte tells how many continuation bytes should follow: 0xE2 gives 2, and plain
        // ASCII gives 0.
        int more = code >= 0xF0 ? 3 : code >= 0xE0 ? 2 : code >= 0xC0 ? 1 : 0;
        // Strips the length marker from the lead byte, leaving 5, 4 or 3 payload bits for 1, 2 or
        // 3 continuation bytes.
        if (more > 0) code &= 0x3Fu >> more;
        // Stops early at a byte that is no continuation, including the terminator, so a cut-off
        // sequence never reads past the end. E2 82 AC runs 0x2, 0x82, 0x20AC.
        for (; more > 0 && (*p & 0xC0) == 0x80; --more)
            code = (code << 6) | (*p++ & 0x3Fu);
        // Low byte first: 0x20AC is stored as AC 20. A code point above 0xFFFF loses its upper
        // bits here, so 0x1F600 becomes 00 F6 and not a surrogate pair.
        bytes.push_back(static_cast<uint8_t>(code & 0xFF));
        bytes.push_back(static_cast<uint8_t>((code >> 8) & 0xFF));
    }
    return bytes;
}

using TDigestHex = void (*)(const void*, int, char*);

// The digest function and its hex length are template arguments, so each table entry gets its own
// plain function; size must match what digest writes, since hex has just one byte more for the
// terminator.
template <TDigestHex digest, int size> TK_BUILTIN(F_DigestUTF8)
{
    const char* text = TKGS(args, 0);
    if (text == nullptr) text = "";
    char hex[size + 1];
    digest(text, static_cast<int>(std::strlen(text)), hex);
    Result_SetString(result, hex);
}

// Hashes the 16-bit form of the text, so even pure ASCII gives another digest than the UTF-8
// version: "A" is hashed as 41 00.
template <TDigestHex digest, int size> TK_BUILTIN(F_DigestUnicode)
{
    const std::vector<uint8_t> bytes = UnicodeBytes(TKGS(args, 0));
    char hex[size + 1];
    digest(bytes.data(), static_cast<int>(bytes.size()), hex);
    Result_SetString(result, hex);
}

// The whole file from the save area (read in pieces) or the bundle; false when it exists in neither or cannot be read.
bool ReadFileBytes(const char* name, std::vector<uint8_t>* bytes)
{
    if (name == nullptr) return false;
    // The save area wins over the bundle. If the file exists there but does not open, the bundle
    // copy is not tried.
    if (LoadSave_SaveFileExists(name))
    {
        char path[MAP_PATH_SIZE];
        LoadSave_MapToSaveArea(path, sizeof path, name);
        FILE* file = std::fopen(path, "rb");
        if (file == nullptr) return false;
        uint8_t piece[FILE_PIECE_SIZE];
        size_t n;
        while ((n = std::fread(piece, 1, sizeof piece, file)) > 0)
            bytes->insert(bytes->end(), piece, piece + n);
        std::fclose(file);
        return true;
    }
    if (!LoadSave_BundleFileExists(name)) return false;
    int32_t length = 0;
    void* data = LoadSave_ReadBundleFile(name, &length);
    if (data == nullptr) return false;
    const uint8_t* begin = static_cast<const uint8_t*>(data);
    bytes->assign(begin, begin + length);
    // The bundle reader hands over a buffer the caller must release; the bytes were copied out
    // just before.
    MemoryManager::Free(data);
    return true;
}

template <TDigestHex digest, int size> TK_BUILTIN(F_DigestFile)
{
    std::vector<uint8_t> bytes;
    if (!ReadFileBytes(TKGS(args, 0), &bytes))
    {
        // A failed read gives an empty text, which differs from an existing empty file: that one
        // gives the digest of zero bytes.
        Result_SetString(result, "");
        return;
    }
    char hex[size + 1];
    digest(bytes.data(), static_cast<int>(bytes.size()), hex);
    Result_SetString(result, hex);
}

void MD5Hex(const void* bytes, int length, char* out)
{
    Tamrik_MD5Hex(bytes, length, out);
}

void SHA1Hex(const void* bytes, int length, char* out)
{
    Tamrik_SHA1Hex(bytes, length, out);
}

} // namespace

// Needs 33 bytes in out: 32 digits and the terminator.
void Tamrik_MD5Hex(const void* bytes, int length, char out[33])
{
    SMD5Context context;
    MD5Context_Init(&context);
    MD5Context_Update(&context, bytes, static_cast<uint32_t>(length));
    MD5Context_Final(&context);
    // Each call writes two digits and a terminator, which the next call overwrites; the last one
    // stays at out[32].
    for (int i = 0; i < 16; ++i)
        std::snprintf(out + 2 * i, 3, "%02x", context.digest[i]);
}

void Tamrik_SHA1Hex(const void* bytes, int length, char out[41])
{
    SSHA1Context context;
    SHA1Context_Reset(&context);
    SHA1Context_Input(&context, bytes, length);
    SHA1Context_Result(&context);
    // Each of the five words prints as eight digits, most significant first and padded with zeros;
    // the last terminator lands at out[40].
    for (int i = 0; i < 5; ++i)
        std::snprintf(out + 8 * i, 9, "%08x", context.digest[i]);
}

// Each row is script name, function, argument count and a flag. The number in the template
// arguments is the hex length, 32 for MD5 and 40 for SHA-1.
const SBuiltinEntry kTamrikDigestBuiltins[] = {
    {"base64_encode", F_Base64Encode, 1, false},
    {"base64_decode", F_Base64Decode, 1, false},
    {"md5_string_utf8", F_DigestUTF8<MD5Hex, 32>, 1, false},
    {"md5_string_unicode", F_DigestUnicode<MD5Hex, 32>, 1, false},
    {"md5_file", F_DigestFile<MD5Hex, 32>, 1, false},
    {"sha1_string_utf8", F_DigestUTF8<SHA1Hex, 40>, 1, false},
    {"sha1_string_unicode", F_DigestUnicode<SHA1Hex, 40>, 1, false},
    {"sha1_file", F_DigestFile<SHA1Hex, 40>, 1, false},
};

void InitTamrikDigestFunctions()
{
    Builtin_RegisterTable(kTamrikDigestBuiltins);
}
