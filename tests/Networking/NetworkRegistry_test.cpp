// The network family in the built-in registry: names and argument counts in registration order, every flag byte
// zero, and each name calling its own built-in.
#include "Networking/NetFixture.h"

#include "Files/Code/Builtins.h"

#include <string>

namespace
{
// Looks up the id of the first expected name, then walks the registry from there and compares each
// consecutive entry with the table below. NetTest::SetUp registers the family before the test
// runs, so the test only reads the registry. A second pass compares the functions of every pair of
// entries.
struct SNetRow
{
    const char* name;
    int argCount;
};

// Row order is part of the check: row i must sit at the first id plus i, so network_connect, in
// row 4, is expected four places after network_create_socket.
const SNetRow kNetRows[] = {
    {"network_create_socket", 1},     {"network_create_socket_ext", 2}, {"network_create_server", 3},
    {"network_create_server_raw", 3}, {"network_connect", 3},           {"network_connect_raw", 3},
    {"network_send_packet", 3},       {"network_send_raw", 3},          {"network_send_broadcast", 4},
    {"network_send_udp", 5},          {"network_send_udp_raw", 5},      {"network_resolve", 1},
    {"network_destroy", 1},           {"network_set_timeout", 3},       {"network_set_config", 2},
};

using NetworkRegistry = NetTest;

TEST_F(NetworkRegistry, FamilyIsRegisteredInOrderWithItsCountsAndFlagZero)
{
    int first = -1;
    ASSERT_TRUE(Builtin_FindByName(kNetRows[0].name, &first));
    for (size_t i = 0; i < std::size(kNetRows); ++i)
    {
        const char* name = nullptr;
        BuiltinFunc function = nullptr;
        // The starting values of argCount and flag are ones no row expects, so an output left
        // unwritten fails the checks.
        int argCount = -2;
        bool flag = true;
        Builtin_GetByIndex(first + static_cast<int>(i), &name, &function, &argCount, &flag);
        ASSERT_NE(name, nullptr) << i;
        EXPECT_STREQ(name, kNetRows[i].name) << i;
        EXPECT_EQ(argCount, kNetRows[i].argCount) << kNetRows[i].name;
        EXPECT_FALSE(flag) << kNetRows[i].name;
        EXPECT_NE(function, nullptr) << kNetRows[i].name;
        int id = -1;
        EXPECT_TRUE(Builtin_FindByName(kNetRows[i].name, &id));
        // Looking the name up must lead back to the same index, which ties both ways of finding a
        // built-in together.
        EXPECT_EQ(id, first + static_cast<int>(i)) << kNetRows[i].name;
    }
    // The rows are distinct built-ins: no two names share a function.
    for (size_t i = 0; i < std::size(kNetRows); ++i)
        for (size_t j = i + 1; j < std::size(kNetRows); ++j)
        {
            const char *a = nullptr, *b = nullptr;
            BuiltinFunc fa = nullptr, fb = nullptr;
            int n = 0;
            bool flag = false;
            Builtin_GetByIndex(first + static_cast<int>(i), &a, &fa, &n, &flag);
            Builtin_GetByIndex(first + static_cast<int>(j), &b, &fb, &n, &flag);
            // Two names bound to one function would pass the name and count checks above, for
            // example the framed and raw sends with 3 arguments each.
            EXPECT_NE(fa, fb) << kNetRows[i].name << " and " << kNetRows[j].name;
        }
}
} // namespace
