// Particles drawn on a real OpenGL device and read back: the built-in shape textures at their size, the size and
// angle wiggles, additive blending, the interleaving with instances in a room without layers (a system at -5e8
// included) and systems as layer elements in a room with layers.
#include "support/DrawGame.h"
#include "support/RoomDrawState.h"
#include "support/SmallGame.h"
#include "support/BuiltinCall.h"
#include "support/GLTestDevice.h"
#include "gamedata/EmbeddedImageWriter.h"
#include "gamedata/TexturePageWriter.h"

#include "Files/Base/RValue.h"
#include "Files/Base/StringValue.h"
#include "Files/Code/Builtins.h"
#include "Files/Function/Function_Particle.h"
#include "Files/Graphics/AppSurface.h"
#include "Files/Graphics/Camera.h"
#include "Files/Graphics/DrawColour.h"
#include "Files/Graphics/EmbeddedImages.h"
#include "Files/Graphics/GPUState.h"
#include "Files/Graphics/GUITransform.h"
#include "Files/Graphics/Matrix.h"
#include "Files/Graphics/Surface.h"
#include "Files/Graphics/TextureTable.h"
#include "Files/Graphics/ViewRect.h"
#include "Files/Graphics/Views.h"
#include "Files/Graphics_API/CommonOpenGL/Device.h"
#include "Files/Graphics_API/CommonOpenGL/Transforms.h"
#include "Files/Particle/Effects.h"
#include "Files/Particle/Particle.h"
#include "Files/Particle/ParticleSystem.h"
#include "Files/Room/RoomDraw.h"
#include "Files/Runner/EmbeddedResources.h"

#include <gtest/gtest.h>

#include <tuple>

namespace
{
constexpr int kSize = 128;
constexpr int kShapeSquare = 2;

class ParticleDrawEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        ASSERT_TRUE(m_device.Open(kSize));
        EmbeddedResources_Init(g_EmbeddedResourceTable);
        Particle_CreateShapeTextures();
    }
    void TearDown() override
    {
        Particle_Shutdown();
        m_device.Close();
    }
    CGLTestDevice m_device;
};

const auto* const s_Environment = ::testing::AddGlobalTestEnvironment(new ParticleDrawEnvironment);

// The colour of a window pixel without its alpha, 0xBBGGRR.
uint32_t Rgb(int x, int y)
{
    return ReadWindowPixel(x, y, kSize) & 0xFFFFFFu;
}

class ParticleDrawGL : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(GR_D3D_IsInitialised());
        ASSERT_GE(Particle_ShapeTexture(kShapeSquare), 0);
        ParticleSystem_DestroyAll();
        ParticleType_DestroyAll();
        Test_ResetRoomDrawState(kSize);
        ASSERT_TRUE(Start_Frame());
    }
    void TearDown() override
    {
        End_Frame(false);
        ParticleSystem_DestroyAll();
        ParticleType_DestroyAll();
        g_CameraManager.Clear();
    }

    // A system at a depth holding one still square particle of a colour and size at (x, y).
    static int SquareSystem(float depth, int colour, float size, float x, float y, bool additive = false)
    {
        const int type = ParticleType_Create();
        ParticleType_SetShape(type, kShapeSquare);
        ParticleType_SetColour1(type, colour);
        ParticleType_SetSize(type, size, size, 0, 0);
        ParticleType_SetBlend(type, additive);
        const int system = ParticleSystem_Create(-1, true);
        ParticleSystem_SetDepth(system, depth);
        ParticleSystem_CreateParticles(system, type, 1, x, y);
        return system;
    }

    static SGDRoom Room(int colour)
    {
        SGDRoom room;
        room.name = "rm_particles";
        room.width = room.height = kSize;
        room.colour = colour;
        return room;
    }
};

} // namespace

// The square shape fills texels 3..60 of its 64 x 64 texture: at size 1 it covers 35..92 around (64, 64), at size
// 0.5 half of that; the system's position offsets it.
TEST_F(ParticleDrawGL, ShapeSizes)
{
    CDrawGame game;
    game.m_rooms = {Room(0)};
    ASSERT_NE(game.Load(), nullptr);
    SquareSystem(0, 0x0000FF, 1.0f, 64, 64);
    DrawRoom();
    EXPECT_EQ(Rgb(37, 64), 0x0000FFu);
    EXPECT_EQ(Rgb(90, 90), 0x0000FFu);
    EXPECT_EQ(Rgb(33, 64), 0u);
    EXPECT_EQ(Rgb(64, 94), 0u);

    ParticleSystem_DestroyAll();
    const int half = SquareSystem(0, 0x00FF00, 0.5f, 54, 64);
    ParticleSystem_SetPosition(half, 10, 0);
    DrawRoom();
    EXPECT_EQ(Rgb(52, 64), 0x00FF00u);
    EXPECT_EQ(Rgb(76, 76), 0x00FF00u);
    EXPECT_EQ(Rgb(47, 64), 0u);
    EXPECT_EQ(Rgb(81, 64), 0u);
    EXPECT_EQ(Rgb(37, 64), 0u);
}

// An additive red particle over a dark blue room adds up to magenta; a normal green particle drawn after it in the
// same run switches the blending back.
TEST_F(ParticleDrawGL, AdditiveBlending)
{
    CDrawGame game;
    game.m_rooms = {Room(0x800000)};
    ASSERT_NE(game.Load(), nullptr);
    const int system = SquareSystem(0, 0x0000FF, 1.0f, 64, 64, true);
    const int normal = ParticleType_Create();
    ParticleType_SetShape(normal, kShapeSquare);
    ParticleType_SetColour1(normal, 0x00FF00);
    ParticleType_SetSize(normal, 0.25f, 0.25f, 0, 0);
    ParticleSystem_CreateParticles(system, normal, 1, 80, 80);
    DrawRoom();
    EXPECT_EQ(Rgb(50, 50), 0x8000FFu);
    EXPECT_EQ(Rgb(80, 80), 0x00FF00u);
    EXPECT_EQ(Rgb(10, 10), 0x800000u);
}

// Oldest first by default, so the newest lies on top; the other order puts it underneath. A particle with a
// lifetime of 0 ends the run: those after it are not drawn.
TEST_F(ParticleDrawGL, DrawOrderAndEndOfRun)
{
    CDrawGame game;
    game.m_rooms = {Room(0)};
    ASSERT_NE(game.Load(), nullptr);
    const int system = SquareSystem(0, 0x0000FF, 0.5f, 64, 64);
    const int green = ParticleType_Create();
    ParticleType_SetShape(green, kShapeSquare);
    ParticleType_SetColour1(green, 0x00FF00);
    ParticleType_SetSize(green, 0.5f, 0.5f, 0, 0);
    ParticleSystem_CreateParticles(system, green, 1, 64, 64);
    DrawRoom();
    EXPECT_EQ(Rgb(64, 64), 0x00FF00u);
    ParticleSystem_SetDrawOrder(system, false);
    DrawRoom();
    EXPECT_EQ(Rgb(64, 64), 0x0000FFu);

    const int stillborn = ParticleType_Create();
    ParticleType_SetLife(stillborn, 0, 0);
    const int ends = SquareSystem(0, 0x0000FF, 0.25f, 20, 20);
    ParticleSystem_CreateParticles(ends, stillborn, 1, 64, 64);
    ParticleSystem_CreateParticles(ends, green, 1, 100, 100);
    DrawRoom();
    EXPECT_EQ(Rgb(20, 20), 0x0000FFu);
    EXPECT_EQ(Rgb(100, 100), 0u);
}

// The size and angle wiggles swing with the particle's age and seed, a triangle wave of period 16 steps: with seed 0
// both are at their low end at age 0 and their high end at age 8. A square of size 0.5 +- 0.25 at 20 +- 25 degrees
// is a small square turned -5 degrees at first and a diamond of size 0.75 eight steps later.
TEST_F(ParticleDrawGL, SizeAndAngleWiggleWithAge)
{
    CDrawGame game;
    game.m_rooms = {Room(0)};
    ASSERT_NE(game.Load(), nullptr);
    const int type = ParticleType_Create();
    ParticleType_SetShape(type, kShapeSquare);
    ParticleType_SetColour1(type, 0x0000FF);
    ParticleType_SetSize(type, 0.5f, 0.5f, 0, 0.25f);
    ParticleType_SetOrientation(type, 20, 20, 0, 25, false);
    const int system = ParticleSystem_Create(-1, true);
    ParticleSystem_CreateParticles(system, type, 1, 64, 64);
    ParticleSystem_Get(system)->particles[0].seed = 0; // chosen at random when the particle is made
    DrawRoom();
    // Size 0.25: the square reaches about 7 pixels from the centre.
    EXPECT_EQ(Rgb(69, 64), 0x0000FFu);
    EXPECT_EQ(Rgb(75, 64), 0u);

    for (int step = 0; step < 8; ++step)
        ParticleSystem_Update(system);
    ASSERT_EQ(ParticleSystem_Get(system)->particles[0].age, 8);
    DrawRoom();
    // Size 0.75 at 45 degrees: a corner 30.75 pixels out along each axis, the sides 21.75 from the centre.
    for (const auto& [x, y, colour] : {std::tuple{92, 64, 0x0000FFu}, std::tuple{64, 36, 0x0000FFu},
                                       std::tuple{97, 64, 0u}, std::tuple{78, 78, 0x0000FFu}, std::tuple{82, 82, 0u}})
        EXPECT_EQ(Rgb(x, y), colour) << x << "," << y;
}

// A type with an existing sprite draws the sprite's frame, scaled by the size; a sprite that does not exist falls
// back to the shape.
TEST_F(ParticleDrawGL, SpriteParticles)
{
    CDrawGame game;
    const int sprite = game.AddSprite({1, 3});
    game.m_rooms = {Room(0)};
    ASSERT_NE(game.Load(), nullptr);
    const int type = ParticleType_Create();
    ParticleType_SetSprite(type, sprite, true, false, false);
    ParticleType_SetSize(type, 2.0f, 2.0f, 0, 0);
    const int system = ParticleSystem_Create(-1, true);
    ParticleSystem_CreateParticles(system, type, 1, 40, 40);
    DrawRoom();
    EXPECT_EQ(Rgb(41, 41), 0x00FF00u);
    EXPECT_EQ(Rgb(55, 55), 0x00FF00u);
    EXPECT_EQ(Rgb(57, 57), 0u);
    // One step later the animation shows the second frame.
    ParticleSystem_Update(system);
    DrawRoom();
    EXPECT_EQ(Rgb(41, 41), 0x00FFFFu);

    ParticleType_SetShape(type, kShapeSquare);
    ParticleType_SetSprite(type, 99, true, false, false);
    DrawRoom();
    EXPECT_EQ(Rgb(41, 41), 0xFFFFFFu);
}

// A red system below the instance (depth 10), a green instance at depth 0 and a blue system at -5e8 above both.
TEST_F(ParticleDrawGL, InterleavedByDepthWithInstances)
{
    CDrawGame game;
    const int green = game.AddSprite({1});
    const int object = game.AddObject(green, 0);
    SGDRoom room = Room(0);
    room.instances = {Test_InstanceAt(100001, object, 40, 40)};
    game.m_rooms = {room};
    ASSERT_NE(game.Load(), nullptr);
    SquareSystem(10, 0x0000FF, 1.0f, 64, 64);
    SquareSystem(-5e8f, 0xFF0000, 0.25f, 52, 52);
    DrawRoom();
    EXPECT_EQ(Rgb(38, 38), 0x0000FFu); // the deep system alone
    EXPECT_EQ(Rgb(41, 41), 0x00FF00u); // the instance over it
    EXPECT_EQ(Rgb(46, 46), 0xFF0000u); // the shallow system over the instance
    EXPECT_EQ(Rgb(50, 50), 0xFF0000u);

    // Not drawn automatically.
    ParticleSystem_SetAutoDraw(1, false);
    DrawRoom();
    EXPECT_EQ(Rgb(46, 46), 0x00FF00u);
}

// With layered rooms a system is an element of an automatic layer at its depth; it leaves the room at its end and
// is placed again at the next start, unless it was room-bound.
TEST_F(ParticleDrawGL, SystemsAsLayerElements)
{
    CDrawGame game;
    game.m_newFormat = true;
    SGDRoom room = Room(0);
    room.formatLevel = 2;
    game.m_rooms = {room};
    CRoom* play = game.Load();
    ASSERT_NE(play, nullptr);
    const int system = SquareSystem(-20, 0x0000FF, 1.0f, 64, 64);
    const SParticleSystem* s = ParticleSystem_Get(system);
    ASSERT_NE(s->element_id, -1);
    // A system made without a layer is placed at a depth: it is on no layer of its own choosing.
    const int fresh = ParticleSystem_Create(-1, false);
    ASSERT_GE(fresh, 0);
    EXPECT_EQ(ParticleSystem_GetLayer(fresh), -1);
    ParticleSystem_Destroy(fresh);
    CLayer* layer = nullptr;
    ASSERT_NE(Layer_FindElement(play, s->element_id, &layer), nullptr);
    EXPECT_EQ(layer->m_depth, -20);
    EXPECT_TRUE(layer->m_autoCreated);
    DrawRoom();
    EXPECT_EQ(Rgb(64, 64), 0x0000FFu);

    const int bound = ParticleSystem_Create(layer->m_id, false);
    ASSERT_GE(bound, 0);
    EXPECT_EQ(ParticleSystem_GetLayer(bound), layer->m_id);
    EXPECT_FLOAT_EQ(ParticleSystem_Get(bound)->depth, -20.0f);
    EXPECT_EQ(ParticleSystem_Create(12345, false), -1);

    Particle_RoomEnd();
    EXPECT_FALSE(ParticleSystem_Exists(bound));
    EXPECT_EQ(s->element_id, -1);
    Particle_RoomStart();
    ASSERT_NE(s->element_id, -1);
    ASSERT_NE(Layer_FindElement(play, s->element_id, &layer), nullptr);
    EXPECT_EQ(layer->m_depth, -20);

    // The layer built-ins (registered with layered rooms): a missing layer name creates nothing; moving a system to
    // a layer answers -1 also when it succeeds.
    InitParticleFunctions();
    RValue args[2];
    RValue_SetString(&args[0], "no_such_layer");
    args[1].val = 1, args[1].flags = 0, args[1].kind = KIND_REAL;
    RValue result;
    result.val = -999, result.flags = 0, result.kind = KIND_REAL;
    const int systems = ParticleSystem_Count();
    ASSERT_TRUE(Test_InvokeBuiltin("part_system_create_layer", result, args, 2));
    EXPECT_EQ(result.val, -1.0);
    EXPECT_EQ(ParticleSystem_Count(), systems);
    RValue_Release(&args[0]);
    CLayer* other = Layer_Create(play, 40, "other");
    EXPECT_EQ(Test_CallBuiltin("part_system_layer", {double(system), double(other->m_id)}), -1.0);
    EXPECT_EQ(Test_CallBuiltin("part_system_get_layer", {double(system)}), other->m_id);
    ASSERT_NE(Layer_FindElement(play, s->element_id, &layer), nullptr);
    EXPECT_EQ(layer, other);
    // At the next room start a system whose layer is in the room goes back onto that layer.
    Particle_RoomEnd();
    EXPECT_EQ(s->element_id, -1);
    Particle_RoomStart();
    ASSERT_NE(Layer_FindElement(play, s->element_id, &layer), nullptr);
    EXPECT_EQ(layer, other);

    // Clearing takes the system off its layer until the next room start.
    ParticleSystem_Clear(system);
    EXPECT_EQ(s->element_id, -1);
    EXPECT_EQ(s->layer_id, -1);
}

// Shutting down frees every system, type and effect system and the shape textures; the shapes are made again after.
TEST_F(ParticleDrawGL, ShutdownFreesSystemsTypesEffectsAndShapes)
{
    SquareSystem(0, 0xFF, 1, 64, 64);
    Effect_Create(true, 0, 10, 10, 1, 0xFF);
    Effect_Create(false, 0, 10, 10, 1, 0xFF);
    ASSERT_GE(Effect_BelowSystem(), 0);
    ASSERT_GE(Effect_AboveSystem(), 0);
    const int square = Particle_ShapeTexture(kShapeSquare);
    ASSERT_TRUE(GR_Texture_Exists(square));
    End_Frame(false);

    Particle_Shutdown();
    EXPECT_EQ(ParticleSystem_Count(), 0);
    EXPECT_EQ(ParticleType_Count(), 0);
    EXPECT_EQ(Effect_BelowSystem(), -1);
    EXPECT_EQ(Effect_AboveSystem(), -1);
    for (int shape = 0; shape < 14; ++shape)
        EXPECT_EQ(Particle_ShapeTexture(shape), -1) << shape;
    EXPECT_FALSE(GR_Texture_Exists(square));

    Particle_CreateShapeTextures();
    EXPECT_GE(Particle_ShapeTexture(kShapeSquare), 0);
    ASSERT_TRUE(Start_Frame());
}

// A game that brings its own image for a shape (an embedded image named after it) draws that shape's particles with
// the image, about its middle at (32, 32), instead of the built-in texture.
TEST_F(ParticleDrawGL, AShapeImageOfTheGameReplacesTheBuiltInShape)
{
    CDrawGame game;
    game.m_rooms = {Room(0)};
    ASSERT_NE(game.Load(), nullptr);
    const std::vector<uint32_t> green(64 * 64, 0xFF00FF00u);
    const int texture = GR_Texture_CreateFromPixels(64, 64, green.data(), static_cast<int>(green.size() * 4));
    ASSERT_GE(texture, 0);
    CGameDataWriter writer;
    SGDPageEntry entry;
    entry.w = entry.cropW = entry.origW = 64;
    entry.h = entry.cropH = entry.origH = 64;
    entry.tex = static_cast<int16_t>(texture);
    const std::vector<SGDTarget> pages = GD_WriteTpag(writer, {entry});
    GD_WriteEmbi(writer, {{"pt_shape_square", pages[0]}});
    std::vector<uint8_t> image = writer.Build();
    const uint32_t offset = writer.ChunkDataOffset("EMBI");
    ASSERT_TRUE(EMBI_Load(image.data() + offset, static_cast<uint32_t>(image.size()) - offset,
                          SGameImage{image.data(), image.size()}));
    Particle_FindShapeImages();

    SquareSystem(0, 0xFFFFFF, 1.0f, 64, 64);
    DrawRoom();
    // The image covers 32..95 both ways; the built-in square starts at 35.
    for (const auto& [x, y, colour] :
         {std::tuple{64, 64, 0x00FF00u}, std::tuple{32, 64, 0x00FF00u}, std::tuple{31, 64, 0u},
          std::tuple{95, 64, 0x00FF00u}, std::tuple{96, 64, 0u}, std::tuple{64, 32, 0x00FF00u}, std::tuple{64, 31, 0u},
          std::tuple{64, 95, 0x00FF00u}, std::tuple{64, 96, 0u}})
        EXPECT_EQ(Rgb(x, y), colour) << x << "," << y;

    EMBI_Clear();
    Particle_FindShapeImages();
    ParticleSystem_DestroyAll();
    SquareSystem(0, 0xFFFFFF, 1.0f, 64, 64);
    DrawRoom();
    EXPECT_EQ(Rgb(64, 64), 0xFFFFFFu);
    EXPECT_EQ(Rgb(33, 33), 0u);
    GR_Texture_Free(texture);
}
