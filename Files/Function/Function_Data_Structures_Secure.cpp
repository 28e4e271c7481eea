/*
 * Saves a map as text tied to a device id and loads it back, through files or buffers.
 * DSSecure_Encode writes a header derived from the id, followed by the map's JSON in Base64.
 * DSSecure_Decode derives the header again and goes on only if it matches exactly, so both sides
 * must use the same id and the same header steps. The script functions supply the current device's
 * id and move the text; loading gives the decoded map's id, or -1 when a check fails.
 */
#include "Files/Function/Function_Data_Structures_Secure.h"

#include "Files/Base/StringValue.h"
#include "Files/Buffer/Buffer_Manager.h"
#include "Files/Buffer/IBuffer.h"
#include "Files/Code/Builtins.h"
#include "Files/Code/ErrorRaise.h"
#include "Files/Function/Function_Data_Structures_Builtins.h"
#include "Files/Function/Function_FileData.h"
#include "Files/IO/Mac/LoadSave.h"
#include "Files/Shell/Shell.h"
#include "Files/Support/Base64.h"
#include "Files/Support/MemoryManager.h"
#include "Files/Support/Sha1.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace
{

// The binding's own constants: which character of the identifier picks the insertion point, and the two masks of
// the inserted digits.
constexpr int HEADER_PICK_POSITION = 7;
// The parity of the insertion point picks one of these masks. Changing either one, or the pick
// position, changes the header, and text saved before would no longer match.
constexpr uint8_t HEADER_MASK_ODD = 0x5A;
constexpr uint8_t HEADER_MASK_EVEN = 0xC3;

void Sha1Of(const char* text, uint32_t digest[5])
{
    SSHA1Context sha;
    SHA1Context_Reset(&sha);
    // The terminating zero is part of the digested bytes.
    SHA1Context_Input(&sha, text, static_cast<int32_t>(std::strlen(text) + 1));
    SHA1Context_Result(&sha);
    std::memcpy(digest, sha.digest, sizeof(sha.digest));
}

// The remainder takes the sign of value in C++, so -3 with n 5 gives -3 and is moved up to 2. n
// must be positive.
int PositiveModulo(int value, int n)
{
    int m = value % n;
    return m < 0 ? m + n : m;
}

const char* CurrentDevice()
{
    // The id is read once, on the first call. The static string keeps the returned pointer valid
    // for later callers.
    static const std::string s_Device = Shell().UDID_Get();
    return s_Device.c_str();
}

// The map's secure text written to the save area.
TK_BUILTIN(F_DsMapSecureSave)
{
    DS_SetReal(result, 0);
    char* text = DSSecure_Encode(TKGI32(args, 0), CurrentDevice());
    const char* name = TKGS(args, 1);
    // The length leaves out the terminating zero, so the file does not contain one. Without a name
    // nothing is written, but the text is still freed.
    if (name != nullptr) LoadSave_WriteSaveFile(name, text, static_cast<int32_t>(std::strlen(text)));
    TK_FREE(text);
}

TK_BUILTIN(F_DsMapSecureLoad)
{
    DS_SetReal(result, -1);
    const char* name = TKGS(args, 0);
    if (name == nullptr) return;
    int32_t length = 0;
    void* data = nullptr;
    // The save area is tried first, so a saved file hides a bundled one of the same name.
    if (LoadSave_SaveFileExists(name))
        data = LoadSave_ReadSaveFile(name, &length);
    else if (LoadSave_BundleFileExists(name))
        data = LoadSave_ReadBundleFile(name, &length);
    if (data == nullptr) return;
    DS_SetReal(result, DSSecure_Decode(static_cast<const char*>(data), length, CurrentDevice()));
    TK_FREE(data);
}

TK_BUILTIN(F_DsMapSecureSaveBuffer)
{
    int32_t bufferId = TKGI32(args, 1);
    IBuffer* buffer = Buffer_Get(bufferId);
    if (buffer == nullptr)
    {
        VM_Error("Illegal Buffer Index %d", bufferId);
        return DS_SetReal(result, -1);
    }
    char* text = DSSecure_Encode(TKGI32(args, 0), CurrentDevice());
    RValue value;
    value.flags = 0;
    RValue_CreateString(&value, text);
    TK_FREE(text);
    DS_SetReal(result, buffer->Write(BUFFER_TEXT, &value));
    RValue_Release(&value);
}

TK_BUILTIN(F_DsMapSecureLoadBuffer)
{
    DS_SetReal(result, -1);
    IBuffer* buffer = Buffer_Get(TKGI32(args, 0));
    if (buffer == nullptr) return;
    std::vector<char> bytes(DS_SECURE_HEADER_CHARS);
    int got = buffer->ReadData(bytes.data(), 1, DS_SECURE_HEADER_CHARS);
    // Only the bytes that ReadData reports are kept, here and for the tail, so a short read cannot
    // pass unfilled bytes to the decoder.
    bytes.resize(static_cast<size_t>(got));
    int rest = buffer->m_Size - (DS_SECURE_HEADER_CHARS - 1);
    if (rest > 0)
    {
        std::vector<char> tail(static_cast<size_t>(rest));
        int more = buffer->ReadData(tail.data(), 1, rest);
        bytes.insert(bytes.end(), tail.begin(), tail.begin() + more);
    }
    DS_SetReal(result, DSSecure_Decode(bytes.data(), static_cast<int64_t>(bytes.size()), CurrentDevice()));
}

} // namespace

// Builds the header from two digests, one of the id with three digits inserted and one of the
// digits alone. For "ABCDEFGI", character 7 is 'I', 73, and 73 modulo 8 gives n = 1. The character
// there is 'B', 0x42, and with the odd mask 0x5A it gives 0x18, or "024", so "A024BCDEFGI" is
// digested. A null or empty id gives the digits "195".
void DSSecure_DeviceHeader(const char* deviceId, char out[DS_SECURE_HEADER_CHARS + 1])
{
    const std::string id = deviceId != nullptr ? deviceId : "";
    const int length = static_cast<int>(id.size());
    int n = 0;
    uint8_t picked = 0;
    if (length > 0)
    {
        // Taking the position modulo the length lets short ids work: with 3 characters, position 7
        // becomes 1. The cast to int8_t makes bytes above 127 negative on every platform, which is
        // why PositiveModulo is needed.
        n = PositiveModulo(static_cast<int8_t>(id[static_cast<size_t>(HEADER_PICK_POSITION % length)]), length);
        picked = static_cast<uint8_t>(id[static_cast<size_t>(n)]);
    }
    char digits[8];
    std::snprintf(digits, sizeof(digits), "%03d", picked ^ ((n & 1) != 0 ? HEADER_MASK_ODD : HEADER_MASK_EVEN));
    std::string inserted = id.substr(0, static_cast<size_t>(n)) + digits + id.substr(static_cast<size_t>(n));
    uint32_t a[5];
    uint32_t b[5];
    Sha1Of(inserted.c_str(), a);
    Sha1Of(digits, b);
    for (int i = 0; i < 5; ++i)
    {
        // Words of the two digests alternate, eight hex digits each. The zero that ends one write
        // is overwritten by the next.
        std::snprintf(out + 16 * i, 9, "%08x", a[i]);
        std::snprintf(out + 16 * i + 8, 9, "%08x", b[i]);
    }
    out[DS_SECURE_HEADER_CHARS] = 0;
}

// The caller owns the returned text and releases it with TK_FREE.
char* DSSecure_Encode(int32_t map, const char* deviceId)
{
    char header[DS_SECURE_HEADER_CHARS + 1];
    DSSecure_DeviceHeader(deviceId, header);
    char* json = nullptr;
    JSON_EncodeMapText(map, &json);
    // A map that yields no JSON is still encoded, as an empty object.
    const char* body = json != nullptr ? json : "{ }";
    // The JSON text is encoded with its terminating zero.
    const int32_t bytes = static_cast<int32_t>(std::strlen(body) + 1);
    // Base64 turns each started group of three bytes into four characters, plus one for the final
    // zero. "{ }" with its zero is 4 bytes, which gives 4 * 2 + 1 = 9.
    const size_t encoded = 4 * ((static_cast<size_t>(bytes) + 2) / 3) + 1;
    auto* text = static_cast<char*>(TK_ALLOC_CLEAR(DS_SECURE_HEADER_CHARS + encoded));
    std::memcpy(text, header, DS_SECURE_HEADER_CHARS);
    Base64Encode(body, bytes, text + DS_SECURE_HEADER_CHARS);
    TK_FREE(json);
    return text;
}

int32_t DSSecure_Decode(const char* bytes, int64_t length, const char* deviceId)
{
    if (bytes == nullptr || length <= DS_SECURE_HEADER_CHARS) return -1;
    char header[DS_SECURE_HEADER_CHARS + 1];
    DSSecure_DeviceHeader(deviceId, header);
    if (std::memcmp(bytes, header, DS_SECURE_HEADER_CHARS) != 0) return -1;
    // The input may come from a file without a terminating zero, so the part after the header is
    // copied into a string that has one.
    const std::string encoded(bytes + DS_SECURE_HEADER_CHARS, static_cast<size_t>(length - DS_SECURE_HEADER_CHARS));
    if (encoded.c_str()[0] == 0) return -1;
    // Eight characters decode to at most 6 bytes and get a capacity of 10. The spare bytes start
    // as zero, so the JSON text ends properly even if the input carried no zero.
    const int32_t capacity = static_cast<int32_t>(encoded.size() / 4 * 3 + 4);
    std::vector<char> json(static_cast<size_t>(capacity));
    Base64Decode(encoded.c_str(), capacity, json.data(), true);
    return JSON_DecodeToMap(json.data(), -1);
}

const SBuiltinEntry kSecureMapBuiltins[] = {
    {"ds_map_secure_save", F_DsMapSecureSave, 2, true},
    {"ds_map_secure_load", F_DsMapSecureLoad, 1, true},
    {"ds_map_secure_save_buffer", F_DsMapSecureSaveBuffer, 2, true},
    {"ds_map_secure_load_buffer", F_DsMapSecureLoadBuffer, 1, true},
};

void DS_RegisterSecureMapFunctions()
{
    Builtin_RegisterTable(kSecureMapBuiltins);
}
