// The HTTP built-ins take http and https addresses only: any other address is refused with -1 before a request is
// made, whatever form of body the request has.
#include "Code/ValueFixture.h"

#include "Files/Code/Builtins.h"
#include "Files/Function/Function_FileFamilies.h"
#include "support/BuiltinCall.h"

#include <gtest/gtest.h>
#include <string>

namespace
{
class HttpRefusals : public ::testing::Test
{
protected:
    void SetUp() override
    {
        int id = -1;
        if (!Builtin_FindByName("http_get_file", &id)) File_RegisterHttpFunctions();
    }
    static double Call(const char* name, const std::vector<TTestArg>& args)
    {
        RValue result = Test_CallBuiltinValue(name, args);
        const double real = result.Kind() == KIND_REAL ? result.val : -999;
        RValue_Release(&result);
        return real;
    }
};
} // namespace

TEST_F(HttpRefusals, OnlyHttpAddressesAreRequested)
{
    for (const char* url : {"ftp://example.invalid/file", "file:///etc/hosts", "example.invalid/page", ""})
    {
        SCOPED_TRACE(url);
        const std::string u = url;
        EXPECT_EQ(Call("http_get", {u}), -1);
        EXPECT_EQ(Call("http_post_string", {u, std::string("a=1")}), -1);
        EXPECT_EQ(Call("http_get_file", {u, std::string("saved.txt")}), -1);
        EXPECT_EQ(Call("http_request", {u, std::string("GET"), -1.0, std::string("body")}), -1);
        EXPECT_EQ(Call("http_request", {u, std::string("PUT"), -1.0, 0.0}), -1);
    }
}
