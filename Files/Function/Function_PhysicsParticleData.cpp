// Particle data into buffers: for each particle in index order the fields the flag bits ask for (flags, position,
// velocity, colour, category), written at the buffer's position, which is then put back where it was.
#include "Files/Buffer/Buffer_Manager.h"
#include "Files/Buffer/IBuffer.h"
#include "Files/Code/ArgReaders.h"
#include "Files/Code/Builtins.h"
#include "Files/Code/ErrorReport.h"
#include "Files/Function/BuiltinResult.h"
#include "Files/Function/Function_PhysicsParticles.h"
#include "Files/Physics/PhysicsParticles.h"
#include "Files/Physics/PhysicsWorld_Class.h"

namespace
{
constexpr uint32_t kDataFlags = 1;
constexpr uint32_t kDataPosition = 2;
constexpr uint32_t kDataVelocity = 4;
constexpr uint32_t kDataColour = 8;
constexpr uint32_t kDataCategory = 16;

bool Put(IBuffer* buffer, int type, double value)
{
    RValue v;
    Result_SetReal(v, value);
    return buffer->Write(type, &v) == BUFFER_OK;
}

// Writes particles first .. end - 1; the number written in full, or -1 when the range is not within the particles.
int32_t WriteParticles(const CPhysicsWorld* world, IBuffer* buffer, int32_t first, int32_t end, uint32_t flags)
{
    const CParticleSystem& system = world->m_pParticles->m_system;
    if (first < 0 || first >= system.GetParticleCount() || first > end || end > system.GetParticleCount()) return -1;
    const float toPixels = 1.0f / world->m_scale;
    const int32_t start = buffer->m_Position;
    int32_t written = 0;
    for (int32_t i = first; i < end; ++i)
    {
        bool ok = true;
        if (flags & kDataFlags) ok = ok && Put(buffer, BUFFER_U32, system.GetFlagsBuffer()[i]);
        if (flags & kDataPosition)
        {
            ok = ok && Put(buffer, BUFFER_F32, system.GetPositionBuffer()[i].x * toPixels);
            ok = ok && Put(buffer, BUFFER_F32, system.GetPositionBuffer()[i].y * toPixels);
        }
        if (flags & kDataVelocity)
        {
            ok = ok && Put(buffer, BUFFER_F32, system.GetVelocityBuffer()[i].x * toPixels);
            ok = ok && Put(buffer, BUFFER_F32, system.GetVelocityBuffer()[i].y * toPixels);
        }
        if (flags & kDataColour)
        {
            const SParticleColour c = system.GetColourBuffer()[i];
            const uint32_t word = static_cast<uint32_t>(c.a) << 24 | static_cast<uint32_t>(c.r) << 16 |
                                  static_cast<uint32_t>(c.g) << 8 | c.b;
            ok = ok && Put(buffer, BUFFER_U32, word);
        }
        if (flags & kDataCategory) ok = ok && Put(buffer, BUFFER_S32, system.GetUserDataBuffer()[i]);
        // A buffer that is full keeps what fitted; the count says how many particles were written whole.
        if (!ok) break;
        ++written;
    }
    buffer->Seek(0, start);
    return written;
}

// The buffer argument, or null after "Illegal Buffer Index".
IBuffer* BufferOrReport(RValue* args, int index)
{
    IBuffer* buffer = Buffer_Get(TKGI32(args, index));
    if (buffer == nullptr) Error_ReportWithContext("Illegal Buffer Index", false);
    return buffer;
}
} // namespace

TK_BUILTIN(F_PhysicsParticleGetData)
{
    Result_SetReal(result, -1);
    CPhysicsWorld* world = PhysicsParticles_World("physics_particle_data");
    if (world == nullptr) return;
    IBuffer* buffer = BufferOrReport(args, 0);
    if (buffer == nullptr) return;
    const int32_t count = world->m_pParticles->m_system.GetParticleCount();
    // No particles is nothing to write, not a failure.
    Result_SetReal(result, count == 0 ? 0 : WriteParticles(world, buffer, 0, count, TKGU32(args, 1)));
}

TK_BUILTIN(F_PhysicsParticleGetDataParticle)
{
    Result_SetReal(result, -1);
    CPhysicsWorld* world = PhysicsParticles_World("physics_particle_get_data_particle");
    if (world == nullptr) return;
    IBuffer* buffer = BufferOrReport(args, 1);
    if (buffer == nullptr) return;
    const int32_t index = TKGI32(args, 0);
    // Registered with two arguments but reading three: the flags are read only when the caller passed them.
    const uint32_t flags = argc > 2 ? TKGU32(args, 2) : 0;
    Result_SetReal(result, WriteParticles(world, buffer, index, index + 1, flags));
}

TK_BUILTIN(F_PhysicsParticleGroupGetData)
{
    CPhysicsWorld* world = PhysicsParticles_World("physics_particle_group_get_data");
    if (world == nullptr) return;
    IBuffer* buffer = BufferOrReport(args, 1);
    if (buffer == nullptr) return;
    if (const CParticleGroup* group = world->m_pParticles->Group(TKGI32(args, 0)))
        WriteParticles(world, buffer, group->GetBufferIndex(), group->GetBufferIndex() + group->GetParticleCount(),
                       TKGU32(args, 2));
}
