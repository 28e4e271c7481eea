// Sprite and image variables, the runner values registered with the instance variables, display values and the
// layer.
#include "Files/Base/RValue.h"
#include "Files/Base/RValueConvert.h"
#include "Files/IO/AsyncRequestList.h"
#include "Files/Instance/Instance.h"
#include "Files/Run/RunState.h"
#include "Files/IO/EventData.h"
#include "Files/Room/Layer.h"
#include "Files/Sprite/Sprite.h"
#include "Files/Sprite/SpriteTable.h"
#include "Files/Variable/BuiltinVariables.h"
#include "Files/Variable/GlobalVariables.h"
#include "Files/Variable/InstanceVariables.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace
{
// The field is a template argument, so each variable gets its own plain function of the form that
// Variable_BuiltIn_Add takes, all from one body.
template <float CInstance::*Field> bool GetField(CInstance* self, int, RValue* out)
{
    Variable_SetReal(out, self->*Field);
    return true;
}
// Stores the number and does nothing else, so it suits only fields that no other state is derived
// from, such as image_alpha. The scales and the angle have setters of their own below.
template <float CInstance::*Field> bool SetField(CInstance* self, int, RValue* value)
{
    self->*Field = InstanceVariable_Single(value);
    return true;
}

// A number truncated toward zero into a 64-bit integer; NaN gives 0 and values beyond the range the nearest end.
int64_t TruncateToInt64(double number)
{
    // These tests come before the cast because converting NaN or an out-of-range double to an
    // integer is undefined in C++. The upper test uses >= since 9223372036854775808 is one more
    // than the largest int64_t.
    if (std::isnan(number)) return 0;
    if (number <= -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
    if (number >= 9223372036854775808.0) return std::numeric_limits<int64_t>::max();
    return static_cast<int64_t>(number);
}

bool GV_SpriteIndex(CInstance* self, int, RValue* out)
{
    Variable_SetReal(out, self->m_spriteIndex);
    return true;
}
bool SV_SpriteIndex(CInstance* self, int, RValue* value)
{
    // The index is converted by RValue_ToInt32, not by the single-precision rounding that
    // mask_index uses.
    self->SetSpriteIndex(RValue_ToInt32(value));
    return true;
}

bool GV_ImageSingle(CInstance* self, int, RValue* out)
{
    // A running animation reads as -1, and a stopped one as its current frame.
    Variable_SetReal(out, self->m_imageSpeed != 0.0f ? -1.0 : self->m_imageIndex);
    return true;
}
bool SV_ImageSingle(CInstance* self, int, RValue* value)
{
    // A negative number starts the animation at speed 1 and leaves the frame alone. Zero or more
    // picks that frame and stops there: after writing 3, image_index is 3, image_speed is 0 and
    // image_single reads 3.
    if (Variable_Number(value) < 0.0)
        self->m_imageSpeed = 1.0f;
    else
    {
        self->m_imageIndex = InstanceVariable_Single(value);
        self->m_imageSpeed = 0.0f;
    }
    return true;
}

bool GV_ImageNumber(CInstance* self, int, RValue* out)
{
    Variable_SetReal(out, self->GetImageNumber());
    return true;
}

// A sprite measure scaled by the instance's image scale; 0 without a sprite.
template <int32_t CSprite::*Measure, float CInstance::*Scale> bool GetSpriteMeasure(CInstance* self, int, RValue* out)
{
    float result = 0.0f;
    // The existence test must come first, because Sprite_Data's result is dereferenced at once.
    // The scale's sign is kept: a width of 32 with an x scale of -2 reads -64.
    if (Sprite_Exists(self->m_spriteIndex))
        result = static_cast<float>(Sprite_Data(self->m_spriteIndex)->*Measure) * (self->*Scale);
    Variable_SetReal(out, result);
    return true;
}

bool SV_ImageXScale(CInstance* self, int, RValue* value)
{
    // Goes through the instance rather than writing m_imageXScale, so that state which depends on
    // the scale, such as the collision box, can follow. The y scale and the angle do the same.
    self->SetImageXScale(InstanceVariable_Single(value));
    return true;
}
bool SV_ImageYScale(CInstance* self, int, RValue* value)
{
    self->SetImageYScale(InstanceVariable_Single(value));
    return true;
}
bool SV_ImageAngle(CInstance* self, int, RValue* value)
{
    self->SetImageAngle(InstanceVariable_Single(value));
    return true;
}
bool GV_ImageBlend(CInstance* self, int, RValue* out)
{
    // The field is signed, so it is read as unsigned to keep colours with the top bit set
    // positive: a stored -1 reads 4294967295.
    Variable_SetReal(out, static_cast<uint32_t>(self->m_imageBlend));
    return true;
}
bool SV_ImageBlend(CInstance* self, int, RValue* value)
{
    // The number passes through 64 bits and then keeps its low 32. 4294967295 does not fit an
    // int32_t, but this way it is stored as -1, which GV_ImageBlend turns back into 4294967295.
    self->m_imageBlend = static_cast<int32_t>(static_cast<uint32_t>(TruncateToInt64(Variable_Number(value))));
    return true;
}
bool GV_MaskIndex(CInstance* self, int, RValue* out)
{
    Variable_SetReal(out, self->m_maskIndex);
    return true;
}
bool SV_MaskIndex(CInstance* self, int, RValue* value)
{
    // Rounded, not truncated: 2.6 selects mask 3.
    self->SetMaskIndex(InstanceVariable_SingleRounded(value));
    return true;
}

bool GV_AsyncLoad(CInstance*, int, RValue* out)
{
    Variable_SetReal(out, async_load);
    return true;
}
bool GV_EventData(CInstance*, int, RValue* out)
{
    Variable_SetReal(out, EventDataMap);
    return true;
}

bool GV_DisplayAA(CInstance*, int, RValue* out)
{
    // The answer is fixed and depends on no state, as in GV_WebGLEnabled below.
    Variable_SetReal(out, 0.0);
    return true;
}
bool GV_DeltaTime(CInstance*, int, RValue* out)
{
    Variable_SetReal(out, static_cast<double>(g_DeltaTime));
    return true;
}
bool GV_WebGLEnabled(CInstance*, int, RValue* out)
{
    Variable_SetReal(out, 1.0);
    return true;
}

// The layer holding the instance; -1 when it is on none or on one made automatically for its depth.
bool GV_Layer(CInstance* self, int, RValue* out)
{
    int id = -1;
    if (self->m_onLayer)
    {
        // The instance holds the layer's id and not a pointer, so each read looks the layer up in
        // the current room. If none is found, the -1 set above stands.
        const CLayer* layer = Layer_FindById(g_CurrentRoom, self->m_layerId);
        if (layer != nullptr && !layer->m_autoCreated) id = layer->m_id;
    }
    Variable_SetReal(out, id);
    return true;
}
bool SV_Layer(CInstance* self, int, RValue* value)
{
    // The instance leaves its old layer while m_layerId still names that layer; the next line
    // overwrites the id.
    Layer_RemoveInstance(g_CurrentRoom, self);
    self->m_layerId = static_cast<int32_t>(TruncateToInt64(Variable_Number(value)));
    // When the room has no layer with this id, the instance is added to none, while m_layerId
    // keeps the number that was written.
    if (CLayer* layer = Layer_FindById(g_CurrentRoom, self->m_layerId))
        Layer_AddInstanceToLayer(g_CurrentRoom, layer, self);
    return true;
}
} // namespace

void InstanceVariables_AddImage()
{
    Variable_BuiltIn_Add("sprite_index", GV_SpriteIndex, SV_SpriteIndex);
    Variable_BuiltIn_Add("image_index", GetField<&CInstance::m_imageIndex>, SetField<&CInstance::m_imageIndex>);
    Variable_BuiltIn_Add("image_single", GV_ImageSingle, SV_ImageSingle);
    Variable_BuiltIn_Add("image_number", GV_ImageNumber, nullptr);
    // Each measure is paired with the scale of its own axis: width and x origin with the x scale,
    // height and y origin with the y scale. The members share their types, so a swapped pair would
    // still compile.
    Variable_BuiltIn_Add("sprite_width", GetSpriteMeasure<&CSprite::m_width, &CInstance::m_imageXScale>, nullptr);
    Variable_BuiltIn_Add("sprite_height", GetSpriteMeasure<&CSprite::m_height, &CInstance::m_imageYScale>, nullptr);
    Variable_BuiltIn_Add("sprite_xoffset", GetSpriteMeasure<&CSprite::m_xOrigin, &CInstance::m_imageXScale>, nullptr);
    Variable_BuiltIn_Add("sprite_yoffset", GetSpriteMeasure<&CSprite::m_yOrigin, &CInstance::m_imageYScale>, nullptr);
    Variable_BuiltIn_Add("image_xscale", GetField<&CInstance::m_imageXScale>, SV_ImageXScale);
    Variable_BuiltIn_Add("image_yscale", GetField<&CInstance::m_imageYScale>, SV_ImageYScale);
    Variable_BuiltIn_Add("image_angle", GetField<&CInstance::m_imageAngle>, SV_ImageAngle);
    Variable_BuiltIn_Add("image_alpha", GetField<&CInstance::m_imageAlpha>, SetField<&CInstance::m_imageAlpha>);
    Variable_BuiltIn_Add("image_blend", GV_ImageBlend, SV_ImageBlend);
    Variable_BuiltIn_Add("image_speed", GetField<&CInstance::m_imageSpeed>, SetField<&CInstance::m_imageSpeed>);
    Variable_BuiltIn_Add("mask_index", GV_MaskIndex, SV_MaskIndex);
}

// Kept apart from the image group because registration has a fixed order: the path and time-line
// names go in between the two.
void InstanceVariables_AddRunnerValues()
{
    Variable_BuiltIn_Add("async_load", GV_AsyncLoad, nullptr);
    Variable_BuiltIn_Add("event_data", GV_EventData, nullptr);
}

// The last group to be registered, after the physics names.
void InstanceVariables_AddDisplayAndLayers()
{
    Variable_BuiltIn_Add("display_aa", GV_DisplayAA, nullptr);
    Variable_BuiltIn_Add("delta_time", GV_DeltaTime, nullptr);
    Variable_BuiltIn_Add("webgl_enabled", GV_WebGLEnabled, nullptr);
    Variable_BuiltIn_Add("layer", GV_Layer, SV_Layer);
}
