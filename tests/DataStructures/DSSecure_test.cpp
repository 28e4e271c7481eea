// Secure map files: bound to the device identifier, in file and buffer forms.
#include "DataStructures/DSFixture.h"

#include "Files/Buffer/Buffer_Manager.h"
#include "Files/Buffer/IBuffer.h"
#include "Files/Function/Function_Data_Structures_Secure.h"
#include "Files/IO/Mac/LoadSave.h"
#include "Files/Support/MemoryManager.h"

#include <cstring>
#include <filesystem>
#include <string>

namespace
{

const char* kDeviceA = "0123456789abcdef0123456789abcdef01234567";
const char* kDeviceB = "fedcba9876543210fedcba9876543210fedcba98";

class DSSecure : public DSTest
{
protected:
    double MakeMap()
    {
        double m = Real("ds_map_create");
        Call("ds_map_add", {m, "name", "ann"});
        Call("ds_map_add", {m, "score", 12.5});
        return m;
    }
};

TEST_F(DSSecure, HeaderIsEightyHexDigitsPerDevice)
{
    char a[DS_SECURE_HEADER_CHARS + 1];
    char b[DS_SECURE_HEADER_CHARS + 1];
    DSSecure_DeviceHeader(kDeviceA, a);
    DSSecure_DeviceHeader(kDeviceB, b);
    EXPECT_EQ(std::strlen(a), 80u);
    EXPECT_EQ(std::strspn(a, "0123456789abcdef"), 80u);
    EXPECT_STRNE(a, b);
    char again[DS_SECURE_HEADER_CHARS + 1];
    DSSecure_DeviceHeader(kDeviceA, again);
    EXPECT_STREQ(a, again);
    // Identifiers that are empty or hold bytes above 127 still give a header.
    DSSecure_DeviceHeader("", again);
    EXPECT_EQ(std::strlen(again), 80u);
    DSSecure_DeviceHeader("\xff\xfe\x80", again);
    EXPECT_EQ(std::strlen(again), 80u);
}

TEST_F(DSSecure, LoadsOnTheSameDeviceOnly)
{
    double m = MakeMap();
    char* text = DSSecure_Encode(static_cast<int>(m), kDeviceA);
    const int64_t length = static_cast<int64_t>(std::strlen(text));
    int32_t loaded = DSSecure_Decode(text, length, kDeviceA);
    ASSERT_GE(loaded, 0);
    EXPECT_NE(loaded, static_cast<int32_t>(m));
    EXPECT_EQ(Text("ds_map_find_value", {loaded, "name"}), "ann");
    EXPECT_EQ(Real("ds_map_find_value", {loaded, "score"}), 12.5);
    EXPECT_EQ(DSSecure_Decode(text, length, kDeviceB), -1);
    text[5] = text[5] == 'a' ? 'b' : 'a';
    EXPECT_EQ(DSSecure_Decode(text, length, kDeviceA), -1);
    EXPECT_EQ(DSSecure_Decode(text, 79, kDeviceA), -1);
    TK_FREE(text);
    // A header with nothing after it is refused.
    char header[DS_SECURE_HEADER_CHARS + 1];
    DSSecure_DeviceHeader(kDeviceA, header);
    EXPECT_EQ(DSSecure_Decode(header, 80, kDeviceA), -1);
    // A missing map saves as an empty object.
    char* empty = DSSecure_Encode(99, kDeviceA);
    int32_t none = DSSecure_Decode(empty, static_cast<int64_t>(std::strlen(empty)), kDeviceA);
    TK_FREE(empty);
    ASSERT_GE(none, 0);
    EXPECT_EQ(Real("ds_map_size", {none}), 0);
}

TEST_F(DSSecure, SavedFileLoadsBack)
{
    const char* name = "tk_ds_secure_test.dat";
    double m = MakeMap();
    // A number key comes back as the text of its whole value.
    Call("ds_map_add", {m, 3, 1});
    EXPECT_EQ(Real("ds_map_secure_save", {m, name}), 0);
    double loaded = Real("ds_map_secure_load", {name});
    ASSERT_GE(loaded, 0);
    EXPECT_EQ(Real("ds_map_size", {loaded}), 3);
    EXPECT_EQ(Text("ds_map_find_value", {loaded, "name"}), "ann");
    EXPECT_EQ(Real("ds_map_find_value", {loaded, "3"}), 1);
    // The file lies in the save area: it is removed from there.
    const std::string saved = LoadSave_SavePathOf(name);
    ASSERT_TRUE(std::filesystem::exists(saved)) << saved;
    EXPECT_TRUE(LoadSave_DeleteSaveFile(name));
    EXPECT_FALSE(std::filesystem::exists(saved)) << saved;
    EXPECT_EQ(Real("ds_map_secure_load", {"tk_ds_secure_missing.dat"}), -1);
}

// Each load frees the bytes it read from the file, whether the file loads or is refused: once the loaded maps are
// gone the heap holds as many blocks as before.
TEST_F(DSSecure, LoadsLeaveNoBlockOfTheFileBehind)
{
    const char* good = "tk_ds_secure_blocks.dat";
    const char* foreign = "tk_ds_secure_foreign.dat";
    const double m = MakeMap();
    Real("ds_map_secure_save", {m, good});
    char* other = DSSecure_Encode(static_cast<int32_t>(m), kDeviceB);
    ASSERT_TRUE(LoadSave_WriteSaveFile(foreign, other, static_cast<int32_t>(std::strlen(other))));
    TK_FREE(other);
    // A first load makes whatever the map tables keep for good.
    Call("ds_map_destroy", {Real("ds_map_secure_load", {good})});

    const int blocks = MemoryManager::HeapBlockCount();
    for (int i = 0; i < 3; ++i)
    {
        const double loaded = Real("ds_map_secure_load", {good});
        ASSERT_GE(loaded, 0);
        EXPECT_EQ(Text("ds_map_find_value", {loaded, "name"}), "ann");
        Call("ds_map_destroy", {loaded});
        EXPECT_EQ(Real("ds_map_secure_load", {foreign}), -1);
    }
    EXPECT_EQ(MemoryManager::HeapBlockCount(), blocks);
    LoadSave_DeleteSaveFile(good);
    LoadSave_DeleteSaveFile(foreign);
}

TEST_F(DSSecure, BufferFormReadsToTheEndOfTheBuffer)
{
    double m = MakeMap();
    int buffer = Buffer_Create(16, BUFFER_GROW, 1);
    EXPECT_EQ(Real("ds_map_secure_save_buffer", {m, buffer}), 0);
    Buffer_Get(buffer)->Seek(0, 0);
    double loaded = Real("ds_map_secure_load_buffer", {buffer});
    ASSERT_GE(loaded, 0);
    EXPECT_EQ(Real("ds_map_find_value", {loaded, "score"}), 12.5);
    EXPECT_EQ(Real("ds_map_secure_load_buffer", {buffer + 50}), -1);
    Buffer_Free(buffer);
}

} // namespace
