// The layer family in the built-in registry: every name in order with its count and flag, each built-in's text for a
// wrong argument count, and what each gives for a layer or element that does not exist.
#include "Room/LayerBuiltinFixture.h"

#include <cmath>

namespace
{
// NaN is unequal to everything, itself included, so a skipped case has to be found with
// std::isnan; comparing with == would never match.
constexpr double kSkip = NAN;       // no such case for this built-in
// Expected by the wrong count case of layer_force_draw_depth, which reports its error without
// writing a result.
constexpr double kUnwritten = -999; // the result is left as the caller prepared it
// Lets an array result share the double columns of the table; Value() turns the array into this
// number. No row expects a real result of -2, so the two cannot be confused.
constexpr double kArrayOfNone = -2; // the one-element array holding -1

// The usual wording, so Std("layer_x") gives: layer_x() - wrong number of arguments. The name
// passed need not be the row's own, as the tile_get_ rows show.
std::string Std(const char* name)
{
    return std::string(name) + "() - wrong number of arguments";
}
// The same wording with the name in double quotes, as many of the layer_tile_ built-ins report it.
// The table decides row by row: layer_tile_create and layer_tile_region, for example, use the
// plain form.
std::string Quoted(const char* name)
{
    return "\"" + std::string(name) + "\"() - wrong number of arguments";
}

// What is expected of one built-in. The position of a row counts as well, since row k is compared
// with the k-th registry entry of the family.
struct STextRow
{
    const char* name;
    // Compared with the registry entry, and also sets the size of the calls: one more than this
    // for the wrong count case, exactly this many for the missing target.
    int argc;
    // Empty skips the wrong count call, and wrongResult is then not looked at.
    std::string wrongCount;
    double wrongResult;
    // NaN skips the missing target call, and missingLine is then not looked at.
    double missingResult;
    // The debug output and the error text joined, so a message may come by either way. Empty
    // demands that both stay silent.
    std::string missingLine;
};

// Ends in a newline, which is part of the comparison. The rows of layer_add_instance and
// layer_background_create expect the same words without one and so spell their lines out.
const char* const kNotInRoom = "() - could not find specified layer in current room\n";

// Builds the table anew on each call. Rows must stand in registry order, and a row added or
// removed also changes the count that the registry test asserts.
std::vector<STextRow> Rows()
{
    // A row with the usual text; the last argument is left out when a missing target gives no
    // message.
    auto S = [](const char* n, int c, double wrong, double missing, std::string line = "")
    { return STextRow{n, c, Std(n), wrong, missing, std::move(line)}; };
    // A row with the quoted text. It takes no message, because none of these built-ins reports a
    // missing target.
    auto Q = [](const char* n, int c, double wrong, double missing)
    { return STextRow{n, c, Quoted(n), wrong, missing, ""}; };
    // A row whose text is given in full, for wordings of their own and for built-ins that report
    // another name: layer_background_change reports itself as layer_background_sprite.
    auto T = [](const char* n, int c, std::string text, double wrong, double missing, std::string line = "")
    { return STextRow{n, c, std::move(text), wrong, missing, std::move(line)}; };
    // A row that is checked against the registry alone; the empty text and the two NaNs skip both
    // calls.
    auto N = [](const char* n, int c) { return STextRow{n, c, "", kSkip, kSkip, ""}; };
    auto L = [](const char* n) { return std::string(n) + kNotInRoom; };
    // A missing target does not always give -1. Several getters fall back to a neutral value, such
    // as 1 for a scale or 0 for a position, and layer_instance_get_instance gives -4. A row with
    // an argument count of 0 must have kSkip as its missing result, because that case writes the
    // first argument.
    return {
        S("layer_get_id", 1, -1, -1),
        T("layer_get_id_at_depth", 1, "layer_get_id_at_depth() - takes a single argument", kArrayOfNone, kArrayOfNone),
        S("layer_get_depth", 1, -1, -1, "layer_get_depth() - layer not found in current room\n"),
        T("layer_create", 2, "layer_create() - must have at least 1 argument", -1, kSkip),
        S("layer_destroy", 1, -1, -1, "layer_destroy() - layer not found in current room\n"),
        T("layer_destroy_instances", 1, "layer_destroy_instances() - takes one argument", -1, -1,
          "layer_destroy_instances() - can't find specified layer\n"),
        S("layer_add_instance", 2, -1, -1, "layer_add_instance() - could not find specified layer in current room"),
        S("layer_has_instance", 2, -1, -1, L("layer_has_instance")),
        S("layer_set_visible", 2, -1, -1, L("layer_set_visible")),
        S("layer_get_visible", 1, 0, 0, L("layer_get_visible")),
        S("layer_exists", 1, 0, 0),
        S("layer_x", 2, -1, -1),
        S("layer_y", 2, -1, -1),
        S("layer_get_x", 1, 0, 0),
        S("layer_get_y", 1, 0, 0),
        S("layer_hspeed", 2, -1, -1),
        S("layer_vspeed", 2, -1, -1),
        S("layer_get_hspeed", 1, 0, 0),
        S("layer_get_vspeed", 1, 0, 0),
        S("layer_script_begin", 2, -1, -1),
        S("layer_script_end", 2, -1, -1),
        S("layer_shader", 2, -1, -1),
        S("layer_get_script_begin", 1, -1, -1),
        S("layer_get_script_end", 1, -1, -1),
        S("layer_get_shader", 1, -1, -1),
        N("layer_set_target_room", 1),
        N("layer_get_target_room", 0),
        N("layer_reset_target_room", 0),
        T("layer_get_all", 0, "layer_get_all() - doesn't take any arguments", -1, kSkip),
        T("layer_get_all_elements", 1, "layer_get_all_elements() - takes one argument", -1, -1,
          "layer_get_all_elements() - can't find specified layer\n"),
        T("layer_get_name", 1, "layer_get_name() - takes a layer name or ID", -1, -1),
        T("layer_depth", 2, "layer_depth() - wrong number of parameters", -1, -1,
          "layer_depth() - can't find specified layer\n"),
        T("layer_get_element_layer", 1, "layer_get_element_layer() - takes a single parameter", -1, -1,
          "layer_get_element_layer() - can't find specified element\n"),
        T("layer_get_element_type", 1, "layer_get_element_type() - takes a single parameter", -1, -1,
          "layer_get_element_type() - can't find specified element\n"),
        T("layer_element_move", 2, "layer_element_move() - takes two parameters", -1, -1,
          "layer_element_move() - can't find specified element\n"),
        T("layer_force_draw_depth", 2, "layer_force_draw_depth() - takes two parameters", kUnwritten, kSkip),
        N("layer_is_draw_depth_forced", 0),
        N("layer_get_forced_depth", 0),
        S("layer_background_get_id", 1, -1, -1),
        S("layer_background_exists", 2, 0, 0),
        S("layer_background_create", 2, -1, -1,
          "layer_background_create() - could not find specified layer in current room"),
        S("layer_background_destroy", 1, -1, -1),
        S("layer_background_visible", 2, -1, -1),
        S("layer_background_htiled", 2, -1, -1),
        S("layer_background_vtiled", 2, -1, -1),
        S("layer_background_xscale", 2, -1, -1),
        S("layer_background_yscale", 2, -1, -1),
        S("layer_background_stretch", 2, -1, -1),
        S("layer_background_blend", 2, -1, -1),
        S("layer_background_alpha", 2, -1, -1),
        S("layer_background_index", 2, -1, -1),
        S("layer_background_speed", 2, -1, -1),
        S("layer_background_sprite", 2, -1, -1),
        T("layer_background_change", 2, Std("layer_background_sprite"), -1, -1),
        S("layer_background_get_visible", 1, -1, 1),
        S("layer_background_get_sprite", 1, -1, -1),
        S("layer_background_get_htiled", 1, -1, 0),
        S("layer_background_get_vtiled", 1, -1, 0),
        S("layer_background_get_xscale", 1, -1, 1),
        S("layer_background_get_yscale", 1, -1, 1),
        S("layer_background_get_stretch", 1, -1, 0),
        S("layer_background_get_blend", 1, -1, 0),
        S("layer_background_get_alpha", 1, -1, 0),
        S("layer_background_get_index", 1, -1, -1),
        S("layer_background_get_speed", 1, -1, 0),
        S("layer_sprite_get_id", 2, -1, -1),
        S("layer_sprite_exists", 2, 0, 0),
        S("layer_sprite_create", 4, -1, -1, L("layer_sprite_create")),
        S("layer_sprite_destroy", 1, -1, -1),
        S("layer_sprite_change", 2, -1, -1),
        S("layer_sprite_index", 2, -1, -1),
        S("layer_sprite_speed", 2, -1, -1),
        S("layer_sprite_xscale", 2, -1, -1),
        S("layer_sprite_yscale", 2, -1, -1),
        S("layer_sprite_angle", 2, -1, -1),
        S("layer_sprite_blend", 2, -1, -1),
        S("layer_sprite_alpha", 2, -1, -1),
        S("layer_sprite_x", 2, -1, -1),
        S("layer_sprite_y", 2, -1, -1),
        S("layer_sprite_get_sprite", 1, -1, -1),
        S("layer_sprite_get_index", 1, -1, -1),
        S("layer_sprite_get_speed", 1, -1, 0),
        S("layer_sprite_get_xscale", 1, -1, 1),
        S("layer_sprite_get_yscale", 1, -1, 1),
        S("layer_sprite_get_angle", 1, -1, 0),
        S("layer_sprite_get_blend", 1, -1, 0),
        S("layer_sprite_get_alpha", 1, -1, 0),
        S("layer_sprite_get_x", 1, -1, 0),
        S("layer_sprite_get_y", 1, -1, 0),
        S("instance_activate_layer", 1, 0, 0),
        S("instance_deactivate_layer", 1, 0, 0),
        S("layer_tilemap_get_id", 1, -1, -1, "layer_tilemap_get_id() - specified tilemap not found\n"),
        S("layer_tilemap_exists", 2, 0, 0, "layer_tilemap_exists() - specified tilemap not found\n"),
        S("layer_tilemap_create", 6, -1, -1, L("layer_tilemap_create")),
        S("layer_tilemap_destroy", 1, -1, -1),
        S("tilemap_tileset", 2, -1, -1),
        S("tilemap_x", 2, -1, -1),
        S("tilemap_y", 2, -1, -1),
        T("tilemap_set", 4, "tilemap_set() - wrong number of arguments\n", 0, 0,
          "tilemap_set() - couldn't find specified tilemap\n"),
        S("tilemap_set_at_pixel", 4, 0, 0, "tilemap_set_at_pixel() - couldn't find specified tilemap\n"),
        S("tilemap_get_tileset", 1, -1, -1),
        S("tilemap_get_tile_width", 1, -1, -1),
        S("tilemap_get_tile_height", 1, -1, -1),
        S("tilemap_get_width", 1, -1, -1),
        S("tilemap_get_height", 1, -1, -1),
        S("tilemap_set_width", 2, -1, -1),
        S("tilemap_set_height", 2, -1, -1),
        S("tilemap_get_x", 1, -1, -1),
        S("tilemap_get_y", 1, -1, -1),
        S("tilemap_get", 3, -1, -1, "tilemap_get() - couldn't find specified tilemap\n"),
        S("tilemap_get_at_pixel", 3, -1, -1, "tilemap_get_at_pixel() - couldn't find specified tilemap\n"),
        S("tilemap_get_cell_x_at_pixel", 3, -1, -1,
          "tilemap_get_cell_x_at_pixel() - couldn't find specified tilemap\n"),
        S("tilemap_get_cell_y_at_pixel", 3, -1, -1,
          "tilemap_get_cell_y_at_pixel() - couldn't find specified tilemap\n"),
        S("tilemap_clear", 2, -1, -1),
        S("draw_tilemap", 3, -1, -1, "draw_tilemap() - couldn't find specified tilemap\n"),
        S("draw_tile", 5, -1, -1, "draw_tile() - couldn't find specified tilemap\n"),
        S("tilemap_set_global_mask", 1, -1, kSkip),
        N("tilemap_get_global_mask", 0),
        S("tilemap_set_mask", 2, -1, -1, "tilemap_set_mask() - couldn't find specified tilemap\n"),
        S("tilemap_get_mask", 1, -1, -1),
        S("tilemap_get_frame", 1, -1, -1, "tilemap_get_frame() - couldn't find specified tilemap\n"),
        S("tile_set_empty", 1, -1, kSkip),
        S("tile_set_index", 2, -1, kSkip),
        S("tile_set_flip", 2, -1, kSkip),
        S("tile_set_mirror", 2, -1, kSkip),
        S("tile_set_rotate", 2, -1, kSkip),
        T("tile_get_empty", 1, Std("tilemap_tile_get_empty"), -1, kSkip),
        T("tile_get_index", 1, Std("tilemap_tile_get_index"), -1, kSkip),
        T("tile_get_flip", 1, Std("tilemap_tile_get_flip"), -1, kSkip),
        T("tile_get_mirror", 1, Std("tilemap_tile_get_mirror"), -1, kSkip),
        T("tile_get_rotate", 1, Std("tilemap_tile_get_rotate"), -1, kSkip),
        T("layer_tile_exists", 2, "layer_tile_exists() - takes one or two parameters", 0, 0),
        S("layer_tile_create", 8, -1, -1, L("layer_tile_create")),
        S("layer_tile_destroy", 1, -1, -1),
        Q("layer_tile_change", 2, -1, -1),
        Q("layer_tile_xscale", 2, -1, -1),
        Q("layer_tile_yscale", 2, -1, -1),
        Q("layer_tile_blend", 2, -1, -1),
        Q("layer_tile_alpha", 2, -1, -1),
        Q("layer_tile_x", 2, -1, -1),
        Q("layer_tile_y", 2, -1, -1),
        S("layer_tile_region", 5, -1, -1),
        Q("layer_tile_visible", 2, -1, -1),
        Q("layer_tile_get_sprite", 1, -1, -1),
        Q("layer_tile_get_xscale", 1, -1, 1),
        Q("layer_tile_get_yscale", 1, -1, 1),
        Q("layer_tile_get_blend", 1, -1, 0),
        Q("layer_tile_get_alpha", 1, -1, 0),
        Q("layer_tile_get_x", 1, -1, 0),
        Q("layer_tile_get_y", 1, -1, 0),
        S("layer_tile_get_region", 1, -1, -1),
        Q("layer_tile_get_visible", 1, -1, 0),
        S("layer_instance_get_instance", 1, -4, -4),
    };
}

// The value a call left: the real, or kArrayOfNone for the one-element array -1.
double Value(const SLayerResult& r)
{
    // The braces make a vector of one element, -1. Any other array becomes -1000, which no row
    // expects, so it fails instead of passing as something else.
    if (r.kind == KIND_ARRAY) return r.array == std::vector<double>{-1} ? kArrayOfNone : -1000;
    return r.real;
}
} // namespace

// Finds the family by its first name and then walks table and registry side by side, so an entry
// inserted, dropped or swapped shows from the first row that is out of step.
TEST_F(LayerBuiltinTest, RegistryHoldsTheFamilyInOrderWithFlagOne)
{
    const std::vector<STextRow> rows = Rows();
    // The comparison loop runs over the table, so a row lost from its end would go unnoticed
    // without this fixed count.
    ASSERT_EQ(rows.size(), 153u);
    int first = -1;
    // Stops at the first match; first stays -1 when the name is not there.
    for (int i = 0; i < g_BuiltinCount && first < 0; ++i)
        if (std::string(g_pBuiltins[i].name) == "layer_get_id") first = i;
    ASSERT_GE(first, 0);
    // Keeps the indexing below inside the registry: the last entry read is first + 152.
    ASSERT_LE(first + 153, g_BuiltinCount);
    for (size_t k = 0; k < rows.size(); ++k)
    {
        const SBuiltinFunction& entry = g_pBuiltins[first + static_cast<int>(k)];
        EXPECT_EQ(std::string(entry.name), rows[k].name) << k;
        EXPECT_EQ(entry.argCount, rows[k].argc) << rows[k].name;
        EXPECT_EQ(entry.flag, 1) << rows[k].name;
    }
    // Required by the lookup as its output; the value is not used, since the name must not be
    // found.
    int id;
    EXPECT_FALSE(Builtin_FindByName("layer_remove_instance", &id));
    int sprite, change;
    ASSERT_TRUE(Builtin_FindByName("layer_background_sprite", &sprite));
    ASSERT_TRUE(Builtin_FindByName("layer_background_change", &change));
    // Two separate entries share one function, which is why the row of layer_background_change
    // expects the text of layer_background_sprite.
    EXPECT_NE(sprite, change);
    EXPECT_EQ(g_pBuiltins[sprite].function, g_pBuiltins[change].function);
}

// Makes up to two calls per row, one with a wrong argument count and one with a target that does
// not exist, and compares the result and the messages of each.
TEST_F(LayerBuiltinTest, WrongCountTextsAndMissingTargets)
{
    ASSERT_NE(EnterBlank(), nullptr);
    for (const STextRow& row : Rows())
    {
        SCOPED_TRACE(row.name);
        if (!row.wrongCount.empty())
        {
            // The messages are compared whole, so those of the previous call have to go first.
            Clear();
            // layer_create accepts any count from 1; every other built-in is called with one argument too many.
            const size_t n = std::string(row.name) == "layer_create" ? 0 : static_cast<size_t>(row.argc) + 1;
            // With an argument count of 2 this passes three zeros; layer_create gets none. For
            // layer_tile_exists, whose text allows one or two parameters, three is the first count
            // that is too high.
            const SLayerResult r = Call(row.name, std::vector<SLayerArg>(n, SLayerArg(0)));
            EXPECT_EQ(LastError(), row.wrongCount);
            EXPECT_EQ(Value(r), row.wrongResult);
            // A wrong count is reported as an error and writes nothing to the debug output.
            EXPECT_EQ(Debug(), "");
        }
        if (!std::isnan(row.missingResult))
        {
            Clear();
            // The right number of arguments, so that the call gets past the count check and on to
            // the lookup.
            std::vector<SLayerArg> args(static_cast<size_t>(row.argc), SLayerArg(0));
            // The first argument names the layer or element; the blank room holds nothing with
            // this id. The others stay 0.
            args[0] = SLayerArg(999999);
            const SLayerResult r = Call(row.name, args);
            EXPECT_EQ(Value(r), row.missingResult);
            // Joined with the debug output first; a row that expects a newline at the end needs it
            // here too.
            EXPECT_EQ(Debug() + LastError(), row.missingLine);
        }
    }
    // Nothing was made or changed by the misses.
    EXPECT_EQ(m_play->m_pFirstLayer, nullptr);
    // tilemap_set_global_mask is among the calls made with a wrong count, and that call must not
    // store its argument.
    EXPECT_EQ(TilemapGlobalMask, TILEMAP_DEFAULT_MASK);
}

// Takes the pools through a whole cycle: emptied, filled again by use, and then kept while their
// records are held.
TEST_F(LayerBuiltinTest, PoolsEmptyAtShutdownAndAreSetUpAgain)
{
    // Empties the pools only when no record is out, so this relies on earlier tests having
    // returned theirs.
    LayerPools_Shutdown();
    // Pool 0 holds layers, 1 to 7 the element kinds and 8 the tile blocks.
    for (int pool = 0; pool < 9; ++pool)
    {
        EXPECT_EQ(LayerPool_FreeCount(pool), 0) << pool;
        EXPECT_EQ(LayerPool_BlockCount(pool), 0) << pool;
    }
    ASSERT_NE(EnterBlank(), nullptr);
    // Taking records sets the pools up again but leaves the global tile mask alone.
    Real("tilemap_set_global_mask", {3});
    const double layer = Real("layer_create", {0, "Again"});
    // Enough elements for the room's element map to grow several times.
    std::vector<double> ids;
    // Each sprite gets its loop index as its x, so that every id can be matched to its own element
    // later.
    for (int i = 0; i < 300; ++i)
        ids.push_back(Real("layer_sprite_create", {layer, i, 0, 1}));
    EXPECT_EQ(TilemapGlobalMask, 3u);
    // The sprite pool starts with a block of 64, so 300 sprites force it to grow.
    EXPECT_GT(LayerPool_BlockCount(4), 64);
    // Looks every id up after the map has grown. A missing sprite reads as 0, so a lost id 250,
    // say, would give 0 instead of 250. The assert stops at the first mismatch rather than
    // reporting hundreds.
    for (int i = 0; i < 300; ++i)
        ASSERT_EQ(Real("layer_sprite_get_x", {ids[static_cast<size_t>(i)]}), i);
    // Counts through the layer, which must hold all the elements as well as the map that finds
    // them by id.
    EXPECT_EQ(Call("layer_get_all_elements", {layer}).array.size(), 300u);

    // While a room holds records the pools stay as they are.
    const int free = LayerPool_FreeCount(4);
    // The layer and its 300 sprites are still out, so this shutdown must leave the pools
    // untouched.
    LayerPools_Shutdown();
    EXPECT_EQ(LayerPool_FreeCount(4), free);
    // The last sprite made still reads back, so its record was not released by the refused
    // shutdown.
    EXPECT_EQ(Real("layer_sprite_get_x", {ids[299]}), 299);
}
