// Drawing particles with a sprite frame: one textured quad per selected particle, straight from the particle
// buffers into the vertex batch in chunks the batch can take.
#include "Files/Code/ArgReaders.h"
#include "Files/Code/Builtins.h"
#include "Files/Function/Function_PhysicsParticles.h"
#include "Files/Graphics/DrawColour.h"
#include "Files/Graphics/TextureTable.h"
#include "Files/Graphics_API/CommonOpenGL/VertexBatch.h"
#include "Files/Physics/PhysicsParticles.h"
#include "Files/Physics/PhysicsWorld_Class.h"
#include "Files/Sprite/Sprite.h"
#include "Files/Sprite/SpriteTable.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int kVertexFormat = 24; // position, colour, texture coordinates
constexpr float kRotationThreshold = 0.001f;

// The sprite frame a draw uses: its texture and coordinates, trimmed size and where its image starts relative to
// the sprite origin.
struct SParticleFrame
{
    SGLTexture* texture;
    float uL, vT, uR, vB;
    float width, height;
    float offsetX, offsetY; // frame offset - sprite origin
};

bool FrameOf(int32_t spriteIndex, int32_t subImage, SParticleFrame* out)
{
    const CSprite* sprite = Sprite_Data(spriteIndex);
    if (sprite == nullptr || sprite->WrapFrame(subImage) < 0) return false;
    const TKTPageEntry* entry = sprite->GetPageEntry(subImage);
    if (entry == nullptr || !GR_Texture_Exists(entry->tex)) return false;
    const STexturePage* page = GR_Texture_GetPage(entry->tex);
    if (page == nullptr) return false;
    out->texture = page->texture;
    out->uL = entry->x * page->texelWidth;
    out->vT = entry->y * page->texelHeight;
    out->uR = (entry->x + entry->w) * page->texelWidth;
    out->vB = (entry->y + entry->h) * page->texelHeight;
    // A frame trimmed to nothing still draws a one-pixel quad; the shared page entry is left as it is.
    out->width = std::max<float>(1.0f, entry->cropW);
    out->height = std::max<float>(1.0f, entry->cropH);
    out->offsetX = static_cast<float>(entry->xoff - sprite->m_xOrigin);
    out->offsetY = static_cast<float>(entry->yoff - sprite->m_yOrigin);
    return true;
}

bool Selected(const CParticleSystem& system, int32_t i, uint32_t typeMask, int32_t category)
{
    const uint32_t flags = system.GetFlagsBuffer()[i];
    return (flags == 0 || (flags & typeMask) != 0) && (category == 0 || system.GetUserDataBuffer()[i] == category);
}

uint32_t VertexColour(const SParticleColour& c)
{
    return static_cast<uint32_t>(c.r) | static_cast<uint32_t>(c.g) << 8 | static_cast<uint32_t>(c.b) << 16 |
           static_cast<uint32_t>(c.a) << 24;
}

// Corners top-left, top-right, bottom-right, bottom-left, drawn as the triangles (0, 1, 2) and (2, 3, 0).
void EmitQuad(SVertexPCT* v, const float* x, const float* y, uint32_t colour, const SParticleFrame& f)
{
    const float us[4] = {f.uL, f.uR, f.uR, f.uL}, vs[4] = {f.vT, f.vT, f.vB, f.vB};
    const float z = GR_Draw_GetDepth();
    for (int k = 0; k < 4; ++k)
        v[k] = {x[k], y[k], z, colour, us[k], vs[k]};
}

// Corner offsets from a particle, and the colour of the quad (ext draws), or none (each particle's own colour).
struct SQuadShape
{
    float dx[4], dy[4];
    bool ownColours;
    uint32_t colour;
};

void DrawSelected(CPhysicsWorld* world, uint32_t typeMask, int32_t category, const SParticleFrame& frame,
                  const SQuadShape& shape)
{
    const CParticleSystem& system = world->m_pParticles->m_system;
    const int32_t count = system.GetParticleCount();
    int32_t selected = 0;
    for (int32_t i = 0; i < count; ++i)
        selected += Selected(system, i, typeMask, category);
    const float toPixels = 1.0f / world->m_scale;
    // A chunk fits an empty batch without passing its append limit.
    const int32_t perChunk =
        std::min(BATCH_APPEND_LIMIT, GR_Batch_MaxBytes() / static_cast<int>(sizeof(SVertexPCT))) / 4;
    int32_t next = 0;
    while (selected > 0)
    {
        const int32_t quads = std::min(selected, perChunk);
        auto* v = static_cast<SVertexPCT*>(GR_Batch_AllocQuads(frame.texture, kVertexFormat, quads, QUAD_ROUND));
        if (v == nullptr) return;
        for (int32_t written = 0; written < quads; ++next)
        {
            if (!Selected(system, next, typeMask, category)) continue;
            const b2Vec2 p = system.GetPositionBuffer()[next];
            float x[4], y[4];
            for (int k = 0; k < 4; ++k)
            {
                x[k] = p.x * toPixels + shape.dx[k];
                y[k] = p.y * toPixels + shape.dy[k];
            }
            EmitQuad(v + 4 * written, x, y,
                     shape.ownColours ? VertexColour(system.GetColourBuffer()[next]) : shape.colour, frame);
            ++written;
        }
        selected -= quads;
    }
}
} // namespace

TK_BUILTIN(F_PhysicsParticleDraw)
{
    CPhysicsWorld* world = PhysicsParticles_World("physics_particles_draw");
    SParticleFrame frame{};
    if (world == nullptr || !FrameOf(TKGI32(args, 2), TKGI32(args, 3), &frame)) return;
    const float left = frame.offsetX, top = frame.offsetY;
    const float right = left + frame.width, bottom = top + frame.height;
    const SQuadShape shape{{left, right, right, left}, {top, top, bottom, bottom}, true, 0};
    DrawSelected(world, TKGU32(args, 0), TKGI32(args, 1), frame, shape);
}

TK_BUILTIN(F_PhysicsParticleDrawExt)
{
    CPhysicsWorld* world = PhysicsParticles_World("physics_particle_draw_ext");
    SParticleFrame frame{};
    if (world == nullptr || !FrameOf(TKGI32(args, 2), TKGI32(args, 3), &frame)) return;
    const float xs = TKGF(args, 4), ys = TKGF(args, 5), a = TKGF(args, 6) * PHYSICS_DEG_TO_RAD;
    const uint32_t colour = (static_cast<uint32_t>(TKGI32(args, 7)) & 0xFFFFFFu) |
                            static_cast<uint32_t>(PhysicsParticles_AlphaByte(TKGF(args, 8))) << 24;
    const float left = frame.offsetX * xs, right = (frame.width + frame.offsetX) * xs;
    const float top = frame.offsetY * ys, bottom = (frame.height + frame.offsetY) * ys;
    SQuadShape shape{{left, right, right, left}, {top, top, bottom, bottom}, false, colour};
    if (std::fabs(a) >= kRotationThreshold)
    {
        const float c = std::cos(a), s = std::sin(a);
        for (int k = 0; k < 4; ++k)
        {
            const float dx = shape.dx[k], dy = shape.dy[k];
            shape.dx[k] = dx * c + dy * s;
            shape.dy[k] = -dx * s + dy * c;
        }
    }
    DrawSelected(world, TKGU32(args, 0), TKGI32(args, 1), frame, shape);
}
