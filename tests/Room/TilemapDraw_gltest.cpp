// Tile maps and single tiles drawn on a real OpenGL device (the window and device of this test program), by both
// drawing roads: the tile set's image untrimmed on its page (quads straight into the batch) and on a trimmed page
// entry (through the background's general drawer).
#include "support/BuiltinCall.h"
#include "support/DrawGame.h"
#include "support/RoomDrawState.h"

#include "Files/Code/Builtins.h"
#include "Files/Function/Function_Layer.h"
#include "Files/Graphics/AppSurface.h"
#include "Files/Graphics/Camera.h"
#include "Files/Graphics/GPUState.h"
#include "Files/Graphics/GUITransform.h"
#include "Files/Graphics/Matrix.h"
#include "Files/Graphics/Surface.h"
#include "Files/Graphics/ViewRect.h"
#include "Files/Graphics/Views.h"
#include "Files/Graphics_API/CommonOpenGL/Device.h"
#include "Files/Graphics_API/CommonOpenGL/Transforms.h"
#include "Files/Room/RoomDraw.h"
#include "Files/Room/TilemapDraw.h"
#include "Files/Background/Background.h"
#include "Files/Graphics/TextureTable.h"
#include "gamedata/TexturePageWriter.h"

#include <gtest/gtest.h>

namespace
{
constexpr int kSize = 128;
constexpr uint32_t kBlack = 0xFF000000u, kMagenta = 0xFFFF00FFu;
constexpr uint32_t kMirror = 0x10000000u, kFlip = 0x20000000u, kRotate = 0x40000000u;

uint32_t Pixel(int x, int y)
{
    return ReadWindowPixel(x, y, kSize);
}

// A 32 x 16 page holding, at (4, 2), a tile-set image of two 10 x 10 grid cells with a 1-pixel border: cell 0 black,
// cell 1 a magenta border around an 8 x 8 tile of four 4 x 4 quadrants, red, green / blue, yellow.
std::vector<uint8_t> PageImage()
{
    std::vector<uint8_t> rgba(32 * 16 * 4, 0);
    auto put = [&](int x, int y, uint32_t c) { std::memcpy(&rgba[(y * 32 + x) * 4], &c, 4); };
    // At (4, 12) a second image of two 8 x 4 cells without borders: cell 0 black, cell 1 red | green.
    for (int y = 12; y < 16; ++y)
        for (int x = 4; x < 20; ++x)
            put(x, y, x < 12 ? kBlack : (x < 16 ? kRed : kGreen));
    for (int y = 2; y < 12; ++y)
        for (int x = 4; x < 24; ++x)
        {
            uint32_t c = x < 14 ? kBlack : kMagenta;
            const int tx = x - 15, ty = y - 3;
            if (x >= 14 && tx >= 0 && tx < 8 && ty >= 0 && ty < 8) c = kBlockColours[(ty / 4) * 2 + tx / 4];
            put(x, y, c);
        }
    return rgba;
}

// Backgrounds: 0 the image on its page untrimmed; 1 on a page entry trimmed to cell 1; 2 as 0 with two frames per
// tile, tile 1 showing cell 1 only in frame 0; 3 and 4 the 8 x 4 tiles untrimmed and trimmed.
class CTileGame
{
public:
    CTileGame()
    {
        SGDPageEntry whole, trimmed;
        whole.x = 4, whole.y = 2, whole.w = whole.cropW = whole.origW = 20;
        whole.h = whole.cropH = whole.origH = 10;
        trimmed.x = 14, trimmed.y = 2, trimmed.w = trimmed.cropW = 10, trimmed.h = trimmed.cropH = 10;
        trimmed.xoff = 10, trimmed.origW = 20, trimmed.origH = 10;
        SGDPageEntry wide, wideTrimmed;
        wide.x = 4, wide.y = 12, wide.w = wide.cropW = wide.origW = 16, wide.h = wide.cropH = wide.origH = 4;
        wideTrimmed.x = 12, wideTrimmed.y = 12, wideTrimmed.w = wideTrimmed.cropW = 8;
        wideTrimmed.h = wideTrimmed.cropH = wideTrimmed.origH = 4, wideTrimmed.xoff = 8, wideTrimmed.origW = 16;
        const std::vector<SGDTarget> entries = GD_WriteTpag(m_writer, {whole, trimmed, wide, wideTrimmed});
        for (int i = 0; i < 5; ++i)
        {
            SGDBackground b;
            b.name = "ts_" + std::to_string(i);
            b.pageEntry = entries[i == 1 ? 1 : (i >= 3 ? i - 1 : 0)];
            b.tileWidth = 8;
            b.tileHeight = i >= 3 ? 4 : 8;
            b.tileBorderX = b.tileBorderY = i >= 3 ? 0 : 1;
            b.tileColumns = 2;
            b.tileCount = 2;
            b.framesPerTile = i == 2 ? 2 : 1;
            b.tileIds = i == 2 ? std::vector<uint32_t>{0, 1, 1, 0} : std::vector<uint32_t>{0, 1};
            m_backgrounds.push_back(b);
        }
    }

    ~CTileGame()
    {
        GR_Batch_Flush();
        if (m_play != nullptr)
        {
            Layer_EndRoom(m_play);
            Instance_DeleteAll();
            delete m_play;
        }
        g_CurrentRoom = nullptr;
        g_CurrentRoomIndex = -1;
        Room_FreeAll();
        Background_FreeAll();
        for (int i : Texture_IndexMap())
            GR_Texture_Free(i);
        g_GameFile.tpag = nullptr;
        g_GameFile.view = {};
        g_bNewFormatData = false;
        TilemapGlobalMask = TILEMAP_DEFAULT_MASK;
    }

    // Loads the page, the tile sets and the room, and plays the room.
    CRoom* Load(const SGDRoom& room)
    {
        g_bNewFormatData = true;
        g_GameHeader.version = 14;
        g_LastInstanceId = 100000;
        SGDTexturePage page;
        page.image = GD_EncodePNG(32, 16, PageImage());
        GD_WriteTxtr(m_writer, {page}, true);
        GD_WriteBgnd(m_writer, m_backgrounds, true);
        GD_WriteRoom(m_writer, {room});
        m_image = m_writer.Build();
        g_GameFile.view = {m_image.data(), m_image.size()};
        bool ok = TexturePage_RecordChunk(Chunk("TPAG"), Size("TPAG"), g_GameFile.view) &&
                  Texture_LoadChunk(Chunk("TXTR"), Size("TXTR"), g_GameFile.view, true);
        Background_FreeAll();
        ok = ok && Background_LoadChunk(Chunk("BGND"), Size("BGND"), m_image.data(), m_image.size());
        Instance_InitModule();
        Room_FreeAll();
        ok = ok && Room_LoadChunk(Chunk("ROOM"), Size("ROOM"), {m_image.data(), m_image.size()});
        if (!ok) return nullptr;
        m_play = new CRoom();
        m_play->CopyFrom(Room_Data(0), false, true);
        g_CurrentRoom = m_play;
        g_CurrentRoomIndex = 0;
        Layer_StartRoom(m_play);
        return m_play;
    }

private:
    uint8_t* Chunk(const char* tag) { return m_image.data() + m_writer.ChunkDataOffset(tag); }
    uint32_t Size(const char* tag)
    {
        uint32_t size;
        std::memcpy(&size, m_image.data() + m_writer.ChunkDataOffset(tag) - 4, 4);
        return size;
    }

    CGameDataWriter m_writer;
    std::vector<std::optional<SGDBackground>> m_backgrounds;
    std::vector<uint8_t> m_image;
    CRoom* m_play = nullptr;
};

// A 128 x 128 room with one tile layer (id 1) whose map uses tile set 0.
SGDRoom TileRoom(std::vector<uint32_t> cells, int width, float layerX = 0)
{
    SGDRoom r;
    r.name = "rm_tiles";
    r.width = r.height = kSize;
    r.colour = 0;
    r.formatLevel = 2;
    SGDLayer l;
    l.name = "Tiles";
    l.id = 1;
    l.type = 4;
    l.x = layerX;
    l.tileSet = 0;
    l.width = width;
    l.height = static_cast<int>(cells.size()) / width;
    l.cells = std::move(cells);
    r.layers = {l};
    return r;
}

class TilemapDrawGL : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(GR_D3D_IsInitialised());
        int id;
        if (!Builtin_FindByName("draw_tile", &id)) InitLayerFunctions();
        Test_ResetRoomDrawState(kSize);
        ASSERT_TRUE(Start_Frame());
    }
    void TearDown() override
    {
        End_Frame(false);
        g_CameraManager.Clear();
    }

    // Drawing straight to the window in room pixels.
    void DirectView()
    {
        GR_D3D_SetView2D(0, 0, kSize, kSize, 0);
        GR_D3D_Clear(kBlack, 0, GR_CLEAR_COLOUR | GR_CLEAR_DEPTH, 1.0f);
    }

    CTileGame m_game;
};

// The quadrant colours at the corners TL, TR, BL, BR of an 8 x 8 tile drawn at (x, y).
std::vector<uint32_t> Corners(int x, int y)
{
    return {Pixel(x + 1, y + 1), Pixel(x + 6, y + 1), Pixel(x + 1, y + 6), Pixel(x + 6, y + 6)};
}

struct SOrientation
{
    uint32_t bits;
    std::vector<uint32_t> corners;
};

// Mirror swaps left and right, flip top and bottom, rotate turns the result a quarter clockwise.
const SOrientation kOrientations[] = {
    {0, {kRed, kGreen, kBlue, kYellow}},
    {kMirror, {kGreen, kRed, kYellow, kBlue}},
    {kFlip, {kBlue, kYellow, kRed, kGreen}},
    {kMirror | kFlip, {kYellow, kBlue, kGreen, kRed}},
    {kRotate, {kBlue, kRed, kYellow, kGreen}},
    {kMirror | kRotate, {kYellow, kGreen, kBlue, kRed}},
    {kFlip | kRotate, {kRed, kBlue, kGreen, kYellow}},
    {kMirror | kFlip | kRotate, {kGreen, kYellow, kRed, kBlue}},
};
} // namespace

TEST_F(TilemapDrawGL, EveryOrientationOnBothRoads)
{
    ASSERT_NE(m_game.Load(TileRoom({0}, 1)), nullptr);
    EXPECT_TRUE(Tileset_GetUVs(Background_Data(0)).direct);
    EXPECT_FALSE(Tileset_GetUVs(Background_Data(1)).direct);
    DirectView();
    for (int k = 0; k < 8; ++k)
    {
        const double word = 1 | kOrientations[k].bits;
        EXPECT_EQ(Test_CallBuiltin("draw_tile", {0, word, 0, 16.0 * k, 0}), -1);
        Test_CallBuiltin("draw_tile", {1, word, 0, 16.0 * k, 16});
    }
    for (int k = 0; k < 8; ++k)
    {
        SCOPED_TRACE(k);
        EXPECT_EQ(Corners(16 * k, 0), kOrientations[k].corners);
        EXPECT_EQ(Corners(16 * k, 16), kOrientations[k].corners);
        // Exactly the tile's 8 x 8 pixels, no border.
        EXPECT_EQ(Pixel(16 * k + 8, 4), kBlack);
        EXPECT_EQ(Pixel(16 * k + 4, 8), kBlack);
        EXPECT_EQ(Pixel(16 * k + 8, 20), kBlack);
        EXPECT_EQ(Pixel(16 * k + 4, 24), kBlack);
    }
}

TEST_F(TilemapDrawGL, FramesMasksAndEmptyWords)
{
    ASSERT_NE(m_game.Load(TileRoom({0}, 1)), nullptr);
    DirectView();
    // Two frames per tile: frame 2 is frame 0; frame 1 shows nothing; frame -1 takes the entry before the tile's.
    Test_CallBuiltin("draw_tile", {2, 1, 2, 0, 0});
    Test_CallBuiltin("draw_tile", {2, 1, 1, 16, 0});
    Test_CallBuiltin("draw_tile", {2, 1, -1, 32, 0});
    Test_CallBuiltin("draw_tile", {0, 0, 0, 48, 0});
    EXPECT_EQ(Pixel(1, 1), kRed);
    EXPECT_EQ(Pixel(17, 1), kBlack);
    EXPECT_EQ(Pixel(33, 1), kRed);
    EXPECT_EQ(Pixel(49, 1), kBlack);
    // An index beyond the tile set is refused.
    EXPECT_EQ(Test_CallBuiltin("draw_tile", {0, 2, 0, 64, 0}), -1);
    EXPECT_EQ(Pixel(65, 1), kBlack);
    // A global mask of 0 draws nothing.
    TilemapGlobalMask = 0;
    Test_CallBuiltin("draw_tile", {0, 1, 0, 80, 0});
    EXPECT_EQ(Pixel(81, 1), kBlack);
}

TEST_F(TilemapDrawGL, LayerMapsInTheRoomDraw)
{
    // Two cells, the second mirrored, on a layer moved 32 pixels right.
    CRoom* room = m_game.Load(TileRoom({1, 1 | kMirror, 0, 1 | kRotate}, 2, 32));
    ASSERT_NE(room, nullptr);
    DrawRoom();
    EXPECT_EQ(Corners(32, 0), kOrientations[0].corners);
    EXPECT_EQ(Corners(40, 0), kOrientations[1].corners);
    EXPECT_EQ(Corners(40, 8), kOrientations[4].corners);
    EXPECT_EQ(Pixel(4, 4), kBlack);
    EXPECT_EQ(Pixel(36, 12), kBlack);

    // The map's mask takes the orientation bits away.
    const double map = Test_CallBuiltin("layer_tilemap_get_id", {1});
    Test_CallBuiltin("tilemap_set_mask", {map, 0x0FFFFFFF});
    DrawRoom();
    EXPECT_EQ(Corners(40, 0), kOrientations[0].corners);
    EXPECT_EQ(Corners(40, 8), kOrientations[0].corners);

    // draw_tilemap draws at its own position, without the layer's offset.
    DirectView();
    Test_CallBuiltin("draw_tilemap", {map, 64, 64});
    EXPECT_EQ(Corners(64, 64), kOrientations[0].corners);
    EXPECT_EQ(Pixel(96 + 4, 64 + 4), kBlack);

    TilemapGlobalMask = 0;
    DrawRoom();
    EXPECT_EQ(Pixel(36, 4), kBlack);
}

TEST_F(TilemapDrawGL, DirectRoadReservesAtMost4095Quads)
{
    ASSERT_NE(m_game.Load(TileRoom({0}, 1)), nullptr);
    DirectView();
    const double wide = Test_CallBuiltin("layer_tilemap_create", {1, 0, 0, 0, 5000, 1});
    Test_CallBuiltin("tilemap_clear", {wide, 1});
    auto* map = static_cast<CLayerTilemapElement*>(Layer_FindElement(g_CurrentRoom, static_cast<int>(wide), nullptr));
    ASSERT_NE(map, nullptr);
    const SCullRect all = {0, 0, 5000 * 8, 8};
    // 4095 quads of four vertices (as many as the batch appends), then the remaining 905 in a new batch. Drawn again,
    // the first reservation of 4095 cannot join the 905 left in the batch, so the batch ends with 905 quads again
    // (quad by quad it would end with 1810).
    GR_Batch_Flush();
    const uint32_t flushes = GR_Batch_FlushCount();
    Tilemap_DrawElement(all, nullptr, map, 0, 0, 0);
    EXPECT_EQ(g_VertexBatch.count, 905 * 4);
    EXPECT_EQ(GR_Batch_FlushCount(), flushes + 1);
    Tilemap_DrawElement(all, nullptr, map, 0, 0, 0);
    EXPECT_EQ(g_VertexBatch.count, 905 * 4);
    EXPECT_EQ(GR_Batch_FlushCount(), flushes + 3);

    // Only the cells the region shows are visited: 8-pixel tiles, region (0, 0, 100, 8).
    const double square = Test_CallBuiltin("layer_tilemap_create", {1, 0, 0, 0, 100, 100});
    Test_CallBuiltin("tilemap_clear", {square, 1});
    map = static_cast<CLayerTilemapElement*>(Layer_FindElement(g_CurrentRoom, static_cast<int>(square), nullptr));
    GR_Batch_Flush();
    Tilemap_DrawElement({0, 0, 100, 8}, nullptr, map, 0, 0, 0);
    EXPECT_EQ(g_VertexBatch.count, 13 * 2 * 4); // columns 0..12, rows 0..1
    GR_Batch_Flush();
    Tilemap_DrawElement({0, 0, 100, 8}, nullptr, map, -20, 0, 0);
    EXPECT_EQ(g_VertexBatch.count, 14 * 2 * 4); // columns 2..15
    // Empty cells are skipped and their quads given back.
    GR_Batch_Flush();
    Test_CallBuiltin("tilemap_set", {square, 0, 1, 0});
    Tilemap_DrawElement({0, 0, 100, 8}, nullptr, map, 0, 0, 0);
    EXPECT_EQ(g_VertexBatch.count, 25 * 4);
    EXPECT_EQ(g_VertexBatch.indexCount, 25 * 6);
    GR_Batch_Flush();
}

// Tiles that are not square, turned: the direct road stretches the turned image over the tile's own 8 x 4, the
// cropped road draws it 4 wide and 8 high.
TEST_F(TilemapDrawGL, TurnedTilesThatAreNotSquare)
{
    ASSERT_NE(m_game.Load(TileRoom({0}, 1)), nullptr);
    DirectView();
    Test_CallBuiltin("draw_tile", {3, 1 | kRotate, 0, 0, 40});
    Test_CallBuiltin("draw_tile", {4, 1 | kRotate, 0, 32, 40});
    Test_CallBuiltin("draw_tile", {3, 1, 0, 64, 40});
    Test_CallBuiltin("draw_tile", {4, 1, 0, 96, 40});
    // Unturned: red | green on both roads.
    for (int x : {64, 96})
    {
        EXPECT_EQ(Pixel(x + 1, 41), kRed);
        EXPECT_EQ(Pixel(x + 6, 42), kGreen);
        EXPECT_EQ(Pixel(x + 1, 44), kBlack);
    }
    // Direct: 8 wide, 4 high, red above green.
    EXPECT_EQ(Pixel(1, 40), kRed);
    EXPECT_EQ(Pixel(7, 41), kRed);
    EXPECT_EQ(Pixel(1, 43), kGreen);
    EXPECT_EQ(Pixel(7, 43), kGreen);
    EXPECT_EQ(Pixel(1, 44), kBlack);
    // Cropped: 4 wide, 8 high, red above green.
    EXPECT_EQ(Pixel(33, 41), kRed);
    EXPECT_EQ(Pixel(35, 43), kRed);
    EXPECT_EQ(Pixel(35, 44), kGreen);
    EXPECT_EQ(Pixel(33, 46), kGreen);
    EXPECT_EQ(Pixel(33, 47), kGreen);
    EXPECT_EQ(Pixel(37, 41), kBlack);
}

// A whole map with every orientation draws the same picture on both roads: the untrimmed tile set quad by quad, the
// trimmed one tile by tile through the background's general drawing.
TEST_F(TilemapDrawGL, WholeMapInEveryOrientationOnBothRoads)
{
    std::vector<uint32_t> cells;
    for (const SOrientation& o : kOrientations)
        cells.push_back(1 | o.bits);
    ASSERT_NE(m_game.Load(TileRoom(cells, 8)), nullptr);
    const double map = Test_CallBuiltin("layer_tilemap_get_id", {1});
    DirectView();
    Test_CallBuiltin("draw_tilemap", {map, 0, 0});
    Test_CallBuiltin("tilemap_tileset", {map, 1});
    Test_CallBuiltin("draw_tilemap", {map, 0, 16});
    for (int k = 0; k < 8; ++k)
    {
        SCOPED_TRACE(k);
        EXPECT_EQ(Corners(8 * k, 0), kOrientations[k].corners);
        EXPECT_EQ(Corners(8 * k, 16), kOrientations[k].corners);
    }
    EXPECT_EQ(Pixel(4, 12), kBlack);
}

// A tile set with a texture of its own (no page entry) maps its tiles by the image's size; without the texture or
// without a size nothing can be drawn.
TEST_F(TilemapDrawGL, ATileSetWithItsOwnTextureMapsTilesByTheImageSize)
{
    const std::vector<uint32_t> pixels(40 * 20, 0xFF0000FFu);
    const int texture = GR_Texture_CreateFromPixels(40, 20, pixels.data(), static_cast<int>(pixels.size() * 4));
    ASSERT_GE(texture, 0);
    CBackground set;
    set.m_width = 40;
    set.m_height = 20;
    set.m_texture = texture;
    set.m_tileWidth = 8;
    set.m_tileHeight = 6;
    set.m_tileBorderX = 2;
    set.m_tileBorderY = 1;
    const STilesetUVs uv = Tileset_GetUVs(&set);
    EXPECT_TRUE(uv.direct);
    EXPECT_EQ(uv.page, GR_Texture_GetPage(texture));
    EXPECT_FLOAT_EQ(uv.tileU, 8 / 40.0f);
    EXPECT_FLOAT_EQ(uv.tileV, 6 / 20.0f);
    EXPECT_FLOAT_EQ(uv.originU, 2 / 40.0f);
    EXPECT_FLOAT_EQ(uv.originV, 1 / 20.0f);
    EXPECT_FLOAT_EQ(uv.stepU, (2 * 2 + 8) / 40.0f);
    EXPECT_FLOAT_EQ(uv.stepV, (2 * 1 + 6) / 20.0f);
    EXPECT_FLOAT_EQ(uv.scaleX, 1.0f);
    EXPECT_FLOAT_EQ(uv.scaleY, 1.0f);

    const struct
    {
        const char* what;
        int width, height, texture;
    } none[] = {{"no width", 0, 20, texture}, {"no height", 40, 0, texture}, {"no texture", 40, 20, texture + 100}};
    for (const auto& c : none)
    {
        SCOPED_TRACE(c.what);
        set.m_width = c.width;
        set.m_height = c.height;
        set.m_texture = c.texture;
        const STilesetUVs nothing = Tileset_GetUVs(&set);
        EXPECT_EQ(nothing.page, nullptr);
        EXPECT_FALSE(nothing.direct);
    }
    set.m_texture = -1;
    GR_Texture_Free(texture);
}
