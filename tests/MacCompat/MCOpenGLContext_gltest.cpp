// The current context's serial names the context last made current, whichever was made first, and none once that
// context is gone; a new context is made current at once.
#include "MacCompat/MCOpenGLContext.h"
#include "MacCompat/MCWindow.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

TEST(MCOpenGLContext, TheCurrentSerialFollowsMakeCurrentAndIsClearedWithItsContext)
{
    std::unique_ptr<MCWindow> window = MCWindow::Create(32, 32, "contexts", true);
    ASSERT_TRUE(window);
    MCOpenGL_SetPixelFormatAttributes();
    std::unique_ptr<MCOpenGLContext> first = MCOpenGLContext::Create(*window);
    ASSERT_TRUE(first);
    const uint64_t firstSerial = MCOpenGL_CurrentContextSerial();
    EXPECT_NE(firstSerial, 0u);
    std::unique_ptr<MCOpenGLContext> second = MCOpenGLContext::Create(*window);
    ASSERT_TRUE(second);
    const uint64_t secondSerial = MCOpenGL_CurrentContextSerial();
    EXPECT_GT(secondSerial, firstSerial);

    ASSERT_TRUE(first->MakeCurrent());
    EXPECT_EQ(MCOpenGL_CurrentContextSerial(), firstSerial);
    // A context that is not current leaves the serial alone when it goes.
    second.reset();
    EXPECT_EQ(MCOpenGL_CurrentContextSerial(), firstSerial);
    first.reset();
    EXPECT_EQ(MCOpenGL_CurrentContextSerial(), 0u);
}

} // namespace
