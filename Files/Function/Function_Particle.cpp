/*
 * Gives scripts the part_* and effect_* built-ins by reading their arguments and forwarding them
 * to the particle types, systems, emitters and effects. No state is kept here: the ids returned by
 * the create calls tie later calls together. A script makes a type and a system, sets up the type,
 * then creates particles directly or through an emitter that belongs to the system. Much of the
 * work is putting arguments into the order the particle code expects. InitParticleFunctions makes
 * the names known and adds the layer group only for new-format data.
 */
#include "Files/Function/Function_Particle.h"
#include "Files/Code/Builtins.h"

#include "Files/Code/ArgReaders.h"
#include "Files/Function/Function_Game.h"
#include "Files/Particle/Effects.h"
#include "Files/Particle/Particle.h"
#include "Files/Particle/ParticleSystem.h"
#include "Files/Room/Layer.h"
#include "Files/Runner/HeaderChunk.h"

namespace
{
using Args = RValue*;

// This and the next two are short names for the argument readers, so that the long forwarding
// calls below stay readable.
int I(Args a, int i)
{
    return TKGI32(a, i);
}
float F(Args a, int i)
{
    return TKGF(a, i);
}
bool B(Args a, int i)
{
    return TKGB(a, i);
}

// Types.
TK_BUILTIN(F_PartTypeCreate)
{
    // The id returned here is argument 0 of the other type built-ins and is also what the
    // particle, burst and stream calls take as their type.
    Game_SetReal(result, ParticleType_Create());
}
TK_BUILTIN(F_PartTypeDestroy)
{
    ParticleType_Destroy(I(args, 0));
}
TK_BUILTIN(F_PartTypeExists)
{
    Game_SetReal(result, ParticleType_Exists(I(args, 0)) ? 1.0 : 0.0);
}
TK_BUILTIN(F_PartTypeClear)
{
    ParticleType_Clear(I(args, 0));
}
TK_BUILTIN(F_PartTypeShape)
{
    ParticleType_SetShape(I(args, 0), I(args, 1));
}
// Arguments 2 to 4 are flags: animate the sprite, stretch the animation over the particle's life,
// and start at a random frame.
TK_BUILTIN(F_PartTypeSprite)
{
    ParticleType_SetSprite(I(args, 0), I(args, 1), B(args, 2), B(args, 3), B(args, 4));
}
// After the id come minimum, maximum, change per step and wiggle. Speed, direction and orientation
// use the same four in the same order.
TK_BUILTIN(F_PartTypeSize)
{
    ParticleType_SetSize(I(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4));
}
TK_BUILTIN(F_PartTypeScale)
{
    ParticleType_SetScale(I(args, 0), F(args, 1), F(args, 2));
}
// Minimum and maximum lifetime in steps, read as integers.
TK_BUILTIN(F_PartTypeLife)
{
    ParticleType_SetLife(I(args, 0), I(args, 1), I(args, 2));
}
// The number comes before the type to spawn, and so it does for part_type_death. A step number
// applies throughout the particle's life, a death number once at its end.
TK_BUILTIN(F_PartTypeStep)
{
    ParticleType_SetStep(I(args, 0), I(args, 1), I(args, 2));
}
TK_BUILTIN(F_PartTypeDeath)
{
    ParticleType_SetDeath(I(args, 0), I(args, 1), I(args, 2));
}
TK_BUILTIN(F_PartTypeSpeed)
{
    ParticleType_SetSpeed(I(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4));
}
TK_BUILTIN(F_PartTypeDirection)
{
    ParticleType_SetDirection(I(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4));
}
// Has one argument more than direction: the flag at 5 makes the angle relative to the direction of
// motion.
TK_BUILTIN(F_PartTypeOrientation)
{
    ParticleType_SetOrientation(I(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4), B(args, 5));
}
// The amount comes first, then the direction in degrees.
TK_BUILTIN(F_PartTypeGravity)
{
    ParticleType_SetGravity(I(args, 0), F(args, 1), F(args, 2));
}
TK_BUILTIN(F_PartTypeColourMix)
{
    ParticleType_SetColourMix(I(args, 0), I(args, 1), I(args, 2));
}
// Three pairs of minimum and maximum, one for each channel in the order red, green, blue. The HSV
// form below is laid out the same way for hue, saturation and value.
TK_BUILTIN(F_PartTypeColourRGB)
{
    ParticleType_SetColourRGB(I(args, 0), I(args, 1), I(args, 2), I(args, 3), I(args, 4), I(args, 5), I(args, 6));
}
TK_BUILTIN(F_PartTypeColourHSV)
{
    ParticleType_SetColourHSV(I(args, 0), I(args, 1), I(args, 2), I(args, 3), I(args, 4), I(args, 5), I(args, 6));
}
// Colours are read as plain integers here, without the Graphics_ColourArg step of the d3d_model_
// built-ins.
TK_BUILTIN(F_PartTypeColour1)
{
    ParticleType_SetColour1(I(args, 0), I(args, 1));
}
TK_BUILTIN(F_PartTypeColour2)
{
    ParticleType_SetColour2(I(args, 0), I(args, 1), I(args, 2));
}
// Also serves the names without a digit, part_type_colour and part_type_color, so those need all
// three colours.
TK_BUILTIN(F_PartTypeColour3)
{
    ParticleType_SetColour3(I(args, 0), I(args, 1), I(args, 2), I(args, 3));
}
TK_BUILTIN(F_PartTypeAlpha1)
{
    ParticleType_SetAlpha1(I(args, 0), F(args, 1));
}
TK_BUILTIN(F_PartTypeAlpha2)
{
    ParticleType_SetAlpha2(I(args, 0), F(args, 1), F(args, 2));
}
TK_BUILTIN(F_PartTypeAlpha3)
{
    ParticleType_SetAlpha3(I(args, 0), F(args, 1), F(args, 2), F(args, 3));
}
TK_BUILTIN(F_PartTypeBlend)
{
    ParticleType_SetBlend(I(args, 0), B(args, 1));
}

// Systems.
TK_BUILTIN(F_PartSystemCreate)
{
    // The first value is the layer id, as the call in F_PartSystemCreateLayer shows; -1 asks for
    // none. Systems made this way are created as persistent, which the script cannot choose here.
    Game_SetReal(result, ParticleSystem_Create(-1, true));
}
TK_BUILTIN(F_PartSystemDestroy)
{
    ParticleSystem_Destroy(I(args, 0));
}
TK_BUILTIN(F_PartSystemExists)
{
    Game_SetReal(result, ParticleSystem_Exists(I(args, 0)) ? 1.0 : 0.0);
}
TK_BUILTIN(F_PartSystemClear)
{
    ParticleSystem_Clear(I(args, 0));
}
TK_BUILTIN(F_PartSystemDrawOrder)
{
    ParticleSystem_SetDrawOrder(I(args, 0), B(args, 1));
}
TK_BUILTIN(F_PartSystemDepth)
{
    ParticleSystem_SetDepth(I(args, 0), F(args, 1));
}
TK_BUILTIN(F_PartSystemPosition)
{
    ParticleSystem_SetPosition(I(args, 0), F(args, 1), F(args, 2));
}
// With the flag off the script has to advance the system itself through part_system_update;
// automatic drawing and part_system_drawit go together in the same way.
TK_BUILTIN(F_PartSystemAutomaticUpdate)
{
    ParticleSystem_SetAutoUpdate(I(args, 0), B(args, 1));
}
TK_BUILTIN(F_PartSystemAutomaticDraw)
{
    ParticleSystem_SetAutoDraw(I(args, 0), B(args, 1));
}
TK_BUILTIN(F_PartSystemUpdate)
{
    ParticleSystem_Update(I(args, 0));
}
TK_BUILTIN(F_PartSystemDrawIt)
{
    ParticleSystem_DrawIt(I(args, 0));
}

// The layer named by a string argument or given by id, in the room the layer built-ins work on.
CLayer* LayerArgument(Args a, int i)
{
    // Names and ids are both looked up in this one room, so an id that belongs to another room is
    // not found.
    CRoom* room = Layer_GetTargetRoom();
    // The mask strips the other bits of kind, which would make a plain comparison with KIND_STRING
    // miss. The test has to come before the read, because the string and integer readers differ.
    if ((a[i].kind & KIND_MASK) == KIND_STRING) return Layer_FindByName(room, TKGS(a, i));
    return Layer_FindById(room, I(a, i));
}

TK_BUILTIN(F_PartSystemCreateLayer)
{
    CLayer* layer = LayerArgument(args, 0);
    // Persistence is off when the second argument is left out; argc is tested first so that a
    // missing argument is not read.
    const bool persistent = argc > 1 && B(args, 1);
    // An unknown layer creates nothing and gives -1.
    Game_SetReal(result, layer != nullptr ? ParticleSystem_Create(layer->m_id, persistent) : -1);
}
TK_BUILTIN(F_PartSystemGetLayer)
{
    Game_SetReal(result, ParticleSystem_GetLayer(I(args, 0)));
}
TK_BUILTIN(F_PartSystemLayer)
{
    // An unknown layer leaves the system where it is. The result is -1 in both cases, so it does
    // not tell whether the move took place.
    if (CLayer* layer = LayerArgument(args, 1)) ParticleSystem_SetLayer(I(args, 0), layer->m_id);
    Game_SetReal(result, -1);
}

// Particles.
TK_BUILTIN(F_PartParticlesCreate)
{
    // Scripts give system, x, y, type, number, while the callee takes the integers first and the
    // position last. That is why the indices run 0, 3, 4, 1, 2.
    ParticleSystem_CreateParticles(I(args, 0), I(args, 3), I(args, 4), F(args, 1), F(args, 2));
}
TK_BUILTIN(F_PartParticlesCreateColour)
{
    // The colour, argument 5, joins the integers ahead of the position.
    ParticleSystem_CreateParticlesColour(I(args, 0), I(args, 3), I(args, 4), I(args, 5), F(args, 1), F(args, 2));
}
TK_BUILTIN(F_PartParticlesClear)
{
    ParticleSystem_ClearParticles(I(args, 0));
}
TK_BUILTIN(F_PartParticlesCount)
{
    Game_SetReal(result, ParticleSystem_ParticleCount(I(args, 0)));
}

// Emitters.
TK_BUILTIN(F_PartEmitterCreate)
{
    // An emitter is made inside a system, so the calls on a single emitter need both ids, system
    // first.
    Game_SetReal(result, ParticleEmitter_Create(I(args, 0)));
}
TK_BUILTIN(F_PartEmitterDestroy)
{
    ParticleEmitter_Destroy(I(args, 0), I(args, 1));
}
TK_BUILTIN(F_PartEmitterDestroyAll)
{
    ParticleEmitter_DestroyAll(I(args, 0));
}
TK_BUILTIN(F_PartEmitterExists)
{
    Game_SetReal(result, ParticleEmitter_Exists(I(args, 0), I(args, 1)) ? 1.0 : 0.0);
}
TK_BUILTIN(F_PartEmitterClear)
{
    ParticleEmitter_Clear(I(args, 0), I(args, 1));
}
TK_BUILTIN(F_PartEmitterRegion)
{
    // Shape and distribution are arguments 6 and 7 in the script but go ahead of the region's
    // edges, which are xmin, xmax, ymin and ymax in 2 to 5.
    ParticleEmitter_SetRegion(I(args, 0), I(args, 1), I(args, 6), I(args, 7), F(args, 2), F(args, 3), F(args, 4),
                              F(args, 5));
}
// Emits the given number at once. part_emitter_stream takes the same arguments but sets an amount
// that is emitted at each update.
TK_BUILTIN(F_PartEmitterBurst)
{
    ParticleEmitter_Burst(I(args, 0), I(args, 1), I(args, 2), I(args, 3));
}
TK_BUILTIN(F_PartEmitterStream)
{
    ParticleEmitter_SetStream(I(args, 0), I(args, 1), I(args, 2), I(args, 3));
}

// Effects.
TK_BUILTIN(F_EffectCreateBelow)
{
    // The first argument is what separates the two effect built-ins: true puts the effect below,
    // false above. Then come kind, position, size and colour in script order.
    Effect_Create(true, I(args, 0), F(args, 1), F(args, 2), I(args, 3), I(args, 4));
}
TK_BUILTIN(F_EffectCreateAbove)
{
    Effect_Create(false, I(args, 0), F(args, 1), F(args, 2), I(args, 3), I(args, 4));
}
TK_BUILTIN(F_EffectClear)
{
    // Takes no id, so it is not limited to a single effect.
    Effect_Clear();
}

// Both spellings of colour need a row of their own, since a name is tied to one handler per row.
// The count is one more than the highest index read: orientation reads up to 5 and has 6.
const SBuiltinEntry kTypeBuiltins[] = {
    {"part_type_create", F_PartTypeCreate, 0, true},
    {"part_type_destroy", F_PartTypeDestroy, 1, true},
    {"part_type_exists", F_PartTypeExists, 1, true},
    {"part_type_clear", F_PartTypeClear, 1, true},
    {"part_type_shape", F_PartTypeShape, 2, true},
    {"part_type_sprite", F_PartTypeSprite, 5, true},
    {"part_type_size", F_PartTypeSize, 5, true},
    {"part_type_scale", F_PartTypeScale, 3, true},
    {"part_type_life", F_PartTypeLife, 3, true},
    {"part_type_step", F_PartTypeStep, 3, true},
    {"part_type_death", F_PartTypeDeath, 3, true},
    {"part_type_speed", F_PartTypeSpeed, 5, true},
    {"part_type_direction", F_PartTypeDirection, 5, true},
    {"part_type_orientation", F_PartTypeOrientation, 6, true},
    {"part_type_gravity", F_PartTypeGravity, 3, true},
    {"part_type_color_mix", F_PartTypeColourMix, 3, true},
    {"part_type_colour_mix", F_PartTypeColourMix, 3, true},
    {"part_type_color_rgb", F_PartTypeColourRGB, 7, true},
    {"part_type_colour_rgb", F_PartTypeColourRGB, 7, true},
    {"part_type_color_hsv", F_PartTypeColourHSV, 7, true},
    {"part_type_colour_hsv", F_PartTypeColourHSV, 7, true},
    {"part_type_color1", F_PartTypeColour1, 2, true},
    {"part_type_colour1", F_PartTypeColour1, 2, true},
    {"part_type_color2", F_PartTypeColour2, 3, true},
    {"part_type_colour2", F_PartTypeColour2, 3, true},
    {"part_type_color3", F_PartTypeColour3, 4, true},
    {"part_type_colour3", F_PartTypeColour3, 4, true},
    {"part_type_color", F_PartTypeColour3, 4, true},
    {"part_type_colour", F_PartTypeColour3, 4, true},
    {"part_type_alpha1", F_PartTypeAlpha1, 2, true},
    {"part_type_alpha2", F_PartTypeAlpha2, 3, true},
    {"part_type_alpha3", F_PartTypeAlpha3, 4, true},
    {"part_type_alpha", F_PartTypeAlpha3, 4, true},
    {"part_type_blend", F_PartTypeBlend, 2, true},
};

const SBuiltinEntry kSystemBuiltins[] = {
    {"part_system_create", F_PartSystemCreate, 0, true},
    {"part_system_destroy", F_PartSystemDestroy, 1, true},
    {"part_system_exists", F_PartSystemExists, 1, true},
    {"part_system_clear", F_PartSystemClear, 1, true},
    {"part_system_draw_order", F_PartSystemDrawOrder, 2, true},
    {"part_system_depth", F_PartSystemDepth, 2, true},
    {"part_system_position", F_PartSystemPosition, 3, true},
    {"part_system_automatic_update", F_PartSystemAutomaticUpdate, 2, true},
    {"part_system_automatic_draw", F_PartSystemAutomaticDraw, 2, true},
    {"part_system_update", F_PartSystemUpdate, 1, true},
    {"part_system_drawit", F_PartSystemDrawIt, 1, true},
};

// Only with layered rooms.
const SBuiltinEntry kLayerBuiltins[] = {
    {"part_system_create_layer", F_PartSystemCreateLayer, 2, true},
    {"part_system_get_layer", F_PartSystemGetLayer, 1, true},
    {"part_system_layer", F_PartSystemLayer, 2, true},
};

// Particles, emitters and effects share this table because they are registered under the same
// condition, unlike the layer rows above.
const SBuiltinEntry kParticleBuiltins[] = {
    {"part_particles_create", F_PartParticlesCreate, 5, true},
    {"part_particles_create_color", F_PartParticlesCreateColour, 6, true},
    {"part_particles_create_colour", F_PartParticlesCreateColour, 6, true},
    {"part_particles_clear", F_PartParticlesClear, 1, true},
    {"part_particles_count", F_PartParticlesCount, 1, true},
    {"part_emitter_create", F_PartEmitterCreate, 1, true},
    {"part_emitter_destroy", F_PartEmitterDestroy, 2, true},
    {"part_emitter_destroy_all", F_PartEmitterDestroyAll, 1, true},
    {"part_emitter_exists", F_PartEmitterExists, 2, true},
    {"part_emitter_clear", F_PartEmitterClear, 2, true},
    {"part_emitter_region", F_PartEmitterRegion, 8, true},
    {"part_emitter_burst", F_PartEmitterBurst, 4, true},
    {"part_emitter_stream", F_PartEmitterStream, 4, true},
    {"effect_create_below", F_EffectCreateBelow, 5, true},
    {"effect_create_above", F_EffectCreateAbove, 5, true},
    {"effect_clear", F_EffectClear, 0, true},
};
} // namespace

// Has to run after g_bNewFormatData is set, because the flag is read once here and decides whether
// the layer names exist.
void InitParticleFunctions()
{
    Builtin_RegisterTable(kTypeBuiltins);
    Builtin_RegisterTable(kSystemBuiltins);
    // In old-format data these three names stay unregistered, as its rooms have no layers for them
    // to work on.
    if (g_bNewFormatData) Builtin_RegisterTable(kLayerBuiltins);
    Builtin_RegisterTable(kParticleBuiltins);
}
