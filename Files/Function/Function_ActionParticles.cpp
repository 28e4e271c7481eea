// The action particle system: one particle system with 16 slots for particle types and 16 for emitters, named by
// slot number. The system and the types of slots are made on first use. Slot numbers outside 0 to 15 are refused:
// the action does nothing.
#include "Files/Function/Function_ActionFamily.h"
#include "Files/Code/Builtins.h"

#include "Files/Code/ArgReaders.h"
#include "Files/Code/ErrorReport.h"
#include "Files/Particle/Effects.h"
#include "Files/Particle/ParticleSystem.h"
#include "Files/Particle/ParticleType.h"

#include <array>

namespace
{
constexpr int kSlotCount = 16;
constexpr int kEmpty = -1;
constexpr int kLinearDistribution = 0;

constexpr std::array<int, kSlotCount> EmptyTable()
{
    std::array<int, kSlotCount> table{};
    table.fill(kEmpty);
    return table;
}

int s_System = kEmpty;
std::array<int, kSlotCount> s_TypeSlots = EmptyTable();
std::array<int, kSlotCount> s_EmitterSlots = EmptyTable();

void EmptySlots()
{
    s_TypeSlots = s_EmitterSlots = EmptyTable();
}

bool SlotInRange(int slot)
{
    return slot >= 0 && slot < kSlotCount;
}

// Every action but destroy and clear first makes sure the system exists (on no layer, persistent).
void EnsureSystem()
{
    if (s_System == kEmpty) s_System = ParticleSystem_Create(-1, true);
}

// The type of slot argument 0, made when the slot is empty; -1 for a slot out of range.
int TypeOfSlotArg(RValue* args)
{
    const int slot = TKGI32(args, 0);
    if (!SlotInRange(slot)) return kEmpty;
    EnsureSystem();
    if (s_TypeSlots[slot] == kEmpty) s_TypeSlots[slot] = ParticleType_Create();
    return s_TypeSlots[slot];
}

// Burst and stream: the emitter slot must hold an emitter; the type is whatever the type slot holds (maybe none).
bool EmitterAndType(RValue* args, int* emitter, int* type)
{
    const int emitterSlot = TKGI32(args, 0), typeSlot = TKGI32(args, 1);
    if (!SlotInRange(emitterSlot) || !SlotInRange(typeSlot)) return false;
    EnsureSystem();
    if (s_EmitterSlots[emitterSlot] == kEmpty)
    {
        Error_ReportWithContext("The particle emitter must first be created.", false);
        return false;
    }
    *emitter = s_EmitterSlots[emitterSlot];
    *type = s_TypeSlots[typeSlot];
    return true;
}
} // namespace

void Action_ResetParticleSlots()
{
    s_System = kEmpty;
    EmptySlots();
}

// action_partsyst_create(depth): the system made or cleared, at the depth, with both slot tables emptied.
TK_BUILTIN(F_ActionPartSystCreate)
{
    EnsureSystem();
    ParticleSystem_Clear(s_System);
    ParticleSystem_SetDepth(s_System, TKGF(args, 0));
    EmptySlots();
}

TK_BUILTIN(F_ActionPartSystDestroy)
{
    if (s_System == kEmpty) return;
    ParticleSystem_Destroy(s_System);
    s_System = kEmpty;
}

TK_BUILTIN(F_ActionPartSystClear)
{
    if (s_System != kEmpty) ParticleSystem_ClearParticles(s_System);
}

// action_parttype_create_old(slot, shape, size minimum, size maximum, colour 1, colour 2)
TK_BUILTIN(F_ActionPartTypeCreateOld)
{
    const int type = TypeOfSlotArg(args);
    if (type == kEmpty) return;
    ParticleType_SetShape(type, TKGI32(args, 1));
    ParticleType_SetSize(type, TKGF(args, 2), TKGF(args, 3), 0.0f, 0.0f);
    ParticleType_SetColour2(type, TKGI32(args, 4), TKGI32(args, 5));
}

// action_parttype_create(slot, shape, sprite, size minimum, size maximum, size increment)
TK_BUILTIN(F_ActionPartTypeCreate)
{
    const int type = TypeOfSlotArg(args);
    if (type == kEmpty) return;
    ParticleType_SetShape(type, TKGI32(args, 1));
    ParticleType_SetSprite(type, TKGI32(args, 2), true, false, false);
    ParticleType_SetSize(type, TKGF(args, 3), TKGF(args, 4), TKGF(args, 5), 0.0f);
}

// action_parttype_color(slot, kind, colour 1, colour 2, start alpha, end alpha): kind 0 mixes, any other changes.
TK_BUILTIN(F_ActionPartTypeColour)
{
    const int type = TypeOfSlotArg(args);
    if (type == kEmpty) return;
    if (TKGI32(args, 1) == 0)
        ParticleType_SetColourMix(type, TKGI32(args, 2), TKGI32(args, 3));
    else
        ParticleType_SetColour2(type, TKGI32(args, 2), TKGI32(args, 3));
    ParticleType_SetAlpha2(type, TKGF(args, 4), TKGF(args, 5));
}

TK_BUILTIN(F_ActionPartTypeLife)
{
    const int type = TypeOfSlotArg(args);
    if (type != kEmpty) ParticleType_SetLife(type, TKGI32(args, 1), TKGI32(args, 2));
}

// action_parttype_speed(slot, speed minimum, maximum, direction minimum, maximum, friction)
TK_BUILTIN(F_ActionPartTypeSpeed)
{
    const int type = TypeOfSlotArg(args);
    if (type == kEmpty) return;
    ParticleType_SetSpeed(type, TKGF(args, 1), TKGF(args, 2), -TKGF(args, 5), 0.0f);
    ParticleType_SetDirection(type, TKGF(args, 3), TKGF(args, 4), 0.0f, 0.0f);
}

// action_parttype_gravity(slot, amount, direction)
TK_BUILTIN(F_ActionPartTypeGravity)
{
    const int type = TypeOfSlotArg(args);
    if (type != kEmpty) ParticleType_SetGravity(type, TKGF(args, 1), TKGF(args, 2));
}

// action_parttype_secondary(slot, step type slot, step number, death type slot, death number): the types the other
// slots hold (none when they are empty).
TK_BUILTIN(F_ActionPartTypeSecondary)
{
    const int stepSlot = TKGI32(args, 1), deathSlot = TKGI32(args, 3);
    if (!SlotInRange(stepSlot) || !SlotInRange(deathSlot)) return;
    const int type = TypeOfSlotArg(args);
    if (type == kEmpty) return;
    ParticleType_SetStep(type, TKGI32(args, 2), s_TypeSlots[stepSlot]);
    ParticleType_SetDeath(type, TKGI32(args, 4), s_TypeSlots[deathSlot]);
}

// action_partemit_create(slot, shape, x minimum, x maximum, y minimum, y maximum)
TK_BUILTIN(F_ActionPartEmitCreate)
{
    const int slot = TKGI32(args, 0);
    if (!SlotInRange(slot)) return;
    EnsureSystem();
    if (s_EmitterSlots[slot] == kEmpty) s_EmitterSlots[slot] = ParticleEmitter_Create(s_System);
    ParticleEmitter_SetRegion(s_System, s_EmitterSlots[slot], TKGI32(args, 1), kLinearDistribution, TKGF(args, 2),
                              TKGF(args, 3), TKGF(args, 4), TKGF(args, 5));
}

// The emitter is destroyed; its slot keeps the id.
TK_BUILTIN(F_ActionPartEmitDestroy)
{
    const int slot = TKGI32(args, 0);
    if (!SlotInRange(slot)) return;
    EnsureSystem();
    if (s_EmitterSlots[slot] != kEmpty) ParticleEmitter_Destroy(s_System, s_EmitterSlots[slot]);
}

// action_partemit_burst(emitter slot, type slot, number)
TK_BUILTIN(F_ActionPartEmitBurst)
{
    int emitter = kEmpty, type = kEmpty;
    if (EmitterAndType(args, &emitter, &type)) ParticleEmitter_Burst(s_System, emitter, type, TKGI32(args, 2));
}

TK_BUILTIN(F_ActionPartEmitStream)
{
    int emitter = kEmpty, type = kEmpty;
    if (EmitterAndType(args, &emitter, &type)) ParticleEmitter_SetStream(s_System, emitter, type, TKGI32(args, 2));
}

// action_effect(kind, x, y, size, colour, below)
TK_BUILTIN(F_ActionEffect)
{
    EnsureSystem();
    Effect_Create(TKGB(args, 5), TKGI32(args, 0), Action_X(self, TKGF(args, 1)), Action_Y(self, TKGF(args, 2)),
                  TKGI32(args, 3), TKGI32(args, 4));
}
