// Debug drawing of physics: the engine's debug-draw callbacks drawn with the 2D primitives of the current draw
// target (engine metres become pixels through the world's scale), and the fixtures and joints of one body.
#pragma once

#include <box2d/b2_draw.h>

#include <cstdint>

class CPhysicsObject;
class CPhysicsWorld;

// The primitives the drawing goes through; the graphics core's by default.
struct SPhysicsDrawPrimitives
{
    void (*setColour)(uint32_t colour);
    void (*line)(float x1, float y1, float x2, float y2);
    void (*triangle)(float x1, float y1, float x2, float y2, float x3, float y3, bool outline);
    void (*ellipse)(float x1, float y1, float x2, float y2, bool outline);
};
// Null restores the graphics core's primitives.
void PhysicsDebugRender_SetPrimitives(const SPhysicsDrawPrimitives* primitives);

// An engine colour as a draw colour: each component × 256, truncated, at most 255; red in the low byte.
uint32_t PhysicsDebugRender_Colour(const b2Color& colour);

class CPhysicsDebugRender : public b2Draw
{
public:
    explicit CPhysicsDebugRender(CPhysicsWorld* world) : m_pWorld(world) {}

    void DrawPolygon(const b2Vec2* vertices, int32 count, const b2Color& colour) override;
    void DrawSolidPolygon(const b2Vec2* vertices, int32 count, const b2Color& colour) override;
    void DrawCircle(const b2Vec2& centre, float radius, const b2Color& colour) override;
    void DrawSolidCircle(const b2Vec2& centre, float radius, const b2Vec2& axis, const b2Color& colour) override;
    // Particles: an outline of the radius around each centre, in its colour (RGBA bytes, four per particle) or,
    // without colours, in the current colour.
    void DrawParticles(const b2Vec2* centres, float radius, const uint8_t* colours, int32 count);
    void DrawSegment(const b2Vec2& p1, const b2Vec2& p2, const b2Color& colour) override;
    void DrawTransform(const b2Transform& transform) override;
    // Points are not part of the runner's debug drawing.
    void DrawPoint(const b2Vec2&, float, const b2Color&) override {}

private:
    float ToPixels() const;
    void Ellipse(const b2Vec2& centre, float radius, bool outline);

    CPhysicsWorld* m_pWorld;
};

// Draws the body's polygon and circle fixtures and its revolute, prismatic, distance and pulley joints in the
// current draw colour.
void PhysicsDebug_DrawBody(const CPhysicsObject* object);
