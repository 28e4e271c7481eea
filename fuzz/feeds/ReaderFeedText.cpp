// Text readers: ini text (as slot files are opened), JSON, CSV files, the user defaults file and the gamepad mapping
// text.
#include "fuzz/feeds/ReaderFeed.h"

#include "Files/Support/Support_DS.h"
#include "Files/IO/GamepadMapping.h"
#include "Files/Support/MemoryManager.h"
#include "MacCompat/MCUserDefaults.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace
{
std::string Text(const uint8_t* data, size_t size)
{
    return std::string(reinterpret_cast<const char*>(data), size);
}

std::string FileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Section and key names of the seeds; the fuzzer finds others through the comparisons.
const char* const kSections[] = {"", "slot", "settings", "a"};
const char* const kKeys[] = {"name", "score", "level", "volume", "k"};
} // namespace

bool ReaderFeed_Ini(const uint8_t* data, size_t size)
{
    ReaderFeed_Setup();
    ReaderFeed_Call("ini_open_from_string", {Text(data, size)});
    for (const char* section : kSections)
    {
        ReaderFeed_Call("ini_section_exists", {section});
        for (const char* key : kKeys)
        {
            ReaderFeed_Call("ini_key_exists", {section, key});
            ReaderFeed_Call("ini_read_string", {section, key, "-"});
            ReaderFeed_Call("ini_read_real", {section, key, -1.0});
        }
    }
    // A slot is written back after it is read.
    ReaderFeed_Call("ini_write_real", {"slot", "score", 12.5});
    ReaderFeed_Call("ini_write_string", {"settings", "name", "a \"quoted\" ; name"});
    ReaderFeed_Call("ini_key_delete", {"a", "k"});
    ReaderFeed_Call("ini_section_delete", {"settings"});
    std::string written;
    ReaderFeed_Call("ini_close", {}, &written);
    // What was written opens again.
    ReaderFeed_Call("ini_open_from_string", {written});
    ReaderFeed_Call("ini_read_real", {"slot", "score", -1.0});
    ReaderFeed_Call("ini_close", {});
    return true;
}

bool ReaderFeed_Json(const uint8_t* data, size_t size)
{
    ReaderFeed_Setup();
    const double map = ReaderFeed_Call("json_decode", {Text(data, size)});
    std::string encoded;
    if (map >= 0) ReaderFeed_Call("json_encode", {map}, &encoded);
    // The encoded text decodes again.
    if (!encoded.empty()) ReaderFeed_Call("json_decode", {encoded});
    DS_FreeAll();
    return true;
}

bool ReaderFeed_Csv(const uint8_t* data, size_t size)
{
    ReaderFeed_Setup();
    if (!ReaderFeed_WriteSaveFile("fuzz.csv", data, size)) return true;
    const double grid = ReaderFeed_Call("load_csv", {"fuzz.csv"});
    if (grid >= 0)
    {
        const double width = ReaderFeed_Call("ds_grid_width", {grid});
        const double height = ReaderFeed_Call("ds_grid_height", {grid});
        std::string cell;
        for (double y = 0; y < height && y < 4; ++y)
            for (double x = 0; x < width && x < 4; ++x)
                ReaderFeed_Call("ds_grid_get", {grid, x, y}, &cell);
    }
    DS_FreeAll();
    return true;
}

bool ReaderFeed_Defaults(const uint8_t* data, size_t size)
{
    const std::string folder = ReaderFeed_Root() + "/config/fuzz";
    std::filesystem::create_directories(folder);
    const std::string path = folder + "/defaults";
    std::ofstream(path, std::ios::binary | std::ios::trunc) << Text(data, size);
    std::string once;
    {
        // As the development-host download reads it.
        MCUserDefaults defaults(path);
        const std::string host = defaults.StringForKey("host_ip_address_preference").value_or("");
        defaults.IntegerForKey("host_port_preference");
        defaults.BoolForKey(host);
        if (!defaults.Synchronize()) return true;
        once = FileText(path);
    }
    // What was written reads back to the same entries: written again, the file is unchanged.
    MCUserDefaults again(path);
    if (!again.Synchronize()) return true;
    return FileText(path) == once;
}

bool ReaderFeed_GamepadMapping(const uint8_t* data, size_t size)
{
    ReaderFeed_Setup();
    // The start-up mappings stay: only what this input adds is taken back.
    GamepadMapping_Fill();
    SGamepadMapping* const before = SGamepadMapping::s_pGPDatabaseEntries;
    if (ReaderFeed_WriteSaveFile("fuzzpad.txt", data, size))
        ReaderFeed_Call("gamepad_add_hardware_mapping_from_file", {"fuzzpad.txt"});
    std::string listed;
    ReaderFeed_Call("gamepad_get_hardware_mappings", {}, &listed);
    const uint8_t guid[16] = {0x03, 0x00, 0xaa};
    SGamepadMapping::FindFromGUID(guid);
    // The database only grows in a run; the feed takes back what this input added.
    while (SGamepadMapping::s_pGPDatabaseEntries != before)
    {
        SGamepadMapping* added = SGamepadMapping::s_pGPDatabaseEntries;
        SGamepadMapping::s_pGPDatabaseEntries = added->m_pNext;
        MemoryManager::Free(added->m_pGUID);
        MemoryManager::Free(added->m_pName);
        delete added;
    }
    return true;
}
