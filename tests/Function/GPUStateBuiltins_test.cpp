// The GPU-state setters and getters of new-format data through the state block alone (no drawing): every setter
// writes its state (all stages, or the one stage of an _ext form) in its own encoding, every getter answers it in its
// own, a wrong argument count is reported and changes nothing, and the state map names every state by its key.
#include "Code/ValueFixture.h"

#include "Files/Code/Builtins.h"
#include "Files/Function/Function_GPU.h"
#include "Files/Graphics/GPUState.h"
#include "Files/Support/Support_DS.h"
#include "support/BuiltinCall.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
// Built-ins are called by name here, and their effect is checked from both sides: the raw 32-bit
// value in the state block and the number the matching getter answers. Tables supply the calls and
// the expected values, so one loop covers many setter and getter pairs. The state block is shared
// by the whole process, so the fixture resets it around every test and several loops reset it
// again per row. Float states are held as bit patterns in integers, which the two conversion
// helpers translate. Errors gather in one capture that has to be cleared before a row can be
// judged alone.
float BitsFloat(int32_t bits)
{
    float f = 0;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// Gives the integer a float state is expected to hold. The bytes are copied rather than the number
// converted, so 1.5 keeps its fraction, where a cast would store 1.
int32_t FloatBits(float f)
{
    int32_t bits = 0;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

class GPUStateBuiltins : public ::testing::Test
{
protected:
    // Runs once for the suite and looks one name up first, so the functions are not registered
    // again when another suite in the same program has already done so.
    static void SetUpTestSuite()
    {
        int id = -1;
        if (!Builtin_FindByName("gpu_get_state", &id)) GPU_RegisterNewFormatBuiltins();
    }
    // Resetting both before and after means a test neither inherits states from earlier suites nor
    // leaves its own behind.
    void SetUp() override { GR_D3D_InitStates(); }
    void TearDown() override { GR_D3D_InitStates(); }

    // The built-in's result as a real (-999 when it left none).
    static double Call(const char* name, std::initializer_list<double> args = {})
    {
        return Test_CallBuiltin(name, args);
    }
    ErrorCapture m_errors;
};

// A render-state setter and its getter: the state's value after the setter is given `given`, and what the getter then
// answers.
struct SRenderPair
{
    const char* setter;
    const char* getter;
    int state;
    double given;
    // Signed, as the state block returns it, while the answer is a double: a cull mode of -1 is
    // stored as -1, but its unsigned getter answers 4294967295, which an int32_t could not hold.
    int32_t stored;
    double answered;
};

// The given numbers are picked to tell the encodings apart. A 3 given to gpu_set_blendenable stays
// 3 in the block and reads as 1, while a 7 given to gpu_set_zwriteenable is already 1 in the
// block. A row given 1 would pass under either rule.
const SRenderPair kRenderPairs[] = {
    // Integer setters store the number; bool getters answer whether it is non-zero.
    {"gpu_set_blendenable", "gpu_get_blendenable", RS_AlphaBlendEnable, 3, 3, 1},
    {"gpu_set_blendenable", "gpu_get_blendenable", RS_AlphaBlendEnable, 0, 0, 0},
    {"gpu_set_ztestenable", "gpu_get_ztestenable", RS_ZEnable, 2, 2, 1},
    {"gpu_set_ztestenable", "gpu_get_ztestenable", RS_ZEnable, 0, 0, 0},
    // Bool setters store 1 or 0.
    {"gpu_set_zwriteenable", "gpu_get_zwriteenable", RS_ZWriteEnable, 7, 1, 1},
    {"gpu_set_zwriteenable", "gpu_get_zwriteenable", RS_ZWriteEnable, 0, 0, 0},
    {"gpu_set_alphatestenable", "gpu_get_alphatestenable", RS_AlphaTestEnable, 5, 1, 1},
    {"gpu_set_alphatestenable", "gpu_get_alphatestenable", RS_AlphaTestEnable, 0, 0, 0},
    // Unsigned getters answer the stored bits as an unsigned number.
    {"gpu_set_zfunc", "gpu_get_zfunc", RS_ZFunc, 6, 6, 6},
    {"gpu_set_cullmode", "gpu_get_cullmode", RS_CullMode, 3, 3, 3},
    {"gpu_set_cullmode", "gpu_get_cullmode", RS_CullMode, -1, -1, 4294967295.0},
    {"gpu_set_alphatestref", "gpu_get_alphatestref", RS_AlphaRef, 128, 128, 128},
    {"gpu_set_alphatestfunc", "gpu_get_alphatestfunc", RS_AlphaFunc, 4, 4, 4},
};

TEST_F(GPUStateBuiltins, RenderSettersStoreAndGettersAnswerInTheirEncodings)
{
    for (const SRenderPair& p : kRenderPairs)
    {
        SCOPED_TRACE(std::string(p.setter) + " " + std::to_string(p.given));
        // 99 is not the stored value of any row, so a setter that wrote nothing, or wrote to
        // another state, fails the check even where 0 is expected.
        GR_D3D_SetRenderState(p.state, 99);
        EXPECT_EQ(Call(p.setter, {p.given}), -1);
        EXPECT_EQ(GR_D3D_GetRenderState(p.state), p.stored);
        EXPECT_EQ(Call(p.getter), p.answered);
    }
    // Nothing clears the capture inside the loop, so this one check covers every call of every
    // row.
    EXPECT_EQ(m_errors.Text(), "");
}

TEST_F(GPUStateBuiltins, AWrongCountIsReportedAndChangesNothing)
{
    for (const SRenderPair& p : kRenderPairs)
    {
        SCOPED_TRACE(p.setter);
        // The marker has to survive both bad calls below, one with too few arguments and one with
        // too many.
        GR_D3D_SetRenderState(p.state, 99);
        m_errors.Clear();
        EXPECT_EQ(Call(p.setter), -1);
        EXPECT_EQ(Call(p.setter, {1, 1}), -1);
        EXPECT_EQ(GR_D3D_GetRenderState(p.state), 99);
        // Only the name and the dash are matched, so the rest of a setter's message is free to
        // differ between setters.
        EXPECT_TRUE(m_errors.Contains(std::string(p.setter) + "() - ")) << m_errors.Text();
        EXPECT_FALSE(m_errors.Contains("FATAL")) << "the game goes on: " << m_errors.Text();
        m_errors.Clear();
        // The state still holds 99 here, which a working getter would answer as 99 or, for a bool,
        // as 1. An answer of 0 therefore shows that the getter stopped at the count check.
        EXPECT_EQ(Call(p.getter, {1}), 0) << "the getter's preset";
        EXPECT_TRUE(m_errors.Contains(std::string(p.getter) + "() - shouldn't take any arguments")) << m_errors.Text();
        EXPECT_FALSE(m_errors.Contains("FATAL")) << "the game goes on: " << m_errors.Text();
    }
    struct
    {
        const char* name;
        int argc;
        // What the result must hold after the refusal. It is 0 for the getters of a single state
        // and -1 for the setters and for the getters that combine several states.
        double preset;
        // Written out in full instead of being built from the name, because the two can differ:
        // gpu_get_colourwriteenable reports itself as gpu_get_colorwriteenable_r().
        const char* message;
    } others[] = {
        {"gpu_get_blendmode", 1, -1, "gpu_get_blendmode() - shouldn't take any arguments"},
        {"gpu_get_blendmode_src", 1, 0, "gpu_get_blendmode_src() - shouldn't take any arguments"},
        {"gpu_get_blendmode_dest", 1, 0, "gpu_get_blendmode_dest() - shouldn't take any arguments"},
        {"gpu_get_blendmode_srcalpha", 1, 0, "gpu_get_blendmode_srcalpha() - shouldn't take any arguments"},
        {"gpu_get_blendmode_destalpha", 1, 0, "gpu_get_blendmode_destalpha() - shouldn't take any arguments"},
        {"gpu_get_blendmode_ext", 1, -1, "gpu_get_blendmode_ext() - shouldn't take any arguments"},
        {"gpu_get_blendmode_ext_sepalpha", 1, -1, "gpu_get_blendmode_ext_sepalpha() - shouldn't take any arguments"},
        {"gpu_get_colourwriteenable", 1, 0, "gpu_get_colorwriteenable_r() - shouldn't take any arguments"},
        {"gpu_set_blendmode", 2, -1, "gpu_set_blendmode() - should be passed a single parameter"},
        {"gpu_set_blendmode_ext", 3, -1, "gpu_set_blendmode_ext() - should be passed two parameters"},
        {"gpu_set_blendmode_ext_sepalpha", 3, -1,
         "gpu_set_blendmode_ext_sepalpha() - should be passed four parameters"},
        {"gpu_set_colourwriteenable", 3, -1, "gpu_set_colourwriteenable() - should be passed four parameters"},
        {"gpu_set_state", 2, -1, "gpu_set_state() - wrong number of arguments - should take ds_map"},
    };
    for (const auto& o : others)
    {
        m_errors.Clear();
        // The checks at the end of the loop expect the reset values, 5 for the source blend and 15
        // for the write mask, so each row has to start from them.
        GR_D3D_InitStates();
        // Room for four arguments; the largest count in the table is 3.
        RValue args[4] = {};
        for (int i = 0; i < o.argc; ++i)
        {
            args[i].kind = KIND_REAL;
            args[i].val = 1;
        }
        // -999 is no row's preset, so a built-in that returned without writing its result is
        // caught.
        RValue result = MakeReal(-999);
        ASSERT_TRUE(Test_InvokeBuiltin(o.name, result, args, o.argc)) << o.name;
        EXPECT_EQ(result.Kind(), KIND_REAL) << o.name;
        EXPECT_EQ(result.val, o.preset) << o.name;
        RValue_Release(&result);
        EXPECT_TRUE(m_errors.Contains(o.message)) << o.name << ": " << m_errors.Text();
        EXPECT_FALSE(m_errors.Contains("FATAL")) << o.name << ": the game goes on";
        EXPECT_EQ(GR_D3D_GetRenderState(RS_SrcBlend), 5) << o.name << " changed the blend state";
        EXPECT_EQ(GR_D3D_GetRenderState(RS_ColourWriteEnable), 15) << o.name << " changed the write mask";
    }
}

// The blend-mode getters each answer their own state.
TEST_F(GPUStateBuiltins, BlendStateGettersAndTheNamedModes)
{
    // Four different factors, so a getter that read a neighbouring state would answer a wrong
    // number.
    EXPECT_EQ(Call("gpu_set_blendmode_ext_sepalpha", {2, 3, 4, 9}), -1);
    EXPECT_EQ(Call("gpu_get_blendmode_src"), 2);
    EXPECT_EQ(Call("gpu_get_blendmode_dest"), 3);
    EXPECT_EQ(Call("gpu_get_blendmode_srcalpha"), 4);
    EXPECT_EQ(Call("gpu_get_blendmode_destalpha"), 9);
    EXPECT_EQ(Call("gpu_get_blendmode"), -1) << "separate alpha factors name no mode";

    // Each named mode sets both pairs and separate alpha off, and reads back as itself.
    const struct
    {
        // 9 is not a named mode. It gets the same factors as mode 0, 5 and 6, and so cannot be
        // told from it afterwards.
        double mode;
        int32_t src, dest;
    } modes[] = {{0, 5, 6}, {1, 5, 2}, {2, 5, 4}, {3, 1, 4}, {9, 5, 6}};
    for (const auto& m : modes)
    {
        // Switched on first, so the 0 expected below has to come from the setter and not from the
        // previous round.
        GR_D3D_SetRenderState(RS_SeparateAlphaBlend, 1);
        EXPECT_EQ(Call("gpu_set_blendmode", {m.mode}), -1);
        EXPECT_EQ(GR_D3D_GetRenderState(RS_SrcBlend), m.src) << m.mode;
        EXPECT_EQ(GR_D3D_GetRenderState(RS_DestBlend), m.dest) << m.mode;
        EXPECT_EQ(GR_D3D_GetRenderState(RS_SrcBlendAlpha), m.src) << m.mode;
        EXPECT_EQ(GR_D3D_GetRenderState(RS_DestBlendAlpha), m.dest) << m.mode;
        EXPECT_EQ(GR_D3D_GetRenderState(RS_SeparateAlphaBlend), 0) << m.mode;
        // The mode is worked out from the factors and not remembered: 5 and 2 read back as 1,
        // while the 5 and 6 left by mode 9 read back as 0.
        EXPECT_EQ(Call("gpu_get_blendmode"), m.mode == 9 ? 0 : m.mode);
    }
    // A pair that names no mode answers the preset.
    Call("gpu_set_blendmode_ext", {2, 2});
    // 2 and 2 match no row of the table above, although separate alpha is off, so here the pair
    // itself is what fails to name a mode.
    EXPECT_EQ(Call("gpu_get_blendmode"), -1);
    EXPECT_EQ(GR_D3D_GetRenderState(RS_SeparateAlphaBlend), 0);
}

// A sampler setter on every stage, or on one stage with its _ext form; the getter of stage 0 or of the given stage.
struct SSamplerPair
{
    const char* setter;
    const char* getter;
    // A list, because one setter may drive two states: the filter setters write both magnification
    // and minification, the repeat setters both axes.
    std::vector<int> states;
    double given;
    int32_t stored;
    double answered;
};

TEST_F(GPUStateBuiltins, SamplerSettersReachEveryStageOrTheirOwn)
{
    // The repeat rows are stored inverted: repeat 1 puts 0 into both address states, and the
    // getter turns it back into 1. The mip bias and the two mip limits are stored as float bits;
    // -0.25, 1.5 and 6.5 are exact in binary, so the answers can be compared without a tolerance.
    const SSamplerPair pairs[] = {
        {"gpu_set_texfilter", "gpu_get_texfilter", {SS_MagFilter, SS_MinFilter}, 1, 1, 1},
        {"gpu_set_tex_filter", "gpu_get_tex_filter", {SS_MagFilter, SS_MinFilter}, 0, 0, 0},
        {"gpu_set_texrepeat", "gpu_get_texrepeat", {SS_AddressU, SS_AddressV}, 1, 0, 1},
        {"gpu_set_tex_repeat", "gpu_get_tex_repeat", {SS_AddressU, SS_AddressV}, 0, 1, 0},
        {"gpu_set_tex_mip_filter", "gpu_get_tex_mip_filter", {SS_MipFilter}, 2, 2, 2},
        {"gpu_set_tex_mip_bias", "gpu_get_tex_mip_bias", {SS_MipBias}, -0.25, FloatBits(-0.25f), -0.25},
        {"gpu_set_tex_min_mip", "gpu_get_tex_min_mip", {SS_MinMip}, 1.5, FloatBits(1.5f), 1.5},
        {"gpu_set_tex_max_mip", "gpu_get_tex_max_mip", {SS_MaxMip}, 6.5, FloatBits(6.5f), 6.5},
        {"gpu_set_tex_max_aniso", "gpu_get_tex_max_aniso", {SS_MaxAniso}, 12, 12, 12},
        {"gpu_set_tex_mip_enable", "gpu_get_tex_mip_enable", {SS_MipEnable}, 1, 1, 1},
    };
    for (const SSamplerPair& p : pairs)
    {
        SCOPED_TRACE(p.setter);
        GR_D3D_InitStates();
        m_errors.Clear();
        EXPECT_EQ(Call(p.setter, {p.given}), -1);
        for (int stage = 0; stage < GPU_SAMPLER_STAGE_COUNT; ++stage)
            for (int state : p.states)
                EXPECT_EQ(GR_D3D_GetSamplerState(stage, state), p.stored) << stage << " " << state;
        EXPECT_EQ(Call(p.getter), p.answered);
        EXPECT_EQ(m_errors.Text(), "");

        // The _ext forms: one stage, the others as they were; a stage outside 0..7 is ignored silently.
        GR_D3D_InitStates();
        const std::string setterExt = std::string(p.setter) + "_ext", getterExt = std::string(p.getter) + "_ext";
        // Stage 8 lies just past the last one, so this answer is the getter's own fallback. It is
        // taken from the call because it need not be the same for every getter, and it is compared
        // again below.
        const double preset = Call(getterExt.c_str(), {8});
        // Stage 2 is never written by an _ext call here, so its reset value must still be there
        // afterwards.
        const double before = Call(getterExt.c_str(), {2});
        // One valid stage, then the nearest invalid stage on either side. All three calls must
        // answer -1, so the return value does not tell whether anything was stored.
        EXPECT_EQ(Call(setterExt.c_str(), {5, p.given}), -1);
        EXPECT_EQ(Call(setterExt.c_str(), {8, p.given}), -1);
        EXPECT_EQ(Call(setterExt.c_str(), {-1, p.given}), -1);
        for (int state : p.states)
        {
            EXPECT_EQ(GR_D3D_GetSamplerState(5, state), p.stored) << state;
            // Stage 4 is next to the one written. Comparing it with stage 0 avoids spelling out
            // the reset value of every state.
            EXPECT_EQ(GR_D3D_GetSamplerState(4, state), GR_D3D_GetSamplerState(0, state)) << state;
        }
        EXPECT_EQ(Call(getterExt.c_str(), {5}), p.answered);
        EXPECT_EQ(Call(getterExt.c_str(), {2}), before);
        EXPECT_EQ(Call(getterExt.c_str(), {8}), preset) << "outside 0..7 the getter answers its preset";
        EXPECT_EQ(m_errors.Text(), "");

        // Counts: the plain setter takes one argument, the _ext forms two; getters none or the stage.
        GR_D3D_InitStates();
        // One argument too many for the plain form, then one too few for the _ext form, which gets
        // a stage but no value.
        EXPECT_EQ(Call(p.setter, {p.given, p.given}), -1);
        EXPECT_EQ(Call(setterExt.c_str(), {5}), -1);
        // After the reset all that matters is that stages 5 and 6 still agree; a bad call that had
        // written to stage 5 alone would part them.
        for (int state : p.states)
            EXPECT_EQ(GR_D3D_GetSamplerState(5, state), GR_D3D_GetSamplerState(6, state)) << state;
        EXPECT_NE(m_errors.Text(), "");
        m_errors.Clear();
        // The plain getter must fall back to the same number the _ext form gave for stage 8.
        EXPECT_EQ(Call(p.getter, {1}), preset);
        EXPECT_NE(m_errors.Text(), "");
        m_errors.Clear();
        EXPECT_EQ(Call(getterExt.c_str()), preset);
        EXPECT_NE(m_errors.Text(), "");
    }
}

TEST_F(GPUStateBuiltins, PushAndPopKeepTheWholeState)
{
    // One render state and one sampler state of a single stage stand for the whole block; a push
    // that saved only one of the two kinds would fail below.
    Call("gpu_set_cullmode", {2});
    Call("gpu_set_tex_max_aniso_ext", {3, 9});
    Call("gpu_push_state");
    Call("gpu_set_cullmode", {1});
    Call("gpu_set_tex_max_aniso_ext", {3, 2});
    // Shows that the change after the push took effect, without which the pop would have nothing
    // to undo.
    EXPECT_EQ(Call("gpu_get_cullmode"), 1);
    Call("gpu_pop_state");
    EXPECT_EQ(Call("gpu_get_cullmode"), 2);
    EXPECT_EQ(Call("gpu_get_tex_max_aniso_ext", {3}), 9);
}

// The state map: every render key and every sampler key of every stage answers its own state, floats as floats.
TEST_F(GPUStateBuiltins, TheStateMapNamesEveryState)
{
    const struct
    {
        const char* key;
        int state;
        bool isFloat;
    } renderKeys[] = {
        {"ztestenable", RS_ZEnable, false},
        {"zwriteenable", RS_ZWriteEnable, false},
        {"alphatestenable", RS_AlphaTestEnable, false},
        {"srcblend", RS_SrcBlend, false},
        {"destblend", RS_DestBlend, false},
        {"cullmode", RS_CullMode, false},
        {"zfunc", RS_ZFunc, false},
        {"alphatestref", RS_AlphaRef, false},
        {"alphatestfunc", RS_AlphaFunc, false},
        {"blendenable", RS_AlphaBlendEnable, false},
        {"fogenable", RS_FogEnable, false},
        {"fogcolor", RS_FogColour, false},
        {"fogstart", RS_FogStart, true},
        {"fogend", RS_FogEnd, true},
        {"colorwriteenable", RS_ColourWriteEnable, false},
        {"sepalphaenable", RS_SeparateAlphaBlend, false},
        {"srcblendalpha", RS_SrcBlendAlpha, false},
        {"destblendalpha", RS_DestBlendAlpha, false},
    };
    const struct
    {
        // The map key is this text with the stage number appended, so "addressu" on stage 3 is
        // looked up as "addressu3". The spelling is part of what is tested, including "mipmip" for
        // SS_MinMip.
        const char* key;
        int state;
        bool isFloat;
    } samplerKeys[] = {
        {"magfilter", SS_MagFilter, false}, {"minfilter", SS_MinFilter, false}, {"mipfilter", SS_MipFilter, false},
        {"addressu", SS_AddressU, false},   {"addressv", SS_AddressV, false},   {"mipmip", SS_MinMip, true},
        {"maxmip", SS_MaxMip, true},        {"mipbias", SS_MipBias, true},      {"maxaniso", SS_MaxAniso, false},
        {"mipenable", SS_MipEnable, false},
    };
    // A distinct value for every state: 100 + the state for integers, that plus a half for floats.
    for (const auto& k : renderKeys)
        GR_D3D_SetRenderState(k.state, k.isFloat ? FloatBits(100.5f + k.state) : 100 + k.state);
    // The step of 10 keeps one state apart across stages: state s is 200 + s on stage 0 and 210 +
    // s on stage 1, so an entry taken from the wrong stage shows.
    for (int stage = 0; stage < GPU_SAMPLER_STAGE_COUNT; ++stage)
        for (const auto& k : samplerKeys)
            GR_D3D_SetSamplerState(stage, k.state,
                                   k.isFloat ? FloatBits(200.5f + 10 * stage + k.state) : 200 + 10 * stage + k.state);
    const int map = static_cast<int>(Call("gpu_get_state"));
    ASSERT_TRUE(DS_MapExists(map));
    // 18 render keys and 10 sampler keys per stage, which makes 98 for stages 0 to 7. An extra or
    // missing entry fails here even if every listed key is right.
    EXPECT_EQ(DS_MapSize(map), 18 + 10 * GPU_SAMPLER_STAGE_COUNT);
    for (const auto& k : renderKeys)
    {
        const RValue* v = DS_MapFind(map, k.key);
        ASSERT_NE(v, nullptr) << k.key;
        // A float state must appear in the map as its number, such as 100.5 plus the state. Its
        // raw bits read as an integer would be a huge value and fail.
        EXPECT_EQ(v->val, k.isFloat ? 100.5 + k.state : 100 + k.state) << k.key;
    }
    for (int stage = 0; stage < GPU_SAMPLER_STAGE_COUNT; ++stage)
        for (const auto& k : samplerKeys)
        {
            const std::string key = k.key + std::to_string(stage);
            const RValue* v = DS_MapFind(map, key.c_str());
            ASSERT_NE(v, nullptr) << key;
            EXPECT_EQ(v->val, k.isFloat ? 200.5 + 10 * stage + k.state : 200 + 10 * stage + k.state) << key;
        }

    // Set back from the map after a reset: every state comes back, floats through their bits.
    GR_D3D_InitStates();
    EXPECT_EQ(Call("gpu_set_state", {double(map)}), -1);
    // The comparison is on the raw block, so a float written back as a plain integer, without its
    // bits, would be caught.
    for (const auto& k : renderKeys)
        EXPECT_EQ(GR_D3D_GetRenderState(k.state), k.isFloat ? FloatBits(100.5f + k.state) : 100 + k.state) << k.key;
    for (int stage = 0; stage < GPU_SAMPLER_STAGE_COUNT; ++stage)
        for (const auto& k : samplerKeys)
            EXPECT_EQ(GR_D3D_GetSamplerState(stage, k.state),
                      k.isFloat ? FloatBits(200.5f + 10 * stage + k.state) : 200 + 10 * stage + k.state)
                << k.key << stage;
    // The map made by gpu_get_state stays alive until it is destroyed here, which must wait until
    // gpu_set_state has read it.
    DS_MapDestroy(map);
    EXPECT_EQ(BitsFloat(GR_D3D_GetRenderState(RS_FogEnd)), 100.5f + static_cast<int>(RS_FogEnd));
    EXPECT_EQ(m_errors.Text(), "");
}
} // namespace
