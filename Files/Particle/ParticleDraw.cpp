/*
 * Draws particle systems and looks after the built-in shapes. A system is chosen by id or by
 * depth, its particles are walked in age order, and each one is drawn as a sprite frame, an
 * embedded image or a textured quad, in that order of preference. The images and textures sit in
 * one shared SShapes record, filled by the two set-up functions and emptied at shutdown. Resetting
 * or shutting down also empties the system and type tables, and the effects' stored ids are
 * forgotten with them.
 */
#include "Files/Graphics/DrawColour.h"
#include "Files/Graphics/GPUState.h"
#include "Files/Graphics/TextureDraw.h"
#include "Files/Graphics/TextureTable.h"
#include "Files/Graphics_API/CommonOpenGL/VertexBatch.h"
#include "Files/Particle/Effects.h"
#include "Files/Particle/Particle.h"
#include "Files/Particle/ParticleSystem.h"
#include "Files/Graphics/EmbeddedImages.h"
#include "Files/Runner/EmbeddedResources.h"
#include "Files/Sprite/SpriteTable.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int kShapeCount = 14;
// The embedded resource holding shape 0; shape i is entry 1 + i, so shape 13 is entry 14.
constexpr int kFirstShapeEntry = 1;
constexpr float kDegToRad = 0.017453292f;

// Indexed by shape number, so the order is fixed: a type's shape picks its name, image and texture
// by the same index.
const char* const kShapeNames[kShapeCount] = {
    "pt_shape_pixel",     "pt_shape_disk",  "pt_shape_square", "pt_shape_line",  "pt_shape_star",
    "pt_shape_circle",    "pt_shape_ring",  "pt_shape_sphere", "pt_shape_flare", "pt_shape_spark",
    "pt_shape_explosion", "pt_shape_cloud", "pt_shape_smoke",  "pt_shape_snow",
};

struct SShapes
{
    // -1 marks a texture that is not made; creation and shutdown both test for it.
    int textures[kShapeCount] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    // Borrowed from the embedded images: shutdown only clears these pointers and frees nothing.
    TKTPageEntry* images[kShapeCount] = {};
};

SShapes& Shapes()
{
    static SShapes shapes;
    return shapes;
}

// A triangle wave over p from 0 up to 4: -1 at 0, 0 at 1, 1 at 2, 0 at 3, then back towards -1.
float Tri(float p)
{
    return (p > 2.0f ? 4.0f - p : p) - 1.0f;
}

// A quad of the shape texture around the truncated position, turned by the angle (degrees).
bool DrawShapeQuad(SGLTexture* texture, float px, float py, float xscale, float yscale, float angle, uint32_t colour)
{
    auto* v = static_cast<SVertexPCT*>(GR_Batch_AllocQuads(texture, 24, 1, QUAD_ROUND));
    if (v == nullptr) return false;
    // The shape is 64 units wide at scale 1 with its origin in the middle, matching the 32, 32
    // origin given to the image path.
    const float left = -32.0f * xscale, right = 32.0f * xscale, top = -32.0f * yscale, bottom = 32.0f * yscale;
    const float X = std::trunc(px), Y = std::trunc(py);
    const float cx[4] = {left, right, right, left}, cy[4] = {top, top, bottom, bottom};
    float x[4], y[4];
    // With y growing downwards, these signs turn the quad counter-clockwise on screen: at 90
    // degrees an offset of (32, 0) becomes (0, -32), straight up. Angles near zero skip the
    // trigonometry.
    if (std::fabs(angle) >= 0.0001f)
    {
        const float r = angle * kDegToRad, c = std::cos(r), s = std::sin(r);
        for (int i = 0; i < 4; ++i)
            x[i] = X + cx[i] * c + cy[i] * s, y[i] = Y - cx[i] * s + cy[i] * c;
    }
    else
        for (int i = 0; i < 4; ++i)
            x[i] = X + cx[i], y[i] = Y + cy[i];
    // The vertex depth comes from the current drawing state, not from the particle system's own
    // depth.
    const float z = GR_Draw_GetDepth();
    const float u[4] = {0.0f, 1.0f, 1.0f, 0.0f}, w[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    for (int k = 0; k < 4; ++k)
        v[k] = {x[k], y[k], z, colour, u[k], w[k]};
    return true;
}

uint32_t VertexColour(const SParticle& p)
{
    // Alpha goes into the top byte. Without the clamp a value above 1 would overflow that byte and
    // wrap round; 0.5 gives 127 and 1.5 gives 255.
    const int a = std::clamp(static_cast<int>(p.alpha * 255.0f), 0, 255);
    return (static_cast<uint32_t>(a) << 24) | (static_cast<uint32_t>(p.colour) & 0xFFFFFFu);
}

// Draws one particle; false ends the run.
bool DrawParticle(const SParticleSystem& s, const SParticle& p, const SParticleType& t)
{
    // Both wiggles repeat every 16 steps: with seed 0, age 0 gives -1 and age 8 gives +1. The seed
    // shifts the phase so that particles do not swing together, and counting it twice here sets
    // the angle's phase apart from the size's.
    const float wa = Tri(static_cast<float>((p.age + 2 * p.seed) % 16) * 0.25f);
    const float wz = Tri(static_cast<float>((p.age + p.seed) % 16) * 0.25f);
    const float angle = p.angle + (t.ang_relative ? p.direction : 0.0f) + wa * t.ang_wiggle;
    const float size = p.size + wz * t.size_wiggle;
    const float px = p.x + s.x, py = p.y + s.y;
    if (Sprite_Exists(t.sprite))
    {
        const CSprite* sprite = Sprite_Data(t.sprite);
        if (sprite->m_numFrames < 1) return false;
        int frame = p.frame_offset;
        // Stretching spreads the frames over the whole life: age 15 of 30 with 8 frames adds 4.
        // Otherwise the frame moves on by one each step. DrawRange has already turned away
        // lifetimes below 1, so the division has a non-zero divisor.
        if (t.animate) frame += t.stretch ? p.age * sprite->m_numFrames / p.lifetime : p.age;
        sprite->Draw(frame, static_cast<uint32_t>(p.colour), px, py, t.xscale * size, t.yscale * size, angle, p.alpha);
        return true;
    }
    if (t.shape < 0 || t.shape >= kShapeCount) return false;
    SShapes& shapes = Shapes();
    // An embedded image wins over the texture. This call takes its angle in radians, unlike the
    // sprite and quad paths, which take degrees.
    if (TKTPageEntry* image = shapes.images[t.shape])
    {
        GR_TPage_DrawExt(image, static_cast<uint32_t>(p.colour), 32.0f, 32.0f, px, py, t.xscale * size, t.yscale * size,
                         angle * kDegToRad, p.alpha);
        return true;
    }
    SGLTexture* texture = GR_Texture_GetGLTexture(shapes.textures[t.shape]);
    // A shape without a texture draws nothing, but the run goes on with the next particle.
    if (texture != nullptr) DrawShapeQuad(texture, px, py, t.xscale * size, t.yscale * size, angle, VertexColour(p));
    return true;
}

// Draws particles from the first index until the index equals the end, stepping by +1 or -1; the normal blend mode
// is in force afterwards.
void DrawRange(const SParticleSystem& s, int first, int end, int step)
{
    // Assumes normal blending on entry. The mode is then switched only where neighbouring
    // particles differ, which saves state changes.
    bool additive = false;
    for (int i = first; i != end; i += step)
    {
        const SParticle& p = s.particles[static_cast<size_t>(i)];
        // A particle with no lifetime ends the whole walk, whereas one whose type has been
        // destroyed is merely skipped below.
        if (p.lifetime < 1) break;
        const SParticleType* t = ParticleType_Get(p.type);
        if (t == nullptr) continue;
        if (t->additive != additive)
        {
            additive = t->additive;
            GR_D3D_SetBlendMode(additive ? 1 : 0);
        }
        if (!DrawParticle(s, p, *t)) break;
    }
    // Reached after an early break too, so additive blending cannot leak into later drawing.
    GR_D3D_SetBlendMode(0);
}

// New particles are appended, so walking upwards draws the oldest first and leaves the newest on
// top. Walking down an empty system starts at -1, which equals the end, and draws nothing.
void DrawInOrder(const SParticleSystem& s)
{
    if (s.draw_old_to_new)
        DrawRange(s, 0, s.particle_count, 1);
    else
        DrawRange(s, s.particle_count - 1, -1, -1);
}
} // namespace

void ParticleSystem_DrawIt(int id)
{
    if (const SParticleSystem* s = ParticleSystem_Get(id)) DrawInOrder(*s);
}

void Particle_DrawSystem(int id)
{
    const SParticleSystem* s = ParticleSystem_Get(id);
    if (s != nullptr && s->auto_draw) DrawInOrder(*s);
}

float Particle_GetMaxSystemDepth()
{
    float best = PARTICLE_NO_DEPTH;
    // The flag lets the first system found count whatever its depth, even one below the "none"
    // value.
    bool found = false;
    for (int i = 0; i < ParticleSystem_Count(); ++i)
    {
        const SParticleSystem* s = ParticleSystem_Get(i);
        if (s == nullptr || !s->auto_draw) continue;
        if (!found || s->depth > best) best = s->depth;
        found = true;
    }
    return best;
}

float Particle_GetNextSystemDepth(float depth)
{
    float best = PARTICLE_NO_DEPTH;
    bool found = false;
    for (int i = 0; i < ParticleSystem_Count(); ++i)
    {
        const SParticleSystem* s = ParticleSystem_Get(i);
        // Strictly smaller, so systems sharing a depth are passed in one step: with depths 50, 50
        // and -10, asking after 50 gives -10.
        if (s == nullptr || !s->auto_draw || !(s->depth < depth)) continue;
        if (!found || s->depth > best) best = s->depth;
        found = true;
    }
    return best;
}

void Particle_DrawSystemsAtDepth(float depth)
{
    for (int i = 0; i < ParticleSystem_Count(); ++i)
    {
        const SParticleSystem* s = ParticleSystem_Get(i);
        // Depths are compared with a small tolerance; systems at the same depth are drawn in slot
        // order.
        if (s != nullptr && s->auto_draw && std::fabs(s->depth - depth) < 0.01f) DrawInOrder(*s);
    }
}

void Particle_CreateShapeTextures()
{
    SShapes& shapes = Shapes();
    for (int i = 0; i < kShapeCount; ++i)
    {
        // Textures already made are kept, so a repeated call only fills the gaps.
        if (shapes.textures[i] >= 0) continue;
        const int entry = kFirstShapeEntry + i;
        const void* data = EmbeddedResources_GetData(entry);
        if (data != nullptr) shapes.textures[i] = GR_Texture_CreateFromData(data, EmbeddedResources_GetSize(entry));
    }
}

void Particle_FindShapeImages()
{
    SShapes& shapes = Shapes();
    for (int i = 0; i < kShapeCount; ++i)
    {
        const SEmbeddedImage* image = EMBI_Find(kShapeNames[i], true);
        // Overwrites earlier results; a name not found leaves null, and that shape falls back on
        // its texture.
        shapes.images[i] = image != nullptr ? image->page : nullptr;
    }
}

int Particle_ShapeTexture(int shape)
{
    return shape >= 0 && shape < kShapeCount ? Shapes().textures[shape] : -1;
}

// Empties the tables but keeps the shape textures and images, which do not depend on them.
void Particle_ResetAll()
{
    ParticleType_DestroyAll();
    ParticleSystem_DestroyAll();
    Effect_ForgetTypes();
}

void Particle_Shutdown()
{
    ParticleSystem_DestroyAll();
    ParticleType_DestroyAll();
    Effect_ForgetTypes();
    SShapes& shapes = Shapes();
    for (int& texture : shapes.textures)
    {
        if (texture >= 0) GR_Texture_Free(texture);
        // Marks the slot as unmade, so a second shutdown does not free it twice and the texture
        // can be created again.
        texture = -1;
    }
    std::fill(std::begin(shapes.images), std::end(shapes.images), nullptr);
}
