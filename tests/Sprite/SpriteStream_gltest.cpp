// Sprites read from their stream forms (542 and 800, one sprite or the whole table), with their frames made into
// textures and the masks as written.
#include "Sprite/ImageFileFixture.h"
#include "support/DrawGame.h"

#include "Files/Base/Stream.h"
#include "Files/Graphics/Graphics_Bitmap32.h"
#include "Files/Sprite/SpriteTable.h"

#include <memory>

namespace
{
// The 4 x 2 picture as a bitmap in its stream form.
void WriteFrame(CStream* stream)
{
    const std::vector<uint8_t> rgba = HalfRedRGBA();
    const std::unique_ptr<CBitmap32> frame(Bitmap32_FromPixels(4, 2, reinterpret_cast<const uint32_t*>(rgba.data())));
    frame->Save(stream);
}

// A version-800 sprite of one frame whose written mask has the given marker and is solid in its left half.
void Write800(CStream* stream, int maskMarker)
{
    stream->WriteInteger(800);
    stream->WriteInteger(2);
    stream->WriteInteger(0);
    stream->WriteInteger(1);
    WriteFrame(stream);
    stream->WriteBoolean(true);
    for (int v : {maskMarker, 4, 2, 0, 0, 0, 0})
        stream->WriteInteger(v);
    for (int i = 0; i < 8; ++i)
        stream->WriteBoolean(i % 4 < 2);
}

using SpriteStream = ImageFileTest;
} // namespace

TEST_F(SpriteStream, Version542ReadsSizesBoxFlagsAndFrames)
{
    CStream stream(0);
    for (int v : {542, 4, 2, 0, 3, 1, 0})
        stream.WriteInteger(v);
    stream.WriteBoolean(true);  // transparent
    stream.WriteBoolean(false); // smooth
    stream.WriteBoolean(true);  // preload
    stream.WriteInteger(1);     // bbox mode
    stream.WriteBoolean(true);  // precise
    for (int v : {1, 1, 2})
        stream.WriteInteger(v);
    WriteFrame(&stream);
    WriteFrame(&stream);
    stream.SetPosition(0);

    CSprite sprite;
    ASSERT_TRUE(sprite.LoadFromStream(&stream));
    EXPECT_EQ(sprite.m_numFrames, 2);
    EXPECT_EQ(sprite.m_width, 4);
    EXPECT_EQ(sprite.m_bbox.right, 3);
    EXPECT_EQ(sprite.m_bbox.bottom, 1);
    EXPECT_EQ(sprite.m_bboxMode, 1);
    EXPECT_EQ(sprite.m_xOrigin, 1);
    EXPECT_TRUE(sprite.m_bMasksBuilt);
    ASSERT_EQ(sprite.m_masks.size(), 2u);
    EXPECT_EQ(sprite.m_masks[0].data[3], 0); // built from the frame's alpha
    sprite.DrawSimple(1, 1, 1);
    EXPECT_EQ(WindowPixel(0, 0), kRed);
}

TEST_F(SpriteStream, Version800KeepsTheWrittenMasks)
{
    CStream stream(0);
    Write800(&stream, 800);
    stream.SetPosition(0);
    CSprite sprite;
    ASSERT_TRUE(sprite.LoadFromStream(&stream));
    EXPECT_EQ(sprite.m_numFrames, 1);
    EXPECT_EQ(sprite.m_width, 4);
    EXPECT_EQ(sprite.m_xOrigin, 2);
    EXPECT_EQ(sprite.m_bbox.right, 1); // computed from the frame: its right half is transparent
    ASSERT_EQ(sprite.m_masks.size(), 1u);
    EXPECT_EQ(sprite.m_masks[0].data, (std::vector<uint8_t>{1, 1, 0, 0, 1, 1, 0, 0}));

    // A mask of another marker is unread and solid nowhere; another sprite version reads nothing.
    CStream other(0);
    Write800(&other, 7);
    other.SetPosition(0);
    ASSERT_TRUE(sprite.LoadFromStream(&other));
    EXPECT_EQ(sprite.m_masks[0].data, std::vector<uint8_t>(8, 0));
    CStream refused(0);
    refused.WriteInteger(801);
    refused.SetPosition(0);
    EXPECT_FALSE(sprite.LoadFromStream(&refused));
    EXPECT_EQ(sprite.m_numFrames, 0);
}

// Two frames sharing one written mask: switching precise collision off and on makes a mask of each frame's alpha,
// and the sprite records its masks as one a frame.
TEST_F(SpriteStream, PreciseSwitchedOnAgainMakesAMaskForEachFrame)
{
    CStream stream(0);
    for (int v : {800, 0, 0, 2})
        stream.WriteInteger(v);
    WriteFrame(&stream);
    WriteFrame(&stream);
    stream.WriteBoolean(false); // one mask for both frames
    for (int v : {800, 4, 2, 0, 0, 0, 0})
        stream.WriteInteger(v);
    for (int i = 0; i < 8; ++i)
        stream.WriteBoolean(true);
    stream.SetPosition(0);
    CSprite sprite;
    ASSERT_TRUE(sprite.LoadFromStream(&stream));
    ASSERT_EQ(sprite.m_masks.size(), 1u);
    EXPECT_FALSE(sprite.m_bMaskPerFrame);

    sprite.SetPrecise(false);
    sprite.SetPrecise(true);
    ASSERT_EQ(sprite.m_masks.size(), 2u);
    EXPECT_TRUE(sprite.m_bMaskPerFrame);
    for (const CMask& mask : sprite.m_masks)
        EXPECT_EQ(mask.data, (std::vector<uint8_t>{1, 1, 0, 0, 1, 1, 0, 0})); // the red left half
}

TEST_F(SpriteStream, TableOfCompressedSlots)
{
    CStream stream(0);
    stream.WriteInteger(800);
    stream.WriteInteger(2);
    CStream empty(0), full(0);
    empty.WriteBoolean(false);
    full.WriteBoolean(true);
    full.WriteString("spr_read");
    Write800(&full, 800);
    for (CStream* slot : {&empty, &full})
    {
        slot->SetPosition(0);
        stream.WriteCompressed(slot);
    }
    stream.SetPosition(0);
    ASSERT_TRUE(Sprite_LoadFromStream(&stream));
    EXPECT_EQ(Sprite_Count(), 2);
    EXPECT_FALSE(Sprite_Exists(0));
    EXPECT_EQ(Sprite_Find("spr_read"), 1);
    EXPECT_STREQ(Sprite_Data(1)->m_pName, "spr_read");
    EXPECT_EQ(Sprite_Data(1)->m_numFrames, 1);

    // Version 400 reads the slots in place; a sprite that does not read fails the whole load.
    CStream broken(0);
    for (int v : {400, 1})
        broken.WriteInteger(v);
    broken.WriteBoolean(true);
    broken.WriteString("spr_bad");
    broken.WriteInteger(3);
    broken.SetPosition(0);
    EXPECT_FALSE(Sprite_LoadFromStream(&broken));
    Sprite_Free();
}

// Each frame read from either stream form gets a page entry of its own covering the whole frame on the frame's
// texture, so the drawers that need one (draw_sprite_pos among them) draw it and its frame box is the frame.
TEST_F(SpriteStream, EachFormGivesEveryFrameAPageEntryOfItsOwnTexture)
{
    CStream v542(0), v800(0);
    for (int v : {542, 4, 2, 0, 3, 1, 0})
        v542.WriteInteger(v);
    for (bool b : {true, false, false})
        v542.WriteBoolean(b);
    v542.WriteInteger(0);
    v542.WriteBoolean(false);
    for (int v : {0, 0, 2})
        v542.WriteInteger(v);
    WriteFrame(&v542);
    WriteFrame(&v542);
    Write800(&v800, 800);
    const struct
    {
        const char* name;
        CStream* stream;
        int frames;
    } forms[] = {{"542", &v542, 2}, {"800", &v800, 1}};
    for (const auto& form : forms)
    {
        form.stream->SetPosition(0);
        CSprite sprite;
        ASSERT_TRUE(sprite.LoadFromStream(form.stream)) << form.name;
        ASSERT_EQ(sprite.m_numFrames, form.frames) << form.name;
        ASSERT_EQ(sprite.PageEntryCount(), form.frames) << form.name;
        for (int f = 0; f < form.frames; ++f)
        {
            const TKTPageEntry* e = sprite.GetPageEntry(f);
            ASSERT_NE(e, nullptr) << form.name << " frame " << f;
            EXPECT_EQ(e->x, 0);
            EXPECT_EQ(e->y, 0);
            EXPECT_EQ(e->w, 4);
            EXPECT_EQ(e->h, 2);
            EXPECT_EQ(e->xoff, 0);
            EXPECT_EQ(e->yoff, 0);
            EXPECT_EQ(e->cropW, 4);
            EXPECT_EQ(e->cropH, 2);
            EXPECT_EQ(e->origW, 4);
            EXPECT_EQ(e->origH, 2);
            EXPECT_EQ(e->tex, sprite.GetTexture(f)) << form.name << " frame " << f;
            EXPECT_GE(e->tex, 0);
            const tagTKRECT box = sprite.GetFrameBox(f);
            EXPECT_EQ(box.left, 0);
            EXPECT_EQ(box.top, 0);
            EXPECT_EQ(box.right, 4);
            EXPECT_EQ(box.bottom, 2);
        }
        // The frame stretched over (10, 10)-(18, 14): its red half covers the left four columns.
        GR_D3D_Clear(0xFF000000, 0, GR_CLEAR_COLOUR, 1.0f);
        sprite.DrawPos(0, 0xFFFFFF, 10, 10, 18, 10, 18, 14, 10, 14, 1);
        EXPECT_EQ(WindowPixel(11, 11), kRed) << form.name;
        EXPECT_EQ(WindowPixel(16, 12), 0xFF000000u) << form.name;
        EXPECT_EQ(WindowPixel(20, 12), 0xFF000000u) << form.name;
    }
}
