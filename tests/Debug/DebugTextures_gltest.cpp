// Query 18 reads a texture and a surface back as RGBA pixels; an item that cannot be read yields only -1.
#include "Files/Graphics/Surface.h"
#include "Files/Graphics/TextureTable.h"
#include "Files/Graphics_API/CommonOpenGL/SurfaceReadback.h"

#include "Debug/DebugLinkFixture.h"
#include "support/GLTestDevice.h"

#include <gtest/gtest.h>

// Builds a 2x2 texture and a 3x1 surface with known pixels, asks for both through a fake link,
// together with a surface id that was not created, and walks the reply word by word. A readable
// item comes back as texture id, surface id, width, height, byte count and pixels, so the plain
// texture has -1 in second place.
TEST(DebugTextures, TextureAndSurfaceReadBack)
{
    CGLTestDevice device;
    ASSERT_TRUE(device.Open(32));
    const uint32_t pixels[4] = {0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u, 0xFF000000u};
    const int texture = GR_Texture_CreateFromPixels(2, 2, pixels, sizeof pixels);
    ASSERT_GE(texture, 0);
    const int surface = GR_Surface_Create(3, 1, -1);
    ASSERT_GE(surface, 0);
    const uint32_t row[3] = {0xFF112233u, 0xFF445566u, 0xFF778899u};
    GR_Surface_WritePixels(reinterpret_cast<const unsigned char*>(row), GR_Surface_GetTexture(surface), 0, 0, 3, 1);

    Bytes args;
    // The request is a count followed by that many pairs of an id and a flag: 1 for a texture, 0
    // for a surface.
    Put<int32_t>(args, 3);
    for (auto [id, isTexture] : {std::pair<int, uint32_t>{texture, 1}, {surface, 0}, {surface + 40, 0}})
    {
        Put<int32_t>(args, id);
        Put<uint32_t>(args, isTexture);
    }
    CFakeLink link;
    const Bytes reply = link.Ask(Request(18, args));
    CByteReader r(reply, 12);
    EXPECT_EQ(r.Get<uint32_t>(), 3u);
    EXPECT_EQ(r.Get<int32_t>(), texture);
    EXPECT_EQ(r.Get<int32_t>(), -1);
    EXPECT_EQ(r.Get<uint32_t>(), 2u);
    EXPECT_EQ(r.Get<uint32_t>(), 2u);
    EXPECT_EQ(r.Get<uint32_t>(), 16u);
    for (uint32_t pixel : pixels)
        EXPECT_EQ(r.Get<uint32_t>(), pixel);
    EXPECT_EQ(r.Get<int32_t>(), GR_Surface_GetTexture(surface));
    EXPECT_EQ(r.Get<int32_t>(), surface);
    EXPECT_EQ(r.Get<uint32_t>(), 3u);
    EXPECT_EQ(r.Get<uint32_t>(), 1u);
    // Three pixels of four bytes each.
    EXPECT_EQ(r.Get<uint32_t>(), 12u);
    for (uint32_t pixel : row)
        EXPECT_EQ(r.Get<uint32_t>(), pixel);
    EXPECT_EQ(r.Get<int32_t>(), -1);
    EXPECT_TRUE(r.AtEnd());

    GR_Surface_FreeAll();
    GR_Texture_Free(texture);
    device.Close();
}
