/*
 * Keeps the table of particle systems with their particles and emitters. An id is an index into
 * that table, and destroyed systems leave a null slot that a later creation reuses. With
 * new-format data each system is also tied to the current room through a layer element, which is
 * replaced when depth or layer changes, taken out at the room's end and made again at the next
 * room's start. Particles come in through AddParticles, whether created directly or by an
 * emitter's burst.
 */
#include "Files/Particle/ParticleSystem.h"

#include "Files/Room/Layer.h"
#include "Files/Run/RunState.h"
#include "Files/Runner/HeaderChunk.h"
#include "Files/Support/Console.h"
#include "Files/Support/Random.h"

#include <algorithm>
#include <cmath>

namespace
{
// Owns the systems. Null entries are free slots and stay in place so that the other ids remain
// valid.
std::vector<SParticleSystem*>& Systems()
{
    static std::vector<SParticleSystem*> systems;
    return systems;
}

// Also returns emitters that were destroyed, as long as their slot is there. The pointer goes into
// a vector, so it must not be kept across the creation of another emitter.
SParticleEmitter* Emitter(int system, int index)
{
    SParticleSystem* s = ParticleSystem_Get(system);
    if (s == nullptr || index < 0 || static_cast<size_t>(index) >= s->emitters.size()) return nullptr;
    return &s->emitters[static_cast<size_t>(index)];
}

SParticleEmitter* ExistingEmitter(int system, int index)
{
    SParticleEmitter* e = Emitter(system, index);
    return e != nullptr && e->exists ? e : nullptr;
}

// Resetting the id to -1 records that there is no element, which keeps a second call from removing
// it again and tells Particle_RoomStart to make a new one.
void RemoveElement(SParticleSystem* s)
{
    if (s->element_id != -1) Layer_RemoveElement(g_CurrentRoom, s->element_id, true, false);
    s->element_id = -1;
}

// A fresh element already pointing at its system, or null when none is to be had. It must then be
// placed or given back to the pool.
CLayerParticleElement* NewElement(int id)
{
    CLayerParticleElement* element = Layer_NewParticleElement();
    if (element != nullptr) element->m_systemId = id;
    return element;
}

// Puts the element in the current room at a depth (on a layer made for it when none of that depth exists); the
// element's id, or -1 with the element returned to its pool.
int PlaceAtDepth(CLayerParticleElement* element, int depth)
{
    const int id = Layer_AddElementAtDepth(g_CurrentRoom, depth, element, true, true);
    if (id == -1) LayerPool_ReturnElement(element);
    return id;
}

// Adds the element to a layer of the current room; -1 with the element taken out again on failure.
int PlaceOnLayer(CLayer* layer, CLayerParticleElement* element)
{
    const int id = Layer_AddElement(g_CurrentRoom, layer, element, true);
    if (id == -1) LayerPool_ReturnElement(element);
    return id;
}

// Layers are sought by whole depths. The cast cuts towards zero: 50.9 becomes 50 and -0.5 becomes
// 0.
int TruncatedDepth(float depth)
{
    return static_cast<int>(depth);
}

// Leaves the element, the layer id and the room binding alone; callers deal with those themselves.
// Shrinking after clearing asks for the memory back, which clearing alone does not do.
void ResetSystem(SParticleSystem* s)
{
    s->particles.clear();
    s->particles.shrink_to_fit();
    s->particle_count = 0;
    s->emitters.clear();
    s->emitters.shrink_to_fit();
    s->draw_old_to_new = true;
    s->depth = 0.0f;
    s->x = s->y = 0.0f;
    s->auto_update = true;
    s->auto_draw = true;
}

// A sample on [0, 1) of a distribution: linear (and unknown kinds), gaussian or inverse gaussian.
double Distribution(int kind)
{
    if (kind != 1 && kind != 2) return Random_Real(1.0);
    double x;
    // Rejection sampling: x is uniform from -3 to 3 and is kept with probability exp(-x * x / 2),
    // which leaves a bell curve around 0. A value near 0 is nearly always kept, one near 3 about
    // once in ninety tries.
    do
        x = (Random_Real(1.0) - 0.5) * 6.0;
    while (!(std::exp(-x * x / 2.0) > Random_Real(1.0)));
    // Moves the peak to the middle: x = 0 gives 0.5.
    if (kind == 1) return (x + 3.0) / 6.0;
    // Swaps the halves so that the peak falls on both ends: x = 0.6 gives 0.1 and x = -0.6 gives
    // 0.9.
    return (x < 0.0 ? x + 6.0 : x) / 6.0;
}

// A point of the emitter's region; pairs outside an ellipse or a diamond are drawn again.
void RegionPoint(const SParticleEmitter& e, float* x, float* y)
{
    double u, v;
    for (;;)
    {
        u = Distribution(e.distribution);
        v = Distribution(e.distribution);
        // Two inverse gaussian samples would gather in the corners. Replacing one of them, picked
        // at random, with a uniform sample spreads the points along the edges instead. A line
        // (shape 3) uses u for both coordinates and needs no such step.
        if (e.distribution == 2 && e.shape != 3)
        {
            const double r1 = Random_Real(1.0), r2 = Random_Real(1.0);
            if (r1 < 0.5)
                u = r2;
            else
                v = r2;
        }
        // Tested in the unit square, before scaling: the ellipse is the circle of radius 0.5
        // around its middle. The diamond below uses the sum of the distances, so (0.9, 0.9) fails
        // both tests and (0.5, 0.9) passes both.
        if (e.shape == 1 && (u - 0.5) * (u - 0.5) + (v - 0.5) * (v - 0.5) > 0.25) continue;
        if (e.shape == 2 && std::fabs(u - 0.5) + std::fabs(v - 0.5) > 0.5) continue;
        break;
    }
    *x = static_cast<float>(e.xmin + (e.xmax - e.xmin) * u);
    *y = static_cast<float>(e.ymin + (e.ymax - e.ymin) * (e.shape == 3 ? u : v));
}

// The index of the first new particle, or -1 when the system or type is bad (reported).
int AddParticles(int id, int type, int number, float x, float y)
{
    SParticleSystem* s = ParticleSystem_Get(id);
    if (s == nullptr)
    {
        DebugConsole->Output("part_particles_create :: particle system does not exist!");
        return -1;
    }
    if (!ParticleType_Exists(type))
    {
        DebugConsole->Output("part_particles_create :: particle type does not exist!");
        return -1;
    }
    // A number of zero or less adds nothing and still returns this index, which then equals the
    // count.
    const int first = s->particle_count;
    for (int i = 0; i < number; ++i)
    {
        // The vector's size is only the room available; particle_count says how many entries are
        // in use. Growing by 100 at a time avoids a resize for each particle.
        if (s->particle_count >= static_cast<int>(s->particles.size())) s->particles.resize(s->particles.size() + 100);
        SParticle& p = s->particles[static_cast<size_t>(s->particle_count++)];
        // The slot may still hold an earlier particle's values, so it is reset before
        // Particle_Init fills it from the type.
        p = SParticle{};
        Particle_Init(type, &p, x, y);
    }
    return first;
}
} // namespace

// Gives null for ids out of range and for destroyed systems alike. The other functions lean on
// this, so a stale id makes them do nothing. An id may name a different system once its slot is
// reused.
SParticleSystem* ParticleSystem_Get(int id)
{
    const std::vector<SParticleSystem*>& systems = Systems();
    if (id < 0 || static_cast<size_t>(id) >= systems.size()) return nullptr;
    return systems[static_cast<size_t>(id)];
}

bool ParticleSystem_Exists(int id)
{
    return ParticleSystem_Get(id) != nullptr;
}

// Counts slots, free ones included, so loops up to it must expect null from ParticleSystem_Get.
int ParticleSystem_Count()
{
    return static_cast<int>(Systems().size());
}

// With new-format data the layer element is placed first and the system made only afterwards, so a
// failure returns -1 with the table unchanged. With older data there is no element, and both
// arguments are ignored.
int ParticleSystem_Create(int layer, bool persistent)
{
    CLayerParticleElement* element = nullptr;
    CLayer* target = nullptr;
    if (g_bNewFormatData)
    {
        element = Layer_NewParticleElement();
        if (element == nullptr) return -1;
        int elementId = -1;
        if (layer == -1)
            elementId = PlaceAtDepth(element, 0);
        else
        {
            CRoom* room = Layer_GetTargetRoom();
            target = Layer_FindById(room, layer);
            if (target == nullptr)
            {
                // The element has not been placed yet, so it must go back to the pool here. When
                // placing fails, the Place helpers have already given it back.
                LayerPool_ReturnElement(element);
                return -1;
            }
            // An element can be put only into the current room. If another room is the target, it
            // goes to depth 0 of the current one, while the layer's id and depth are still
            // recorded below.
            elementId = room == g_CurrentRoom ? PlaceOnLayer(target, element) : PlaceAtDepth(element, 0);
        }
        if (elementId == -1) return -1;
    }
    std::vector<SParticleSystem*>& systems = Systems();
    // Takes the lowest free slot. If there is none, the index equals the table's size and the
    // table grows by one.
    auto slot = std::find(systems.begin(), systems.end(), nullptr);
    const int id = static_cast<int>(slot - systems.begin());
    if (slot == systems.end()) systems.push_back(nullptr);
    auto* s = new SParticleSystem{};
    // Value initialisation would leave these at 0, which could be a real id; -1 means none.
    s->element_id = s->layer_id = -1;
    ResetSystem(s);
    systems[static_cast<size_t>(id)] = s;
    if (element != nullptr)
    {
        // The element was placed before the slot was known, so it learns its system's id only now.
        element->m_systemId = id;
        s->element_id = element->m_id;
        s->room_bound = !persistent;
        if (target != nullptr)
        {
            s->layer_id = layer;
            s->depth = static_cast<float>(target->m_depth);
        }
    }
    return id;
}

// Empties the system but keeps its id. With new-format data it also loses its element, layer and
// room binding, so it has no element until its depth or layer is set or the next room starts, and
// a room's end no longer destroys it.
void ParticleSystem_Clear(int id)
{
    SParticleSystem* s = ParticleSystem_Get(id);
    if (s == nullptr) return;
    ResetSystem(s);
    if (g_bNewFormatData)
    {
        RemoveElement(s);
        s->layer_id = -1;
        s->room_bound = false;
    }
}

void ParticleSystem_Destroy(int id)
{
    SParticleSystem* s = ParticleSystem_Get(id);
    if (s == nullptr) return;
    // Must come before the delete, as it takes the element that refers to this id out of the room.
    ParticleSystem_Clear(id);
    delete s;
    Systems()[static_cast<size_t>(id)] = nullptr;
}

void ParticleSystem_DestroyAll()
{
    // Used at start-up and shutdown, when the room's layers (which own the elements) are not there or are freed by
    // the room itself: the elements are forgotten rather than removed.
    std::vector<SParticleSystem*>& systems = Systems();
    for (size_t i = 0; i < systems.size(); ++i)
    {
        // With the id at -1, the destruction below skips the removal of the element.
        if (systems[i] != nullptr) systems[i]->element_id = -1;
        ParticleSystem_Destroy(static_cast<int>(i));
    }
    systems.clear();
    systems.shrink_to_fit();
}

void ParticleSystem_SetDrawOrder(int id, bool oldToNew)
{
    if (SParticleSystem* s = ParticleSystem_Get(id)) s->draw_old_to_new = oldToNew;
}

// With new-format data the element is replaced by one at the new depth, and any layer chosen
// before is forgotten. The system keeps the exact depth; only the element's is cut to a whole
// number.
void ParticleSystem_SetDepth(int id, float depth)
{
    SParticleSystem* s = ParticleSystem_Get(id);
    if (s == nullptr) return;
    s->depth = depth;
    if (!g_bNewFormatData) return;
    RemoveElement(s);
    s->layer_id = -1;
    if (CLayerParticleElement* element = NewElement(id)) s->element_id = PlaceAtDepth(element, TruncatedDepth(depth));
}

void ParticleSystem_SetPosition(int id, float x, float y)
{
    if (SParticleSystem* s = ParticleSystem_Get(id)) s->x = x, s->y = y;
}

void ParticleSystem_SetAutoUpdate(int id, bool on)
{
    if (SParticleSystem* s = ParticleSystem_Get(id)) s->auto_update = on;
}

void ParticleSystem_SetAutoDraw(int id, bool on)
{
    if (SParticleSystem* s = ParticleSystem_Get(id)) s->auto_draw = on;
}

int ParticleSystem_GetLayer(int id)
{
    const SParticleSystem* s = ParticleSystem_Get(id);
    return s != nullptr ? s->layer_id : -1;
}

// The layer id is stored even if the element cannot be put there, so Particle_RoomStart looks for
// that layer again in the next room. The system's own depth is not changed and serves as the
// fallback.
void ParticleSystem_SetLayer(int id, int layer)
{
    SParticleSystem* s = ParticleSystem_Get(id);
    if (s == nullptr || !g_bNewFormatData) return;
    RemoveElement(s);
    CLayerParticleElement* element = NewElement(id);
    s->layer_id = layer;
    if (element == nullptr) return;
    CRoom* room = Layer_GetTargetRoom();
    // The layer is looked up only when the target room is the current one, since elements are
    // added only to that room.
    CLayer* target = room == g_CurrentRoom ? Layer_FindById(room, layer) : nullptr;
    if (target != nullptr)
    {
        s->element_id = PlaceOnLayer(target, element);
        if (s->element_id != -1) return;
        // The failed placement gave the first element back to the pool, so it must not be used
        // again.
        element = NewElement(id);
        if (element == nullptr) return;
    }
    s->element_id = PlaceAtDepth(element, TruncatedDepth(s->depth));
}

// Removes the particles alone; emitters, position, depth and flags stay, unlike in
// ParticleSystem_Clear.
void ParticleSystem_ClearParticles(int id)
{
    SParticleSystem* s = ParticleSystem_Get(id);
    if (s == nullptr) return;
    s->particles.clear();
    s->particles.shrink_to_fit();
    s->particle_count = 0;
}

int ParticleSystem_ParticleCount(int id)
{
    const SParticleSystem* s = ParticleSystem_Get(id);
    return s != nullptr ? s->particle_count : 0;
}

void ParticleSystem_CreateParticles(int id, int type, int number, float x, float y)
{
    AddParticles(id, type, number, x, y);
}

// Overrides the colour that Particle_Init left. With 40 particles present and 20 created, first is
// 40 and entries 40 to 59 are recoloured.
void ParticleSystem_CreateParticlesColour(int id, int type, int colour, int number, float x, float y)
{
    const int first = AddParticles(id, type, number, x, y);
    if (first < 0) return;
    SParticleSystem* s = ParticleSystem_Get(id);
    for (int i = first; i < s->particle_count; ++i)
        s->particles[static_cast<size_t>(i)].colour = colour;
}

// Reuses the first destroyed emitter's slot before adding one, and resets it so that no old region
// or stream carries over.
int ParticleEmitter_Create(int system)
{
    SParticleSystem* s = ParticleSystem_Get(system);
    if (s == nullptr) return -1;
    auto slot =
        std::find_if(s->emitters.begin(), s->emitters.end(), [](const SParticleEmitter& e) { return !e.exists; });
    const int index = static_cast<int>(slot - s->emitters.begin());
    if (slot == s->emitters.end()) s->emitters.emplace_back();
    SParticleEmitter& e = s->emitters[static_cast<size_t>(index)];
    e = SParticleEmitter{};
    e.exists = true;
    return index;
}

bool ParticleEmitter_Exists(int system, int index)
{
    return ExistingEmitter(system, index) != nullptr;
}

// Puts region and stream back to their defaults while the emitter keeps its index.
void ParticleEmitter_Clear(int system, int index)
{
    if (SParticleEmitter* e = ExistingEmitter(system, index))
    {
        *e = SParticleEmitter{};
        e->exists = true;
    }
}

// Only drops the flag. The slot stays, so the indexes of the other emitters do not shift.
void ParticleEmitter_Destroy(int system, int index)
{
    if (SParticleEmitter* e = Emitter(system, index)) e->exists = false;
}

void ParticleEmitter_DestroyAll(int system)
{
    if (SParticleSystem* s = ParticleSystem_Get(system))
    {
        s->emitters.clear();
        s->emitters.shrink_to_fit();
    }
}

// The bounds need no order: with xmin 100 and xmax 0, a sample of 0.25 lands at 75.
void ParticleEmitter_SetRegion(int system, int index, int shape, int distribution, float xmin, float xmax, float ymin,
                               float ymax)
{
    if (SParticleEmitter* e = ExistingEmitter(system, index))
    {
        e->shape = shape;
        e->distribution = distribution;
        e->xmin = xmin, e->xmax = xmax, e->ymin = ymin, e->ymax = ymax;
    }
}

void ParticleEmitter_Burst(int system, int index, int type, int number)
{
    SParticleEmitter* e = ExistingEmitter(system, index);
    if (e == nullptr) return;
    // A negative number is a chance instead of a count: -5 makes one particle if Random_Int(5)
    // returns 0, and nothing otherwise.
    if (number < 0)
    {
        if (Random_Int(-number) != 0) return;
        number = 1;
    }
    SParticleSystem* s = ParticleSystem_Get(system);
    const size_t wanted = static_cast<size_t>(s->particle_count) + static_cast<size_t>(number);
    // Makes room for the whole burst at once, so AddParticles need not grow the vector in steps of
    // 100. With 10 particles and a burst of 500 the size becomes 510. It never shrinks, as a
    // larger vector is left alone.
    if (s->particles.size() <= wanted) s->particles.resize(wanted);
    const SParticleEmitter region = *e;
    for (int i = 0; i < number; ++i)
    {
        float x, y;
        RegionPoint(region, &x, &y);
        // Each particle needs its own call because each has its own point. A bad type is therefore
        // reported once per particle.
        ParticleSystem_CreateParticles(system, type, 1, x, y);
    }
}

// Only stores the type and number; nothing is emitted here. A missing system or emitter is
// reported on the console.
void ParticleEmitter_SetStream(int system, int index, int type, int number)
{
    if (!ParticleSystem_Exists(system))
    {
        DebugConsole->Output("part_emitter_stream :: particle system does not exist!");
        return;
    }
    SParticleEmitter* e = Emitter(system, index);
    if (e == nullptr)
    {
        DebugConsole->Output("part_emitter_stream :: specified emitter does not exist");
        return;
    }
    e->stream_type = type;
    e->stream_number = number;
}

// Has to run while g_CurrentRoom is still the room that is ending, because the elements are
// removed from it. Surviving systems are left with an element id of -1, which Particle_RoomStart
// looks for.
void Particle_RoomEnd()
{
    if (!g_bNewFormatData) return;
    std::vector<SParticleSystem*>& systems = Systems();
    for (SParticleSystem* s : systems)
        if (s != nullptr) RemoveElement(s);
    for (size_t i = 0; i < systems.size(); ++i)
        if (systems[i] != nullptr && systems[i]->room_bound) ParticleSystem_Destroy(static_cast<int>(i));
}

// Has to run once g_CurrentRoom is the new room. Systems that already have an element are skipped;
// the others return to the layer with their stored id if the room has one, or else to their depth.
void Particle_RoomStart()
{
    if (!g_bNewFormatData) return;
    std::vector<SParticleSystem*>& systems = Systems();
    for (size_t i = 0; i < systems.size(); ++i)
    {
        SParticleSystem* s = systems[i];
        if (s == nullptr || s->element_id != -1) continue;
        const int id = static_cast<int>(i);
        CLayerParticleElement* element = NewElement(id);
        if (element == nullptr) continue;
        if (CLayer* layer = Layer_FindById(g_CurrentRoom, s->layer_id))
        {
            s->element_id = PlaceOnLayer(layer, element);
            if (s->element_id != -1) continue;
            // As in ParticleSystem_SetLayer, the refused element is back in the pool and a new one
            // is needed for the placement by depth.
            element = NewElement(id);
            if (element == nullptr) continue;
        }
        s->element_id = PlaceAtDepth(element, TruncatedDepth(s->depth));
    }
}
