// The HTTP layer's text handling: request header lines and response header text.
#include "Mac_Runner/MacHttp.h"
#include "MacCompat/MCHTTPClient.h"

#include <gtest/gtest.h>

namespace
{

TEST(HttpPlatform, RequestHeaderLinesAndResponseHeaderText)
{
    // Two of the four lines survive: "bad line" has no colon and "B: x: y" has a second one, so
    // each is dropped whole. The last line needs no line end.
    auto headers = Mac_SplitRequestHeaders("A: 1\r\nbad line\r\nB: x: y\r\nC: 3");
    ASSERT_EQ(headers.size(), 2u);
    EXPECT_EQ(headers[0].name, "A");
    EXPECT_EQ(headers[0].value, "1");
    EXPECT_EQ(headers[1].name, "C");
    EXPECT_EQ(headers[1].value, "3");
    EXPECT_TRUE(Mac_SplitRequestHeaders(nullptr).empty());

    EXPECT_EQ(Mac_ResponseHeaderText({{"A", "1"}, {"B", "2"}}), "A: 1\r\nB: 2\r\n");
    // The name matches in any case. Text and negative numbers give -1, the same as no header.
    EXPECT_EQ(Mac_ContentLength({{"content-length", "42"}}), 42);
    EXPECT_EQ(Mac_ContentLength({{"Content-Length", "lots"}}), -1);
    EXPECT_EQ(Mac_ContentLength({{"Content-Length", "-5"}}), -1);
    EXPECT_EQ(Mac_ContentLength({}), -1);
}

} // namespace
