/*
 * Lets scripts read and change the render states and the texture sampler states of the graphics
 * layer, one by one or all together. Most setters check the argument count, convert the value and
 * write it through GR_D3D_SetRenderState or GR_D3D_SetSamplerState; the matching getters read it
 * back and undo the conversion. States are stored as 32-bit integers, so float values travel as
 * their bit patterns. Two key tables drive the copy of the whole state into a ds_map and back.
 * Three registration functions publish the tables of built-ins at the end.
 */
#include "Files/Function/Function_GPU.h"

#include "Files/Base/StringValue.h"
#include "Files/Base/ValueArray.h"
#include "Files/Code/ArgReaders.h"
#include "Files/Code/Builtins.h"
#include "Files/Code/ErrorReport.h"
#include "Files/Function/Function_Graphics.h"
#include "Files/Graphics/GPUState.h"
#include "Files/Graphics/TextureTable.h"
#include "Files/Graphics_API/CommonOpenGL/VertexBatch.h"
#include "Files/Support/Support_DS.h"
#include "Files/Support/Console.h"
#include "Platform/Mutex.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
// The 18 render states of the state map, in its order; fogstart and fogend hold floats.
struct SStateKey
{
    // The map key. For a sampler state it is only the front part, which the stage number follows.
    const char* key;
    int state;
    // Tells the map code to convert between a number and its float bit pattern instead of treating
    // the value as an integer.
    bool isFloat;
};
// Used in both directions, by F_GpuGetState and ApplyStateEntry, so an entry added here is saved
// and restored without further code.
const SStateKey kRenderKeys[] = {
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
// The 10 sampler states of every stage, in the map's order.
const SStateKey kSamplerKeys[] = {
    {"magfilter", SS_MagFilter, false}, {"minfilter", SS_MinFilter, false}, {"mipfilter", SS_MipFilter, false},
    {"addressu", SS_AddressU, false},   {"addressv", SS_AddressV, false},   {"mipmip", SS_MinMip, true},
    {"maxmip", SS_MaxMip, true},        {"mipbias", SS_MipBias, true},      {"maxaniso", SS_MaxAniso, false},
    {"mipenable", SS_MipEnable, false},
};

// Guards stage numbers that come from scripts; the loops over all stages do not need it.
bool ValidStage(int stage)
{
    return stage >= 0 && stage < GPU_SAMPLER_STAGE_COUNT;
}
// Widens through uint32_t so that values with the top bit set stay positive: the stored colour
// 0xFF0000FF reads as 4278190335, not as a negative number.
double Unsigned(int32_t value)
{
    return static_cast<uint32_t>(value);
}
// Gives one sampler state the same value on all stages; this is what the setters without a stage
// argument use.
void SetSamplerAll(int state, int32_t value)
{
    for (int stage = 0; stage < GPU_SAMPLER_STAGE_COUNT; ++stage)
        GR_D3D_SetSamplerState(stage, state, value);
}

// Setters: the result is preset to -1; a wrong count is reported and changes nothing.
bool SetterCount(RValue& result, int argc, int want, const char* message)
{
    // No setter that comes through here changes the result afterwards, so a script sees -1 after a
    // successful call too.
    Graphics_SetReal(result, -1);
    if (argc == want) return true;
    Error_ReportWithContext(message, false);
    return false;
}

// The state is a template argument, so each setter below is one instance plus its message. The
// integer is stored unchanged, even where the state is a switch.
template <int State> void SetRenderInt(RValue& result, int argc, RValue* args, const char* message)
{
    if (SetterCount(result, argc, 1, message)) GR_D3D_SetRenderState(State, TKGI32(args, 0));
}
// Stores exactly 1 or 0, whatever number the script passed as true.
template <int State> void SetRenderBool(RValue& result, int argc, RValue* args, const char* message)
{
    if (SetterCount(result, argc, 1, message)) GR_D3D_SetRenderState(State, TKGB(args, 0) ? 1 : 0);
}

// Goes through the integer form, so a value such as 5 is stored as 5; gpu_get_blendenable still
// reports it as 1.
TK_BUILTIN(F_GpuSetBlendEnable)
{
    SetRenderInt<RS_AlphaBlendEnable>(
        result, argc, args, "gpu_set_blendenable() - wrong number of parameters (takes a single true\false parameter)");
}
TK_BUILTIN(F_GpuSetZTestEnable)
{
    SetRenderInt<RS_ZEnable>(
        result, argc, args, "gpu_set_ztestenable() - wrong number of parameters (takes a single true\false parameter)");
}
TK_BUILTIN(F_GpuSetZFunc)
{
    SetRenderInt<RS_ZFunc>(result, argc, args, "gpu_set_zfunc() - should be passed a single parameter");
}
// Unlike the depth test switch above, this one is reduced to 0 or 1 before it is stored.
TK_BUILTIN(F_GpuSetZWriteEnable)
{
    SetRenderBool<RS_ZWriteEnable>(
        result, argc, args,
        "gpu_set_zwriteenable() - wrong number of parameters (takes a single true\false parameter)");
}
TK_BUILTIN(F_GpuSetCullMode)
{
    SetRenderInt<RS_CullMode>(result, argc, args, "gpu_set_cullmode() - should be passed a single parameter");
}
TK_BUILTIN(F_GpuSetAlphaTestEnable)
{
    SetRenderBool<RS_AlphaTestEnable>(
        result, argc, args,
        "gpu_set_alphatestenable() - wrong number of parameters (takes a single true\false parameter)");
}
// The reference value is passed on as given, with no range check here.
TK_BUILTIN(F_GpuSetAlphaTestRef)
{
    SetRenderInt<RS_AlphaRef>(result, argc, args, "gpu_set_alphatestref() - should be passed a single parameter");
}
TK_BUILTIN(F_GpuSetAlphaTestFunc)
{
    SetRenderInt<RS_AlphaFunc>(result, argc, args, "gpu_set_alphatestfunc() - should be passed a single parameter");
}
// Turns a mode number into a pair of blend factors: mode 1 gives 5 and 2, mode 2 gives 5 and 4,
// mode 3 gives 1 and 4. Mode 0 and unknown numbers keep the starting pair 5 and 6.
// F_GpuGetBlendMode maps the same pairs back, so the two must be changed together.
TK_BUILTIN(F_GpuSetBlendMode)
{
    if (!SetterCount(result, argc, 1, "gpu_set_blendmode() - should be passed a single parameter")) return;
    int src = 5, dest = 6;
    switch (TKGI32(args, 0))
    {
        case 1:
            dest = 2;
            break;
        case 2:
            dest = 4;
            break;
        case 3:
            src = 1, dest = 4;
            break;
        default:
            break;
    }
    GR_D3D_SetRenderState(RS_SrcBlend, src);
    GR_D3D_SetRenderState(RS_DestBlend, dest);
    // The alpha factors are written too, although separate alpha is switched off below:
    // F_GpuGetBlendMode recognises a mode only when they equal the colour factors.
    GR_D3D_SetRenderState(RS_SrcBlendAlpha, src);
    GR_D3D_SetRenderState(RS_DestBlendAlpha, dest);
    GR_D3D_SetRenderState(RS_SeparateAlphaBlend, 0);
}

// The arguments of the array forms: either `count` arguments, or one array whose first row holds the elements
// (exactly count of them, or at least count when atLeast). Null after the report when neither fits.
RValue* ArrayOrArguments(int argc, RValue* args, int count, bool atLeast, const char* countMessage,
                         const char* arrayMessage)
{
    // A lone array is always taken as the array form. The pointer returned then points into the
    // array's own cells and nothing is copied, so it is good only as long as the array is left
    // unchanged.
    if (argc == 1 && args[0].Kind() == KIND_ARRAY)
    {
        const CValueArray* array = args[0].pArray;
        // A null array or one without rows counts as length 0 and ends in the array message
        // instead of a null access.
        const int length = array != nullptr && array->m_RowCount > 0 ? array->m_pRows[0].m_Length : 0;
        // With count 2 and atLeast, an array of three is accepted and its third element is
        // ignored; without atLeast it is refused.
        if (length == count || (atLeast && length > count)) return array->m_pRows[0].m_pCells;
        Error_ReportWithContext(arrayMessage, false);
        return nullptr;
    }
    if (argc == count) return args;
    Error_ReportWithContext(countMessage, false);
    return nullptr;
}

// Takes enable, colour, start and end. All four must be given even to switch fog off.
TK_BUILTIN(F_GpuSetFog)
{
    Graphics_SetReal(result, -1);
    RValue* v = ArrayOrArguments(
        argc, args, 4, false, "gpu_set_fog() - wrong number of parameters (parameters are (enable, color, start, end))",
        "gpu_set_fog() - invalid array (must be 4 values)");
    if (v == nullptr) return;
    const int32_t enable = TKGI32(v, 0);
    GR_D3D_SetRenderState(RS_FogEnable, enable);
    // Switching fog off leaves the stored colour and distances as they were.
    if (enable == 0) return;
    // The top byte is forced to 255, so a script colour of 0x0000FF is stored as 0xFF0000FF, and
    // gpu_get_fog returns it with that byte included. The unsigned casts keep the bit operation
    // clear of the sign.
    GR_D3D_SetRenderState(RS_FogColour, static_cast<int32_t>(static_cast<uint32_t>(TKGI32(v, 1)) | 0xFF000000u));
    // The render state holds an integer, so the float is stored by its bits; storing it as a
    // rounded number would be read back as a different value.
    GR_D3D_SetRenderState(RS_FogStart, GR_FloatBits(TKGF(v, 2)));
    GR_D3D_SetRenderState(RS_FogEnd, GR_FloatBits(TKGF(v, 3)));
}
// Uses the given factors for colour and alpha alike. This is the one array form here that accepts
// more elements than it needs.
TK_BUILTIN(F_GpuSetBlendModeExt)
{
    Graphics_SetReal(result, -1);
    RValue* v = ArrayOrArguments(argc, args, 2, true, "gpu_set_blendmode_ext() - should be passed two parameters",
                                 "gpu_set_blendmode_ext() - invalid array (must be 2 values)");
    if (v == nullptr) return;
    // Both values are read before any state is written.
    const int32_t src = TKGI32(v, 0), dest = TKGI32(v, 1);
    GR_D3D_SetRenderState(RS_SrcBlend, src);
    GR_D3D_SetRenderState(RS_DestBlend, dest);
    GR_D3D_SetRenderState(RS_SrcBlendAlpha, src);
    GR_D3D_SetRenderState(RS_DestBlendAlpha, dest);
    GR_D3D_SetRenderState(RS_SeparateAlphaBlend, 0);
}
// Colour and alpha get their own factors, and the last write switches the separate alpha blend on.
// The other blend mode setters switch it off again.
TK_BUILTIN(F_GpuSetBlendModeExtSepAlpha)
{
    Graphics_SetReal(result, -1);
    RValue* v =
        ArrayOrArguments(argc, args, 4, false, "gpu_set_blendmode_ext_sepalpha() - should be passed four parameters",
                         "gpu_set_blendmode_ext_sepalpha() - invalid array (must be 4 values)");
    if (v == nullptr) return;
    const int32_t src = TKGI32(v, 0), dest = TKGI32(v, 1), srcAlpha = TKGI32(v, 2), destAlpha = TKGI32(v, 3);
    GR_D3D_SetRenderState(RS_SrcBlend, src);
    GR_D3D_SetRenderState(RS_DestBlend, dest);
    GR_D3D_SetRenderState(RS_SrcBlendAlpha, srcAlpha);
    GR_D3D_SetRenderState(RS_DestBlendAlpha, destAlpha);
    GR_D3D_SetRenderState(RS_SeparateAlphaBlend, 1);
}
// Packs four on/off values into a bit mask, argument i into bit i: (1, 0, 1, 1) gives 1 + 4 + 8 =
// 13. Any nonzero value counts as on.
TK_BUILTIN(F_GpuSetColourWriteEnable)
{
    Graphics_SetReal(result, -1);
    RValue* v = ArrayOrArguments(argc, args, 4, false, "gpu_set_colourwriteenable() - should be passed four parameters",
                                 "gpu_set_colourwriteenable() - invalid array (must be 4 values)");
    if (v == nullptr) return;
    int32_t mask = 0;
    for (int i = 0; i < 4; ++i)
        if (TKGI32(v, i) != 0) mask |= 1 << i;
    GR_D3D_SetRenderState(RS_ColourWriteEnable, mask);
}

// Sampler setters on all stages or, in the _ext forms, on one stage 0..7 (others ignored silently).
enum ESamplerValue
{
    // The default case of SamplerValue: the number is stored unchanged.
    SV_Int,
    SV_Bool,
    // Stored as a float bit pattern, so its getter must use SA_Float.
    SV_Float,
};
// Converts one script argument to the 32-bit form in which the sampler state is stored.
int32_t SamplerValue(RValue* args, int index, ESamplerValue kind)
{
    switch (kind)
    {
        case SV_Bool:
            return TKGB(args, index) ? 1 : 0;
        case SV_Float:
            return GR_FloatBits(TKGF(args, index));
        default:
            return TKGI32(args, index);
    }
}
// Checks the anisotropy limit; 1 and 16 are both allowed. A refused value is logged to the console
// rather than raised as a script error, and the setter then leaves the state alone.
bool AnisoInRange(int32_t value)
{
    if (value >= 1 && value <= 16) return true;
    DebugConsole->Output("gpu_set_tex_max_aniso() - value must be between 1 and 16\n");
    return false;
}
// Shared body of the setters without a stage. One value goes to each listed state on all stages,
// which lets one script call set, for example, both texture directions. The list must not be
// empty, since its first entry is read.
void SetSampler(RValue& r, int argc, RValue* args, const char* message, ESamplerValue kind,
                std::initializer_list<int> states, bool invert = false)
{
    if (!SetterCount(r, argc, 1, message)) return;
    int32_t value = SamplerValue(args, 0, kind);
    // For states whose stored value is the opposite of the script's argument: repeat true is
    // stored as 0 and false as 1.
    if (invert) value = value ? 0 : 1;
    // Looking at the first state is enough because SS_MaxAniso is passed alone in its list.
    if (*states.begin() == SS_MaxAniso && !AnisoInRange(value)) return;
    for (int state : states)
        SetSamplerAll(state, value);
}
// The same for a single stage, with the stage as first argument and the value as second.
void SetSamplerExt(RValue& r, int argc, RValue* args, const char* message, ESamplerValue kind,
                   std::initializer_list<int> states, bool invert = false)
{
    if (!SetterCount(r, argc, 2, message)) return;
    const int stage = TKGI32(args, 0);
    int32_t value = SamplerValue(args, 1, kind);
    if (invert) value = value ? 0 : 1;
    // Runs before the stage test, so a bad anisotropy value is logged even when the stage is out
    // of range.
    if (*states.begin() == SS_MaxAniso && !AnisoInRange(value)) return;
    if (!ValidStage(stage)) return;
    for (int state : states)
        GR_D3D_SetSamplerState(stage, state, value);
}
// Sets magnification and minification together; a true value is stored as 1. The mip filter is not
// touched.
TK_BUILTIN(F_GpuSetTexFilter)
{
    SetSampler(result, argc, args, "gpu_set_texfilter() - should be passed a single parameter", SV_Bool,
               {SS_MagFilter, SS_MinFilter});
}
TK_BUILTIN(F_GpuSetTexFilterExt)
{
    SetSamplerExt(result, argc, args,
                  "gpu_set_texfilter_ext() - incorrect number of parameters, should be (stage,linear)", SV_Bool,
                  {SS_MagFilter, SS_MinFilter});
}
// Applies to both texture directions and is inverted, because a stored 0 means repeat;
// SA_AddressIsRepeat reads it back the same way.
TK_BUILTIN(F_GpuSetTexRepeat)
{
    SetSampler(result, argc, args, "gpu_set_texrepeat() - should be passed a single parameter", SV_Bool,
               {SS_AddressU, SS_AddressV}, true);
}
TK_BUILTIN(F_GpuSetTexRepeatExt)
{
    SetSamplerExt(result, argc, args,
                  "gpu_set_texrepeat_ext() - incorrect number of parameters, should be (stage,repeat)", SV_Bool,
                  {SS_AddressU, SS_AddressV}, true);
}
// The filter number is stored as given, and it is independent of gpu_set_texfilter.
TK_BUILTIN(F_GpuSetTexMipFilter)
{
    SetSampler(result, argc, args, "gpu_set_texmipfilter() - should be passed a single parameter", SV_Int,
               {SS_MipFilter});
}
TK_BUILTIN(F_GpuSetTexMipFilterExt)
{
    SetSamplerExt(result, argc, args,
                  "gpu_set_texmipfilter_ext() - incorrect number of parameters, should be (stage,filter)", SV_Int,
                  {SS_MipFilter});
}
// The bias may be fractional, so it goes through the float form.
TK_BUILTIN(F_GpuSetTexMipBias)
{
    SetSampler(result, argc, args, "gpu_set_texmipbias() - should be passed a single parameter", SV_Float,
               {SS_MipBias});
}
TK_BUILTIN(F_GpuSetTexMipBiasExt)
{
    SetSamplerExt(result, argc, args,
                  "gpu_set_texmipbias_ext() - incorrect number of parameters, should be (stage,bias)", SV_Float,
                  {SS_MipBias});
}
// A float like the bias; it is not compared with the upper mip limit here.
TK_BUILTIN(F_GpuSetTexMinMip)
{
    SetSampler(result, argc, args, "gpu_set_texminmip() - should be passed a single parameter", SV_Float, {SS_MinMip});
}
TK_BUILTIN(F_GpuSetTexMinMipExt)
{
    SetSamplerExt(result, argc, args,
                  "gpu_set_texminmip_ext() - incorrect number of parameters, should be (stage,minmip)", SV_Float,
                  {SS_MinMip});
}
TK_BUILTIN(F_GpuSetTexMaxMip)
{
    SetSampler(result, argc, args, "gpu_set_texmaxmip() - should be passed a single parameter", SV_Float, {SS_MaxMip});
}
TK_BUILTIN(F_GpuSetTexMaxMipExt)
{
    SetSamplerExt(result, argc, args,
                  "gpu_set_texmaxmip_ext() - incorrect number of parameters, should be (stage,maxmip)", SV_Float,
                  {SS_MaxMip});
}
// SS_MaxAniso as first state turns on the 1 to 16 check inside SetSampler, so 0 or 17 changes no
// stage.
TK_BUILTIN(F_GpuSetTexMaxAniso)
{
    SetSampler(result, argc, args, "gpu_set_texmaxaniso() - should be passed a single parameter", SV_Int,
               {SS_MaxAniso});
}
TK_BUILTIN(F_GpuSetTexMaxAnisoExt)
{
    SetSamplerExt(result, argc, args,
                  "gpu_set_texmaxaniso_ext() - incorrect number of parameters, should be (stage,maxaniso)", SV_Int,
                  {SS_MaxAniso});
}
// Stored as an integer without being reduced to 0 or 1, and gpu_get_tex_mip_enable returns that
// number rather than a true or false answer.
TK_BUILTIN(F_GpuSetTexMipEnable)
{
    SetSampler(result, argc, args, "gpu_set_texmipenable() - should be passed a single parameter", SV_Int,
               {SS_MipEnable});
}
TK_BUILTIN(F_GpuSetTexMipEnableExt)
{
    SetSamplerExt(result, argc, args,
                  "gpu_set_texmipenable_ext() - incorrect number of parameters, should be (stage,mipenable)", SV_Int,
                  {SS_MipEnable});
}

// Getters: the preset result, then the count check of the getter's own message.
bool GetterCount(RValue& result, int argc, int want, double preset, const char* message)
{
    // Stays as the answer when the count is wrong, so preset is what a script sees after the
    // error.
    Graphics_SetReal(result, preset);
    if (argc == want) return true;
    Error_ReportWithContext(message, false);
    return false;
}
// Any nonzero state reads as 1, including values that an integer setter stored unchanged.
template <int State> void GetRenderBool(RValue& r, int argc, const char* message)
{
    if (GetterCount(r, argc, 0, 0, message)) Graphics_SetReal(r, GR_D3D_GetRenderState(State) != 0 ? 1 : 0);
}
// For states that hold a number rather than a switch; read as unsigned, they come back as zero or
// above.
template <int State> void GetRenderUnsigned(RValue& r, int argc, const char* message)
{
    if (GetterCount(r, argc, 0, 0, message)) Graphics_SetReal(r, Unsigned(GR_D3D_GetRenderState(State)));
}
TK_BUILTIN(F_GpuGetBlendEnable)
{
    GetRenderBool<RS_AlphaBlendEnable>(result, argc, "gpu_get_blendenable() - shouldn't take any arguments");
}
TK_BUILTIN(F_GpuGetZTestEnable)
{
    GetRenderBool<RS_ZEnable>(result, argc, "gpu_get_ztestenable() - shouldn't take any arguments");
}
TK_BUILTIN(F_GpuGetZWriteEnable)
{
    GetRenderBool<RS_ZWriteEnable>(result, argc, "gpu_get_zwriteenable() - shouldn't take any arguments");
}
TK_BUILTIN(F_GpuGetAlphaTestEnable)
{
    GetRenderBool<RS_AlphaTestEnable>(result, argc, "gpu_get_alphatestenable() - shouldn't take any arguments");
}
TK_BUILTIN(F_GpuGetZFunc)
{
    GetRenderUnsigned<RS_ZFunc>(result, argc, "gpu_get_zfunc() - shouldn't take any arguments");
}
TK_BUILTIN(F_GpuGetCullMode)
{
    GetRenderUnsigned<RS_CullMode>(result, argc, "gpu_get_cullmode() - shouldn't take any arguments");
}
TK_BUILTIN(F_GpuGetBlendModeSrc)
{
    GetRenderUnsigned<RS_SrcBlend>(result, argc, "gpu_get_blendmode_src() - shouldn't take any arguments");
}
TK_BUILTIN(F_GpuGetBlendModeDest)
{
    GetRenderUnsigned<RS_DestBlend>(result, argc, "gpu_get_blendmode_dest() - shouldn't take any arguments");
}
// Returns the stored alpha factor even while separate alpha is off; the plain blend mode setters
// keep it equal to the colour factor.
TK_BUILTIN(F_GpuGetBlendModeSrcAlpha)
{
    GetRenderUnsigned<RS_SrcBlendAlpha>(result, argc, "gpu_get_blendmode_srcalpha() - shouldn't take any arguments");
}
TK_BUILTIN(F_GpuGetBlendModeDestAlpha)
{
    GetRenderUnsigned<RS_DestBlendAlpha>(result, argc, "gpu_get_blendmode_destalpha() - shouldn't take any arguments");
}
TK_BUILTIN(F_GpuGetAlphaTestRef)
{
    GetRenderUnsigned<RS_AlphaRef>(result, argc, "gpu_get_alphatestref() - shouldn't take any arguments");
}
TK_BUILTIN(F_GpuGetAlphaTestFunc)
{
    GetRenderUnsigned<RS_AlphaFunc>(result, argc, "gpu_get_alphatestfunc() - shouldn't take any arguments");
}
// Returns the values in the order gpu_set_fog takes them: enable as 0 or 1, colour, start, end.
// The two distances are turned from bits back into floats. The argument count is not checked.
TK_BUILTIN(F_GpuGetFog)
{
    const double fog[4] = {
        GR_D3D_GetRenderState(RS_FogEnable) != 0 ? 1.0 : 0.0, Unsigned(GR_D3D_GetRenderState(RS_FogColour)),
        GR_BitsFloat(GR_D3D_GetRenderState(RS_FogStart)), GR_BitsFloat(GR_D3D_GetRenderState(RS_FogEnd))};
    RValue_MakeRealArray(result, 4, fog);
}
// The reverse of gpu_set_blendmode: the factors 5 and 2 give mode 1, for instance. Factors that
// fit none of the four modes leave the preset -1.
TK_BUILTIN(F_GpuGetBlendMode)
{
    if (!GetterCount(result, argc, 0, -1, "gpu_get_blendmode() - shouldn't take any arguments")) return;
    const int32_t src = GR_D3D_GetRenderState(RS_SrcBlend), dest = GR_D3D_GetRenderState(RS_DestBlend);
    // With alpha factors of their own the blending cannot be named by a single mode, so the answer
    // stays -1.
    if (src != GR_D3D_GetRenderState(RS_SrcBlendAlpha) || dest != GR_D3D_GetRenderState(RS_DestBlendAlpha)) return;
    if (src == 1 && dest == 4) Graphics_SetReal(result, 3);
    if (src == 5 && dest == 2) Graphics_SetReal(result, 1);
    if (src == 5 && dest == 4) Graphics_SetReal(result, 2);
    if (src == 5 && dest == 6) Graphics_SetReal(result, 0);
}
// Reads the listed states into an array result in list order. The buffer holds four values, so a
// longer list would write past its end.
void RenderArray(RValue& r, std::initializer_list<int> states)
{
    double values[4];
    int n = 0;
    for (int state : states)
        values[n++] = Unsigned(GR_D3D_GetRenderState(state));
    RValue_MakeRealArray(r, n, values);
}
// The two colour factors, in the order the matching setter takes them. A wrong count returns the
// number -1 instead of an array.
TK_BUILTIN(F_GpuGetBlendModeExt)
{
    if (GetterCount(result, argc, 0, -1, "gpu_get_blendmode_ext() - shouldn't take any arguments"))
        RenderArray(result, {RS_SrcBlend, RS_DestBlend});
}
// All four factors in setter order. Whether separate alpha is switched on is not part of the
// answer.
TK_BUILTIN(F_GpuGetBlendModeExtSepAlpha)
{
    if (GetterCount(result, argc, 0, -1, "gpu_get_blendmode_ext_sepalpha() - shouldn't take any arguments"))
        RenderArray(result, {RS_SrcBlend, RS_DestBlend, RS_SrcBlendAlpha, RS_DestBlendAlpha});
}
TK_BUILTIN(F_GpuGetColourWriteEnable)
{
    if (!GetterCount(result, argc, 0, 0, "gpu_get_colorwriteenable_r() - shouldn't take any arguments")) return;
    const int32_t mask = GR_D3D_GetRenderState(RS_ColourWriteEnable);
    // Undoes the packing of the setter: a mask of 13 gives 1, 0, 1, 1.
    const double channels[4] = {double(mask & 1), double((mask >> 1) & 1), double((mask >> 2) & 1),
                                double((mask >> 3) & 1)};
    RValue_MakeRealArray(result, 4, channels);
}

// Sampler getters: stage 0, or the stage argument of the _ext forms (outside 0..7 the preset stays).
enum ESamplerAnswer
{
    // A true or false answer: 1 when the stored filter is exactly 1.
    SA_MagIsLinear,
    // A true or false answer: 1 when the stored address mode is 0, which undoes the inversion in
    // the setter.
    SA_AddressIsRepeat,
    SA_Unsigned,
    // The stored bits are a float; this goes with the states that are set through SV_Float.
    SA_Float,
};
// The counterpart of SamplerValue: turns the stored 32-bit value back into what a script expects.
double SamplerAnswer(int stage, int state, ESamplerAnswer answer)
{
    const int32_t v = GR_D3D_GetSamplerState(stage, state);
    switch (answer)
    {
        case SA_MagIsLinear:
            return v == 1 ? 1 : 0;
        case SA_AddressIsRepeat:
            return v == 0 ? 1 : 0;
        case SA_Float:
            return GR_BitsFloat(v);
        default:
            return Unsigned(v);
    }
}
// The answer when the argument count or the stage is wrong. The true or false getters use 0, which
// a script cannot tell from a real false; the numeric ones use -1.
double SamplerPreset(ESamplerAnswer answer)
{
    return answer == SA_MagIsLinear || answer == SA_AddressIsRepeat ? 0 : -1;
}
// Stage 0 stands for all stages. That holds after a setter without a stage, but an _ext setter may
// have given other stages different values.
void GetSampler(RValue& r, int argc, int state, ESamplerAnswer answer, const char* message)
{
    if (GetterCount(r, argc, 0, SamplerPreset(answer), message)) Graphics_SetReal(r, SamplerAnswer(0, state, answer));
}
void GetSamplerExt(RValue& r, int argc, RValue* args, int state, ESamplerAnswer answer, const char* message)
{
    if (!GetterCount(r, argc, 1, SamplerPreset(answer), message)) return;
    const int stage = TKGI32(args, 0);
    // For a stage out of range the preset is the answer and no error is reported.
    if (ValidStage(stage)) Graphics_SetReal(r, SamplerAnswer(stage, state, answer));
}
// Looks at the magnification filter alone, which the setter keeps equal to the minification
// filter. After gpu_set_state the two can differ.
TK_BUILTIN(F_GpuGetTexFilter)
{
    GetSampler(result, argc, SS_MagFilter, SA_MagIsLinear, "gpu_get_texfilter() - shouldn't take any arguments");
}
TK_BUILTIN(F_GpuGetTexFilterExt)
{
    GetSamplerExt(result, argc, args, SS_MagFilter, SA_MagIsLinear,
                  "gpu_get_texfilter_ext() - wrong number of arguments - should take stage index");
}
// Judged by the U direction alone; the setter writes U and V together.
TK_BUILTIN(F_GpuGetTexRepeat)
{
    GetSampler(result, argc, SS_AddressU, SA_AddressIsRepeat, "gpu_get_texrepeat() - shouldn't take any arguments");
}
TK_BUILTIN(F_GpuGetTexRepeatExt)
{
    GetSamplerExt(result, argc, args, SS_AddressU, SA_AddressIsRepeat,
                  "gpu_get_texrepeat_ext() - wrong number of arguments - should take stage index");
}
TK_BUILTIN(F_GpuGetTexMipFilter)
{
    GetSampler(result, argc, SS_MipFilter, SA_Unsigned, "gpu_get_texmipfilter() - shouldn't take any arguments");
}
TK_BUILTIN(F_GpuGetTexMipFilterExt)
{
    GetSamplerExt(result, argc, args, SS_MipFilter, SA_Unsigned,
                  "gpu_get_texmipfilter_ext() - incorrect number of parameters, should take stage index");
}
TK_BUILTIN(F_GpuGetTexMipEnable)
{
    GetSampler(result, argc, SS_MipEnable, SA_Unsigned, "gpu_get_texmipenable() - shouldn't take any parameters");
}
TK_BUILTIN(F_GpuGetTexMipEnableExt)
{
    GetSamplerExt(result, argc, args, SS_MipEnable, SA_Unsigned,
                  "gpu_get_texmipenable_ext() - should take stage index");
}
TK_BUILTIN(F_GpuGetTexMaxAniso)
{
    GetSampler(result, argc, SS_MaxAniso, SA_Unsigned, "gpu_get_texmaxaniso() - shouldn't take any parameters");
}
// Outside the valid stages the answer is -1, which the setter's range of 1 to 16 cannot produce.
TK_BUILTIN(F_GpuGetTexMaxAnisoExt)
{
    GetSamplerExt(result, argc, args, SS_MaxAniso, SA_Unsigned, "gpu_get_texmaxaniso_ext() - should take stage index");
}
// The stored bits are turned back into a float, so fractions survive the round trip.
TK_BUILTIN(F_GpuGetTexMipBias)
{
    GetSampler(result, argc, SS_MipBias, SA_Float, "gpu_get_texmipbias() - shouldn't take any parameters");
}
TK_BUILTIN(F_GpuGetTexMipBiasExt)
{
    GetSamplerExt(result, argc, args, SS_MipBias, SA_Float,
                  "gpu_get_texmipbias_ext() - incorrect number of parameters, should take stage index");
}
TK_BUILTIN(F_GpuGetTexMinMip)
{
    GetSampler(result, argc, SS_MinMip, SA_Float, "gpu_get_texminmip() - shouldn't take any parameters");
}
TK_BUILTIN(F_GpuGetTexMinMipExt)
{
    GetSamplerExt(result, argc, args, SS_MinMip, SA_Float,
                  "gpu_get_texminmip_ext() - incorrect number of parameters, should take stage index");
}
TK_BUILTIN(F_GpuGetTexMaxMip)
{
    GetSampler(result, argc, SS_MaxMip, SA_Float, "gpu_get_texmaxmip() - shouldn't take any parameters");
}
TK_BUILTIN(F_GpuGetTexMaxMipExt)
{
    GetSamplerExt(result, argc, args, SS_MaxMip, SA_Float, "gpu_get_texmaxmip_ext() - should take stage index");
}

// Neither this nor the pop below sets a result or checks its arguments; the saved states are kept
// by the graphics layer.
TK_BUILTIN(F_GpuPushState)
{
    GR_D3D_PushState();
}
TK_BUILTIN(F_GpuPopState)
{
    GR_D3D_PopState();
}

// Wraps a number as a real value for DS_MapAdd, filling in kind, flags and val explicitly.
RValue Number(double value)
{
    RValue v;
    v.kind = KIND_REAL;
    v.flags = 0;
    v.val = value;
    return v;
}
// Copies the current state into a new ds_map and returns the map's index. Each call creates
// another map, so the script has to destroy it when done. With eight sampler stages the map gets
// 18 + 10 * 8 = 98 entries.
TK_BUILTIN(F_GpuGetState)
{
    // Held until the map is filled, so that other users of the lock do not see it half built.
    CMutexHold lock(DS_GetMutex());
    const int32_t map = DS_MapCreate();
    for (const SStateKey& k : kRenderKeys)
    {
        const int32_t v = GR_D3D_GetRenderState(k.state);
        // Floats are stored in the map as ordinary numbers, not as bit patterns, so scripts can
        // read and edit them.
        DS_MapAdd(map, k.key, Number(k.isFloat ? GR_BitsFloat(v) : Unsigned(v)));
    }
    // Long enough: the longest sampler key has 9 characters, plus one stage digit and the closing
    // zero.
    char key[32];
    for (const SStateKey& k : kSamplerKeys)
        for (int stage = 0; stage < GPU_SAMPLER_STAGE_COUNT; ++stage)
        {
            // The stage number is appended directly, as in "addressu3"; ApplyStateEntry relies on
            // this form.
            std::snprintf(key, sizeof key, "%s%d", k.key, stage);
            const int32_t v = GR_D3D_GetSamplerState(stage, k.state);
            DS_MapAdd(map, key, Number(k.isFloat ? GR_BitsFloat(v) : Unsigned(v)));
        }
    Graphics_SetReal(result, map);
}

// Sets the state a map key names: a render key, else the first sampler name the key begins with followed by its
// stage number (none: stage 0). Keys that name nothing, and stages outside 0..7, are ignored.
void ApplyStateEntry(const char* key, const RValue& value, void*)
{
    if (key == nullptr) return;
    // The argument readers take a non-const array and an index, so the single value is passed as
    // an array of one and read at index 0.
    RValue* cell = const_cast<RValue*>(&value);
    for (const SStateKey& k : kRenderKeys)
        if (std::strcmp(key, k.key) == 0)
        {
            GR_D3D_SetRenderState(k.state, k.isFloat ? GR_FloatBits(TKGF(cell, 0)) : TKGI32(cell, 0));
            return;
        }
    for (const SStateKey& k : kSamplerKeys)
    {
        const size_t length = std::strlen(k.key);
        // No sampler key is the beginning of another, so the first hit is the only possible one
        // and the order of the table does not matter.
        if (std::strncmp(key, k.key, length) != 0) continue;
        const char* digits = key + length;
        // "addressu3" gives stage 3 and a bare "addressu" stage 0. Text that does not start with a
        // number also gives 0, because strtol returns 0 for it.
        const long stage = *digits != '\0' ? std::strtol(digits, nullptr, 10) : 0;
        if (stage >= 0 && stage < GPU_SAMPLER_STAGE_COUNT)
            GR_D3D_SetSamplerState(static_cast<int>(stage), k.state,
                                   k.isFloat ? GR_FloatBits(TKGF(cell, 0)) : TKGI32(cell, 0));
        // The key has been recognised, so the search ends here even when its stage was out of
        // range.
        return;
    }
}
// Applies each map entry on its own through ApplyStateEntry. States the map does not mention keep
// their values, so a script can pass a map with just a few keys. The result is -1 on success as
// well.
TK_BUILTIN(F_GpuSetState)
{
    Graphics_SetReal(result, -1);
    if (argc != 1)
    {
        Error_ReportWithContext("gpu_set_state() - wrong number of arguments - should take ds_map", false);
        return;
    }
    // Keeps the map from being changed by other users of the lock while it is being walked.
    CMutexHold lock(DS_GetMutex());
    if (!DS_MapForEach(TKGI32(args, 0), ApplyStateEntry, nullptr))
        Error_ReportWithContext("gpu_set_state() - ds_map index is invalid", false);
}

// Sends out the drawing collected in the batch so far.
TK_BUILTIN(F_DrawFlush)
{
    GR_Batch_Flush();
    Graphics_SetReal(result, 0);
}
TK_BUILTIN(F_DrawTextureFlush)
{
    // Drawing still waiting in the batch may use the textures, so it has to go out before they are
    // flushed.
    GR_Batch_Flush();
    GR_Texture_FlushAll(false);
    Graphics_AddDebugTag("Flushed all textures");
    Graphics_SetReal(result, 0);
}
// Writes the same state as gpu_set_blendenable, but without a count check and without setting a
// result.
TK_BUILTIN(F_DrawEnableAlphaBlend)
{
    GR_D3D_SetRenderState(RS_AlphaBlendEnable, TKGI32(args, 0));
}

// Several handlers appear under two spellings, such as texfilter and tex_filter or colour and
// color, and behave the same under both. The count -1 marks the four setters that take either
// separate values or one array; they sort this out in ArrayOrArguments.
const SBuiltinEntry kNewFormatRows[] = {
    {"gpu_set_blendenable", F_GpuSetBlendEnable, 1, true},
    {"gpu_set_ztestenable", F_GpuSetZTestEnable, 1, true},
    {"gpu_set_zfunc", F_GpuSetZFunc, 1, true},
    {"gpu_set_zwriteenable", F_GpuSetZWriteEnable, 1, true},
    {"gpu_set_fog", F_GpuSetFog, -1, true},
    {"gpu_set_cullmode", F_GpuSetCullMode, 1, true},
    {"gpu_set_blendmode", F_GpuSetBlendMode, 1, true},
    {"gpu_set_blendmode_ext", F_GpuSetBlendModeExt, -1, true},
    {"gpu_set_blendmode_ext_sepalpha", F_GpuSetBlendModeExtSepAlpha, -1, true},
    {"gpu_set_colourwriteenable", F_GpuSetColourWriteEnable, -1, true},
    {"gpu_set_colorwriteenable", F_GpuSetColourWriteEnable, -1, true},
    {"gpu_set_alphatestenable", F_GpuSetAlphaTestEnable, 1, true},
    {"gpu_set_alphatestref", F_GpuSetAlphaTestRef, 1, true},
    {"gpu_set_alphatestfunc", F_GpuSetAlphaTestFunc, 1, true},
    {"gpu_set_texfilter", F_GpuSetTexFilter, 1, true},
    {"gpu_set_tex_filter", F_GpuSetTexFilter, 1, true},
    {"gpu_set_texfilter_ext", F_GpuSetTexFilterExt, 2, true},
    {"gpu_set_tex_filter_ext", F_GpuSetTexFilterExt, 2, true},
    {"gpu_set_texrepeat", F_GpuSetTexRepeat, 1, true},
    {"gpu_set_tex_repeat", F_GpuSetTexRepeat, 1, true},
    {"gpu_set_texrepeat_ext", F_GpuSetTexRepeatExt, 2, true},
    {"gpu_set_tex_repeat_ext", F_GpuSetTexRepeatExt, 2, true},
    {"gpu_set_tex_mip_filter", F_GpuSetTexMipFilter, 1, true},
    {"gpu_set_tex_mip_filter_ext", F_GpuSetTexMipFilterExt, 2, true},
    {"gpu_set_tex_mip_bias", F_GpuSetTexMipBias, 1, true},
    {"gpu_set_tex_mip_bias_ext", F_GpuSetTexMipBiasExt, 2, true},
    {"gpu_set_tex_min_mip", F_GpuSetTexMinMip, 1, true},
    {"gpu_set_tex_min_mip_ext", F_GpuSetTexMinMipExt, 2, true},
    {"gpu_set_tex_max_mip", F_GpuSetTexMaxMip, 1, true},
    {"gpu_set_tex_max_mip_ext", F_GpuSetTexMaxMipExt, 2, true},
    {"gpu_set_tex_max_aniso", F_GpuSetTexMaxAniso, 1, true},
    {"gpu_set_tex_max_aniso_ext", F_GpuSetTexMaxAnisoExt, 2, true},
    {"gpu_set_tex_mip_enable", F_GpuSetTexMipEnable, 1, true},
    {"gpu_set_tex_mip_enable_ext", F_GpuSetTexMipEnableExt, 2, true},
    {"gpu_get_blendenable", F_GpuGetBlendEnable, 0, true},
    {"gpu_get_ztestenable", F_GpuGetZTestEnable, 0, true},
    {"gpu_get_zwriteenable", F_GpuGetZWriteEnable, 0, true},
    {"gpu_get_alphatestenable", F_GpuGetAlphaTestEnable, 0, true},
    {"gpu_get_zfunc", F_GpuGetZFunc, 0, true},
    {"gpu_get_cullmode", F_GpuGetCullMode, 0, true},
    {"gpu_get_blendmode_src", F_GpuGetBlendModeSrc, 0, true},
    {"gpu_get_blendmode_dest", F_GpuGetBlendModeDest, 0, true},
    {"gpu_get_blendmode_srcalpha", F_GpuGetBlendModeSrcAlpha, 0, true},
    {"gpu_get_blendmode_destalpha", F_GpuGetBlendModeDestAlpha, 0, true},
    {"gpu_get_alphatestref", F_GpuGetAlphaTestRef, 0, true},
    {"gpu_get_alphatestfunc", F_GpuGetAlphaTestFunc, 0, true},
    {"gpu_get_fog", F_GpuGetFog, 0, true},
    {"gpu_get_blendmode", F_GpuGetBlendMode, 0, true},
    {"gpu_get_blendmode_ext", F_GpuGetBlendModeExt, 0, true},
    {"gpu_get_blendmode_ext_sepalpha", F_GpuGetBlendModeExtSepAlpha, 0, true},
    {"gpu_get_colourwriteenable", F_GpuGetColourWriteEnable, 0, true},
    {"gpu_get_colorwriteenable", F_GpuGetColourWriteEnable, 0, true},
    {"gpu_get_texfilter", F_GpuGetTexFilter, 0, true},
    {"gpu_get_tex_filter", F_GpuGetTexFilter, 0, true},
    {"gpu_get_texfilter_ext", F_GpuGetTexFilterExt, 1, true},
    {"gpu_get_tex_filter_ext", F_GpuGetTexFilterExt, 1, true},
    {"gpu_get_texrepeat", F_GpuGetTexRepeat, 0, true},
    {"gpu_get_tex_repeat", F_GpuGetTexRepeat, 0, true},
    {"gpu_get_texrepeat_ext", F_GpuGetTexRepeatExt, 1, true},
    {"gpu_get_tex_repeat_ext", F_GpuGetTexRepeatExt, 1, true},
    {"gpu_get_tex_mip_filter", F_GpuGetTexMipFilter, 0, true},
    {"gpu_get_tex_mip_filter_ext", F_GpuGetTexMipFilterExt, 1, true},
    {"gpu_get_tex_mip_enable", F_GpuGetTexMipEnable, 0, true},
    {"gpu_get_tex_mip_enable_ext", F_GpuGetTexMipEnableExt, 1, true},
    {"gpu_get_tex_max_aniso", F_GpuGetTexMaxAniso, 0, true},
    {"gpu_get_tex_max_aniso_ext", F_GpuGetTexMaxAnisoExt, 1, true},
    {"gpu_get_tex_mip_bias", F_GpuGetTexMipBias, 0, true},
    {"gpu_get_tex_mip_bias_ext", F_GpuGetTexMipBiasExt, 1, true},
    {"gpu_get_tex_min_mip", F_GpuGetTexMinMip, 0, true},
    {"gpu_get_tex_min_mip_ext", F_GpuGetTexMinMipExt, 1, true},
    {"gpu_get_tex_max_mip", F_GpuGetTexMaxMip, 0, true},
    {"gpu_get_tex_max_mip_ext", F_GpuGetTexMaxMipExt, 1, true},
    {"gpu_push_state", F_GpuPushState, 0, true},
    {"gpu_pop_state", F_GpuPopState, 0, true},
    {"gpu_get_state", F_GpuGetState, 0, true},
    {"gpu_set_state", F_GpuSetState, 1, true},
};
// Two names for one handler. It does not look at argc, so the count of 1 given here has to match
// the one argument it reads.
const SBuiltinEntry kOldFormatRows[] = {
    {"Tamrik_EnableAlphaBlend", F_DrawEnableAlphaBlend, 1, false},
    {"draw_enable_alphablend", F_DrawEnableAlphaBlend, 1, false},
};
// Kept in a table of its own so that it can be registered independently of the old and new sets.
const SBuiltinEntry kBothRows[] = {
    {"draw_texture_flush", F_DrawTextureFlush, 0, false},
    {"draw_flush", F_DrawFlush, 0, false},
};

} // namespace

// Adds just the older alpha blend switch; the caller decides which sets a game gets.
void GPU_RegisterOldFormatBuiltins()
{
    Builtin_RegisterTable(kOldFormatRows);
}

// Adds the two flush functions, which are in neither of the other tables.
void GPU_RegisterCommonBuiltins()
{
    Builtin_RegisterTable(kBothRows);
}

// Adds the whole gpu_ family, including the functions that save and restore the state.
void GPU_RegisterNewFormatBuiltins()
{
    Builtin_RegisterTable(kNewFormatRows);
}
