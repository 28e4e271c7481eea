// Tile data words, tile maps and their cells through the tile-map built-ins, in a writer-made room with a tile layer
// and a tile set.
#include "Room/LayerBuiltinFixture.h"

#include <cmath>

namespace
{
// Tile set 0: 16 x 8 tiles, 4 of them, one frame each. Tile layer 4 at offset (10, 20) holds a 3 x 2 map.
class TilemapBuiltins : public LayerBuiltinTest
{
protected:
    void SetUp() override
    {
        LayerBuiltinTest::SetUp();
        SGDBackground set;
        set.name = "ts_ground";
        set.tileWidth = 16;
        set.tileHeight = 8;
        set.tileColumns = 2;
        set.framesPerTile = 1;
        set.tileCount = 4;
        set.tileIds = {0, 1, 2, 3};
        SGDRoom r;
        r.name = "rm_tiles";
        r.formatLevel = 2;
        SGDLayer tiles = MakeDataLayer(4, 4, 0, "Tiles");
        tiles.x = 10;
        tiles.y = 20;
        tiles.tileSet = 0;
        tiles.width = 3;
        tiles.height = 2;
        tiles.cells = {1, 2, 3, 0x10000001u, 2, 0};
        r.layers = {tiles};
        ASSERT_NE(Enter({r}, {set}), nullptr);
        m_map = Real("layer_tilemap_get_id", {"tiles"});
        ASSERT_GE(m_map, 0);
    }

    double m_map = -1;
};

struct STileValueCase
{
    const char* name;
    std::vector<SLayerArg> args;
    double expected;
};
} // namespace

TEST_F(TilemapBuiltins, TileDataWords)
{
    const double mirrorFlip5 = static_cast<int32_t>(0x30000005u);
    const STileValueCase cases[] = {
        // set_index keeps mirror and flip.
        {"tile_set_index", {mirrorFlip5, 7}, static_cast<int32_t>(0x30000007u)},
        // An index beyond the field reaches bit 19: the word is still empty.
        {"tile_set_index", {0, 0x80000}, 0x80000},
        {"tile_get_empty", {0x80000}, 1},
        {"tile_get_empty", {3}, 0},
        {"tile_set_empty", {static_cast<int32_t>(0xF00F0005u)}, static_cast<int32_t>(0xF0080000u)},
        {"tile_set_flip", {5, 0.6}, 0x20000005},
        {"tile_set_flip", {0x20000005, 0.5}, 5},
        {"tile_set_mirror", {5, 1}, 0x10000005},
        {"tile_set_rotate", {5, 1}, 0x40000005},
        // A word read back unsigned denotes the same bits.
        {"tile_get_index", {2415919107.0}, 3},
        {"tile_get_mirror", {2415919107.0}, 1},
        {"tile_get_flip", {mirrorFlip5}, 1},
        {"tile_get_rotate", {mirrorFlip5}, 0},
    };
    for (const STileValueCase& c : cases)
        EXPECT_EQ(Real(c.name, c.args), c.expected) << c.name;
}

TEST_F(TilemapBuiltins, SettingCellsChecksTheIndexAgainstTheMask)
{
    // Bit 31 is masked for the check but stored.
    const SLayerResult set = Call("tilemap_set", {m_map, 2415919107.0, 0, 0});
    EXPECT_EQ(set.kind, KIND_BOOL);
    EXPECT_EQ(set.real, 1);
    EXPECT_EQ(Real("tilemap_get", {m_map, 0, 0}), 2415919107.0);
    EXPECT_EQ(Real("tilemap_set", {m_map, 4, 1, 0}), 0);
    EXPECT_EQ(Debug(), "tilemap_set() - tile index outside tile set size\n");
    EXPECT_EQ(Real("tilemap_get", {m_map, 1, 0}), 2);
    Clear();
    EXPECT_EQ(Real("tilemap_set", {m_map, 1, 3, 0}), 0); // outside: no message
    EXPECT_EQ(Real("tilemap_get", {m_map, 0, 2}), -1);
    EXPECT_EQ(Debug(), "");

    // Global mask 0x3: 5 is seen as 1.
    Real("tilemap_set_global_mask", {3});
    EXPECT_EQ(Real("tilemap_get_global_mask", {1, 2}), 3);
    EXPECT_EQ(Real("tilemap_set", {m_map, 5, 1, 1}), 1);
    Real("tilemap_set_global_mask", {static_cast<double>(TILEMAP_DEFAULT_MASK)});
    Real("tilemap_set_mask", {m_map, 0x0FFFFFFF});
    EXPECT_EQ(Real("tilemap_get_mask", {m_map}), 0x0FFFFFFF);

    // A tile set that does not exist skips the check.
    Real("tilemap_tileset", {m_map, 99});
    EXPECT_EQ(Real("tilemap_set", {m_map, 77, 2, 1}), 1);
    EXPECT_EQ(Real("tilemap_get", {m_map, 2, 1}), 77);
    Clear();
    EXPECT_EQ(Real("tilemap_get_tile_width", {m_map}), -1);
    EXPECT_EQ(LastError(), "tilemap_get_tile_width() - could not find tileset for this map");
    EXPECT_EQ(Real("tilemap_get_at_pixel", {m_map, 10, 20}), -1);
    EXPECT_EQ(LastError(), "tilemap_get_at_pixel() - could not find tileset for this map");

    // clear stores the whole word unchecked.
    Real("tilemap_clear", {m_map, 99});
    EXPECT_EQ(Real("tilemap_get", {m_map, 2, 1}), 99);
}

TEST_F(TilemapBuiltins, PixelToCellAtTheEdges)
{
    EXPECT_EQ(Real("tilemap_get_tile_width", {m_map}), 16);
    EXPECT_EQ(Real("tilemap_get_tile_height", {m_map}), 8);
    Real("tilemap_x", {m_map, 2});
    // The map's corner is (12, 20); it is 48 x 16 pixels.
    struct SPoint
    {
        double x, y, column, row, word;
    } points[] = {
        {12, 20, 0, 0, 1},      // lx = 0: column 0
        {59.9, 35.9, 2, 1, 0},  // last pixel
        {60, 20, -1, -1, -1},   // right edge: outside
        {12, 36, -1, -1, -1},   // bottom edge: outside
        {11.9, 25, -1, -1, -1}, // left of the map
        {28, 28, 1, 1, 2},      {std::nan(""), 25, -1, -1, -1},
    };
    for (const SPoint& p : points)
    {
        SCOPED_TRACE(p.x);
        EXPECT_EQ(Real("tilemap_get_cell_x_at_pixel", {m_map, p.x, p.y}), p.column);
        EXPECT_EQ(Real("tilemap_get_cell_y_at_pixel", {m_map, p.x, p.y}), p.row);
        EXPECT_EQ(Real("tilemap_get_at_pixel", {m_map, p.x, p.y}), p.word);
    }
    EXPECT_EQ(Real("tilemap_set_at_pixel", {m_map, 3, 60, 20}), 0);
    EXPECT_EQ(Real("tilemap_set_at_pixel", {m_map, 3, 44, 20}), 1);
    EXPECT_EQ(Real("tilemap_get", {m_map, 2, 0}), 3);
    EXPECT_EQ(Real("tilemap_set_at_pixel", {m_map, 4, 44, 20}), 0);
    EXPECT_EQ(Debug(), "tilemap_set_at_pixel() - tile index outside tile set count\n");
}

TEST_F(TilemapBuiltins, ResizeKeepsTheOverlap)
{
    // The data map's cells lie in the game data image: resizing must not free them.
    Real("tilemap_set_width", {m_map, 0});
    EXPECT_EQ(Real("tilemap_get_width", {m_map}), 1);
    EXPECT_EQ(Real("tilemap_get", {m_map, 0, 0}), 1);
    EXPECT_EQ(Real("tilemap_get", {m_map, 0, 1}), 0x10000001);
    Real("tilemap_set_height", {m_map, 3});
    Real("tilemap_set_width", {m_map, 2});
    EXPECT_EQ(Real("tilemap_get_height", {m_map}), 3);
    EXPECT_EQ(Real("tilemap_get", {m_map, 0, 1}), 0x10000001);
    EXPECT_EQ(Real("tilemap_get", {m_map, 1, 1}), 0);
    EXPECT_EQ(Real("tilemap_get", {m_map, 0, 2}), 0);
}

TEST_F(TilemapBuiltins, CreatedMaps)
{
    const double made = Real("layer_tilemap_create", {"tiles", 1, 2, 0, 4, 2});
    EXPECT_EQ(Real("tilemap_get_width", {made}), 4);
    EXPECT_EQ(Real("tilemap_get_x", {made}), 1);
    EXPECT_EQ(Real("tilemap_get_tileset", {made}), 0);
    EXPECT_EQ(Real("tilemap_get", {made, 3, 1}), 0);
    EXPECT_EQ(Real("tilemap_get_frame", {made}), 0);
    // Not named: the layer's own map is still the one found.
    EXPECT_EQ(Real("layer_tilemap_get_id", {4}), m_map);
    EXPECT_EQ(Real("layer_tilemap_exists", {4, made}), 1);
    const double empty = Real("layer_create", {5, "Empty"});
    const double other = Real("layer_tilemap_create", {empty, 0, 0, 0, 1, 1});
    EXPECT_GE(other, 0);
    EXPECT_EQ(Real("layer_tilemap_get_id", {empty}), -1);

    // A negative size counts as 0: a map without cells.
    const double none = Real("layer_tilemap_create", {empty, 0, 0, 0, -5, 3});
    EXPECT_EQ(Real("tilemap_get_width", {none}), 0);
    EXPECT_EQ(Real("tilemap_set", {none, 1, 0, 0}), 0);
    EXPECT_EQ(Debug(), "tilemap_set() - tilemap is 0 by 0, not setting anything\n");
    EXPECT_EQ(Real("tilemap_get", {none, 0, 0}), -1);
    EXPECT_EQ(LastError(), "tilemap_get() - tilemap element corrupted");
    Clear();
    Real("tilemap_clear", {none, 1});
    EXPECT_EQ(LastError(), "tilemap_clear() - tilemap element corrupted");
    // A cell count beyond 32 bits is refused.
    EXPECT_EQ(Real("layer_tilemap_create", {empty, 0, 0, 0, 0x10000, 0x10000}), -1);
    EXPECT_EQ(Layer_FindById(m_play, static_cast<int>(empty))->m_elementCount, 2);

    Real("layer_tilemap_destroy", {made});
    EXPECT_EQ(Real("layer_tilemap_exists", {4, made}), 0);
}
