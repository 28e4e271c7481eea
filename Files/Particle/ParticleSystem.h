// Particle systems and their emitters: one global table of systems (ids are slot indices reused lowest first), the
// creation of particles at a point and in an emitter's region, and, for data with layered rooms, each system's
// element on a layer of the current room.
#pragma once

#include "Files/Particle/ParticleType.h"

#include <cstdint>
#include <vector>

struct SParticleEmitter
{
    bool exists;
    int32_t stream_number;
    float xmin, xmax, ymin, ymax;
    int32_t distribution;
    int32_t shape;
    int32_t stream_type;
};

struct SParticleSystem
{
    // Slots 0..particle_count-1 hold the live particles, oldest first; the list's size is its capacity.
    std::vector<SParticle> particles;
    int32_t particle_count;
    // One record per slot; a destroyed emitter keeps its slot.
    std::vector<SParticleEmitter> emitters;
    bool draw_old_to_new;
    float depth;
    float x, y;
    bool auto_update;
    bool auto_draw;
    int32_t element_id;
    int32_t layer_id;
    bool room_bound;
};

int ParticleSystem_Create(int layer, bool persistent);
bool ParticleSystem_Exists(int id);
// The record of an existing system; null for a bad id.
SParticleSystem* ParticleSystem_Get(int id);
int ParticleSystem_Count();
void ParticleSystem_Clear(int id);
void ParticleSystem_Destroy(int id);
void ParticleSystem_DestroyAll();
void ParticleSystem_SetDrawOrder(int id, bool oldToNew);
void ParticleSystem_SetDepth(int id, float depth);
void ParticleSystem_SetPosition(int id, float x, float y);
void ParticleSystem_SetAutoUpdate(int id, bool on);
void ParticleSystem_SetAutoDraw(int id, bool on);
int ParticleSystem_GetLayer(int id);
void ParticleSystem_SetLayer(int id, int layer);
void ParticleSystem_ClearParticles(int id);
int ParticleSystem_ParticleCount(int id);
void ParticleSystem_CreateParticles(int id, int type, int number, float x, float y);
void ParticleSystem_CreateParticlesColour(int id, int type, int colour, int number, float x, float y);

int ParticleEmitter_Create(int system);
bool ParticleEmitter_Exists(int system, int index);
void ParticleEmitter_Clear(int system, int index);
void ParticleEmitter_Destroy(int system, int index);
void ParticleEmitter_DestroyAll(int system);
void ParticleEmitter_SetRegion(int system, int index, int shape, int distribution, float xmin, float xmax, float ymin,
                               float ymax);
void ParticleEmitter_Burst(int system, int index, int type, int number);
void ParticleEmitter_SetStream(int system, int index, int type, int number);

// Room changes with layered rooms: the ending room loses every system's element and its room-bound systems; the
// starting room gets an element for every system without one.
void Particle_RoomEnd();
void Particle_RoomStart();
