// The GPU-state built-ins of new-format data: setters and getters of the state block, the array forms, the state as
// a ds_map of 98 keys and back; the alpha-blend switch of old-format data.
#include "GraphicsBuiltins.h"

#include "Graphics/DrawFixture.h"

#include "Files/Function/Function_GPU.h"
#include "Files/Support/Support_DS.h"

namespace
{
// Fixture that makes sure the three groups of built-ins are registered before a test calls them by
// name. Tests change the shared GPU state freely, because TearDown puts it back to its defaults.
class GPUBuiltins : public DrawGL
{
protected:
    void SetUp() override
    {
        DrawGL::SetUp();
        int id = -1;
        // One name stands for its whole group: a group is registered only when its sample name
        // isn't found, so a later test doesn't register it twice. The id itself isn't used.
        if (!Builtin_FindByName("gpu_get_state", &id)) GPU_RegisterNewFormatBuiltins();
        if (!Builtin_FindByName("draw_enable_alphablend", &id)) GPU_RegisterOldFormatBuiltins();
        if (!Builtin_FindByName("draw_flush", &id)) GPU_RegisterCommonBuiltins();
    }
    void TearDown() override
    {
        // Reset before the base class tears down, so that fog, write mask or sampler settings left
        // by one test don't reach the next.
        GR_D3D_InitStates();
        DrawGL::TearDown();
    }
};

// Builds a script array from plain numbers, for the built-ins that accept one array in place of
// separate arguments.
RValue ArrayArg(std::initializer_list<double> values)
{
    RValue v;
    v.kind = KIND_UNDEFINED;
    std::vector<double> cells(values);
    RValue_MakeRealArray(v, static_cast<int>(cells.size()), cells.data());
    return v;
}

std::vector<double> CallArray(const char* name)
{
    CCallResult r;
    CallGraphics(r, name, {});
    return r.Reals();
}
} // namespace

TEST_F(GPUBuiltins, BlendModesFogAndWriteMask)
{
    ErrorCapture errors;
    // 7 ends up as mode 0: the factors become 5 and 6, and the getter reports 0 rather than the
    // number passed in.
    EXPECT_EQ(CallReal("gpu_set_blendmode", {7}), -1);
    EXPECT_EQ(GR_D3D_GetRenderState(RS_SrcBlend), 5);
    EXPECT_EQ(GR_D3D_GetRenderState(RS_DestBlend), 6);
    EXPECT_EQ(CallReal("gpu_get_blendmode"), 0);
    CallReal("gpu_set_blendmode", {3});
    EXPECT_EQ(CallReal("gpu_get_blendmode"), 3);

    CallReal("gpu_set_blendmode_ext_sepalpha", {5, 6, 2, 2});
    // Factors set directly have no mode number to report, so the getter answers -1 even though the
    // colour pair 5, 6 is the one mode 0 uses.
    EXPECT_EQ(CallReal("gpu_get_blendmode"), -1);
    EXPECT_EQ(CallArray("gpu_get_blendmode_ext"), (std::vector<double>{5, 6}));
    EXPECT_EQ(CallArray("gpu_get_blendmode_ext_sepalpha"), (std::vector<double>{5, 6, 2, 2}));
    EXPECT_EQ(GR_D3D_GetRenderState(RS_SeparateAlphaBlend), 1);
    CCallResult r;
    CallGraphics(r, "gpu_set_blendmode_ext", {ArrayArg({2, 1, 9})}); // at least two: the first two are used
    // The two-factor form writes the same pair for colour and alpha, replacing the separate 2, 2
    // set above.
    EXPECT_EQ(CallArray("gpu_get_blendmode_ext_sepalpha"), (std::vector<double>{2, 1, 2, 1}));
    CallGraphics(r, "gpu_set_blendmode_ext", {ArrayArg({2})});
    EXPECT_TRUE(errors.Contains("gpu_set_blendmode_ext() - invalid array (must be 2 values)"));

    CallReal("gpu_set_fog", {1, 255, 0, 100});
    // The colour comes back with its top byte full: 0xFF000000 + 255 = 4278190335.
    EXPECT_EQ(CallArray("gpu_get_fog"), (std::vector<double>{1, 4278190335.0, 0, 100}));
    CallReal("gpu_set_fog", {0, 65280, 5, 6}); // off: colour, start and end stay
    EXPECT_EQ(CallArray("gpu_get_fog"), (std::vector<double>{0, 4278190335.0, 0, 100}));
    CallReal("gpu_set_fog", {1, 2});
    EXPECT_TRUE(
        errors.Contains("gpu_set_fog() - wrong number of parameters (parameters are (enable, color, start, end))"));

    CallReal("gpu_set_colourwriteenable", {1, 0, 1, 0});
    // Each channel flag is one bit, the first argument lowest: 1, 0, 1, 0 gives 1 + 4 = 5, and 0,
    // 1, 0, 1 below gives 2 + 8 = 10.
    EXPECT_EQ(GR_D3D_GetRenderState(RS_ColourWriteEnable), 5);
    EXPECT_EQ(CallArray("gpu_get_colorwriteenable"), (std::vector<double>{1, 0, 1, 0}));
    CallGraphics(r, "gpu_set_colorwriteenable", {ArrayArg({0, 1, 0, 1})});
    EXPECT_EQ(GR_D3D_GetRenderState(RS_ColourWriteEnable), 10);
    CallReal("gpu_set_colourwriteenable", {1, 1, 1, 1});

    CallReal("gpu_set_zfunc", {3, 4});
    EXPECT_TRUE(errors.Contains("gpu_set_zfunc() - should be passed a single parameter"));
    EXPECT_EQ(CallReal("gpu_get_zfunc"), 4);
    CallReal("gpu_set_blendenable", {1, 1});
    EXPECT_TRUE(
        errors.Contains("gpu_set_blendenable() - wrong number of parameters (takes a single true\false parameter)"));
    CallReal("gpu_get_zfunc", {1});
    EXPECT_TRUE(errors.Contains("gpu_get_zfunc() - shouldn't take any arguments"));
}

TEST_F(GPUBuiltins, SamplerStagesAndAnisotropyLimits)
{
    CallReal("gpu_set_tex_max_aniso", {4});
    // The form without a stage reaches the other stages too, so stage 7 reads the new value.
    EXPECT_EQ(CallReal("gpu_get_tex_max_aniso_ext", {7}), 4);
    // 0 and 17 are both refused, and the 4 set before stays in force.
    for (double bad : {0.0, 17.0})
    {
        CallReal("gpu_set_tex_max_aniso", {bad});
        EXPECT_EQ(CallReal("gpu_get_tex_max_aniso"), 4) << bad;
    }
    CallReal("gpu_set_tex_max_aniso_ext", {9, 8}); // stage 9: silently nothing
    CallReal("gpu_set_tex_max_aniso_ext", {2, 8});
    EXPECT_EQ(CallReal("gpu_get_tex_max_aniso_ext", {2}), 8);
    EXPECT_EQ(CallReal("gpu_get_tex_max_aniso_ext", {3}), 4);
    EXPECT_EQ(CallReal("gpu_get_tex_max_aniso_ext", {8}), -1); // outside 0..7: the preset

    CallReal("gpu_set_tex_repeat", {1});
    EXPECT_EQ(CallReal("gpu_get_texrepeat"), 1);
    CallReal("gpu_set_texrepeat_ext", {5, 0});
    EXPECT_EQ(CallReal("gpu_get_tex_repeat_ext", {5}), 0);
    // Repeat is held as an address mode with different numbering: repeat 0 on stage 5 reads back
    // as address mode 1.
    EXPECT_EQ(GR_D3D_GetSamplerState(5, SS_AddressV), 1);
    CallReal("gpu_set_tex_filter", {1});
    EXPECT_EQ(CallReal("gpu_get_texfilter_ext", {6}), 1);
    CallReal("gpu_set_tex_mip_bias", {0.5});
    EXPECT_EQ(CallReal("gpu_get_tex_mip_bias_ext", {1}), 0.5);
}

TEST_F(GPUBuiltins, StateMapHas98KeysAndRestoresEveryState)
{
    ErrorCapture errors;
    CallReal("gpu_set_tex_max_aniso_ext", {3, 5});
    CallReal("gpu_set_fog", {1, 255, 2, 50});
    const int map = static_cast<int>(CallReal("gpu_get_state"));
    ASSERT_TRUE(DS_MapExists(map));
    EXPECT_EQ(DS_MapSize(map), 98);
    ASSERT_NE(DS_MapFind(map, "mipenable7"), nullptr);
    ASSERT_NE(DS_MapFind(map, "fogend"), nullptr);
    EXPECT_EQ(DS_MapFind(map, "fogend")->val, 50);
    EXPECT_EQ(DS_MapFind(map, "maxaniso3")->val, 5);

    // Back to defaults first, so the values checked below can only have come from the map.
    GR_D3D_InitStates();
    EXPECT_EQ(CallReal("gpu_set_state", {double(map)}), -1);
    EXPECT_EQ(GR_D3D_GetSamplerState(3, SS_MaxAniso), 5);
    EXPECT_EQ(CallArray("gpu_get_fog"), (std::vector<double>{1, 4278190335.0, 2, 50}));
    // Applying a map doesn't use it up; the test still has to destroy it.
    DS_MapDestroy(map);

    // Keys by name: a stage number picks the stage, none means stage 0, a render key with digits names nothing.
    const int keys = DS_MapCreate();
    DS_MapAdd(keys, "maxaniso3", MakeReal(2));
    DS_MapAdd(keys, "addressu", MakeReal(1));
    DS_MapAdd(keys, "blendenable2", MakeReal(0));
    // States the map doesn't name keep these defaults: stage 2 still has anisotropy 16 and stage 1
    // address mode 0.
    GR_D3D_InitStates();
    CallReal("gpu_set_state", {double(keys)});
    EXPECT_EQ(GR_D3D_GetSamplerState(3, SS_MaxAniso), 2);
    EXPECT_EQ(GR_D3D_GetSamplerState(2, SS_MaxAniso), 16);
    EXPECT_EQ(GR_D3D_GetSamplerState(0, SS_AddressU), 1);
    EXPECT_EQ(GR_D3D_GetSamplerState(1, SS_AddressU), 0);
    // The map held 0 under "blendenable2", so blending still being on shows that the key was
    // ignored.
    EXPECT_EQ(GR_D3D_GetRenderState(RS_AlphaBlendEnable), 1);
    DS_MapDestroy(keys);

    // The map was just destroyed, so its old index must now be reported as invalid.
    CallReal("gpu_set_state", {double(keys)});
    EXPECT_TRUE(errors.Contains("gpu_set_state() - ds_map index is invalid"));
}

TEST_F(GPUBuiltins, OldFormatAlphaBlendSwitchAndFlushes)
{
    CallReal("draw_enable_alphablend", {0});
    EXPECT_EQ(GR_D3D_GetRenderState(RS_AlphaBlendEnable), 0);
    // A second name for the same switch: it turns back on the render state that the first name
    // turned off.
    CallReal("Tamrik_EnableAlphaBlend", {1});
    EXPECT_EQ(GR_D3D_GetRenderState(RS_AlphaBlendEnable), 1);
    EXPECT_EQ(CallReal("draw_flush"), 0);
    EXPECT_EQ(CallReal("draw_texture_flush"), 0);
}
