// The buffer form of the secure map save writes the map named by its first argument into the buffer named by its
// second, which the buffer load reads back; a buffer that does not exist is refused with -1.
#include "DataStructures/DSFixture.h"

#include "Files/Buffer/Buffer_Manager.h"
#include "Files/Buffer/IBuffer.h"

namespace
{
class DSSecureBuffer : public DSTest
{
};
} // namespace

TEST_F(DSSecureBuffer, TheMapOfTheFirstArgumentGoesIntoTheBufferOfTheSecond)
{
    const int buffer = Buffer_Create(16, BUFFER_GROW, 1);
    // Maps until one's id differs from the buffer's, the earlier ones empty: the saved map is not one of them.
    double map = Real("ds_map_create");
    while (map <= buffer)
        map = Real("ds_map_create");
    Call("ds_map_add", {map, "level", 7});
    Call("ds_map_add", {map, "name", "kit"});
    EXPECT_EQ(Real("ds_map_secure_save_buffer", {map, buffer}), 0);
    Buffer_Get(buffer)->Seek(0, 0);
    const double loaded = Real("ds_map_secure_load_buffer", {buffer});
    ASSERT_GE(loaded, 0);
    EXPECT_EQ(Real("ds_map_size", {loaded}), 2);
    EXPECT_EQ(Real("ds_map_find_value", {loaded, "level"}), 7);
    EXPECT_EQ(Text("ds_map_find_value", {loaded, "name"}), "kit");
    Buffer_Free(buffer);

    ClearErrors();
    EXPECT_EQ(Real("ds_map_secure_save_buffer", {map, buffer + 40}), -1);
    EXPECT_NE(ErrorText().find("Illegal Buffer Index " + std::to_string(buffer + 40)), std::string::npos)
        << ErrorText();
}
