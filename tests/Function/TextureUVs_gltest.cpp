// The texture coordinates of a trimmed page entry (on the program's device, opened by GifRecorder_gltest.cpp): the
// entry's rectangle on its page in page units, then its offset in the original image and the share of the original
// it keeps, the same for a sprite's frame and a background.
#include "Draw/GraphicsBuiltins.h"
#include "Graphics/DrawFixture.h"

#include "Files/Background/BackgroundTable.h"
#include "Files/Graphics/TextureTable.h"
#include "Files/Runner/GameFile.h"
#include "Files/Runner/HeaderChunk.h"
#include "Files/Runner/TextureChunk.h"
#include "Files/Sprite/SpriteTable.h"
#include "gamedata/BackgroundWriter.h"
#include "gamedata/SpriteWriter.h"
#include "gamedata/TexturePageWriter.h"

#include <cstring>

namespace
{
class TextureUVs : public DrawGL
{
protected:
    void SetUp() override
    {
        DrawGL::SetUp();
        EnsureGraphicsRegistered();
        g_bNewFormatData = false;
    }
    void TearDown() override
    {
        Background_FreeAll();
        Sprite_Free();
        for (int i : Texture_IndexMap())
            GR_Texture_Free(i);
        g_GameFile.tpag = nullptr;
        g_GameFile.view = {};
        DrawGL::TearDown();
    }

    // One 16 x 16 page holding one entry: 3 x 4 pixels at (4, 2) of a 6 x 5 image placed at (1, 2) of a 12 x 10
    // original; a sprite and a background of that entry.
    bool Load()
    {
        SGDPageEntry e;
        e.x = 4;
        e.y = 2;
        e.w = 6;
        e.h = 5;
        e.xoff = 1;
        e.yoff = 2;
        e.cropW = 3;
        e.cropH = 4;
        e.origW = 12;
        e.origH = 10;
        const std::vector<SGDTarget> entries = GD_WriteTpag(m_writer, {e});
        SGDTexturePage page;
        page.image = GD_EncodePNG(16, 16, std::vector<uint8_t>(16 * 16 * 4, 0xFF));
        GD_WriteTxtr(m_writer, {page}, false);
        SGDSprite s;
        s.name = "spr_trimmed";
        s.width = 12;
        s.height = 10;
        s.bboxRight = 11;
        s.bboxBottom = 9;
        s.frames.push_back(entries[0]);
        GD_WriteSprt(m_writer, {s}, false);
        SGDBackground b;
        b.name = "bg_trimmed";
        b.pageEntry = entries[0];
        GD_WriteBgnd(m_writer, {b}, false);
        m_image = m_writer.Build();
        g_GameFile.view = {m_image.data(), m_image.size()};
        Sprite_Init();
        Background_FreeAll();
        return TexturePage_RecordChunk(Chunk("TPAG"), Size("TPAG"), g_GameFile.view) &&
               Texture_LoadChunk(Chunk("TXTR"), Size("TXTR"), g_GameFile.view, false) &&
               Sprite_LoadChunk(Chunk("SPRT"), Size("SPRT"), m_image.data(), m_image.size()) &&
               Background_LoadChunk(Chunk("BGND"), Size("BGND"), m_image.data(), m_image.size());
    }

    std::vector<double> UVs(const char* name, std::initializer_list<RValue> args)
    {
        CCallResult result;
        CallGraphics(result, name, args);
        return result.Reals();
    }

    CGameDataWriter m_writer;
    std::vector<uint8_t> m_image;

private:
    uint8_t* Chunk(const char* tag) { return m_image.data() + m_writer.ChunkDataOffset(tag); }
    uint32_t Size(const char* tag)
    {
        uint32_t size = 0;
        std::memcpy(&size, m_image.data() + m_writer.ChunkDataOffset(tag) - 4, 4);
        return size;
    }
};
} // namespace

TEST_F(TextureUVs, ATrimmedEntryGivesItsPlaceOffsetAndShare)
{
    ASSERT_TRUE(Load());
    const std::vector<double> expected = {4 / 16.0, 2 / 16.0, 7 / 16.0, 6 / 16.0, 1, 2, 0.5, 0.5};
    EXPECT_EQ(UVs("sprite_get_uvs", {RealArg(0), RealArg(0)}), expected);
    EXPECT_EQ(UVs("background_get_uvs", {RealArg(0)}), expected);
    // What is no texture covers the whole of one.
    EXPECT_EQ(UVs("texture_get_uvs", {RealArg(-1)}), (std::vector<double>{0, 0, 1, 1, 0, 0, 1, 1}));
}
