/*
 * Converts physics geometry from metres to pixels and draws it through a small table of 2D
 * functions. There are two routes: CPhysicsWorld::DrawDebug translates its flag bits, lets the
 * engine call back into CPhysicsDebugRender, then draws the particles itself, while
 * PhysicsDebug_DrawBody walks one body's fixtures and joints directly and sets no colour. Both
 * routes end in s_Draw, the shared state here, so replacing that table redirects both.
 */
#include "Files/Physics/PhysicsDebugRender.h"

#include "Files/Graphics/DrawColour.h"
#include "Files/Graphics/Primitives.h"
#include "Files/Physics/PhysicsParticles.h"
#include "Files/Physics/PhysicsObject_Class.h"
#include "Files/Physics/PhysicsWorld_Class.h"

#include <box2d/box2d.h>

#include <algorithm>

namespace
{
constexpr SPhysicsDrawPrimitives kCorePrimitives = {GR_Draw_SetColour, GR_Draw_Line, GR_Draw_Triangle, GR_Draw_Ellipse};
// The table is held by pointer, not copied, so one passed to PhysicsDebugRender_SetPrimitives must
// stay alive while it is in use. The pointer is never null, which is why the drawing code does not
// test it.
const SPhysicsDrawPrimitives* s_Draw = &kCorePrimitives;

constexpr uint32_t kRed = 0x0000FF;
constexpr uint32_t kBlue = 0xFF0000;
constexpr float kAxisLength = 0.4f; // metres
constexpr float kCross = 2.0f;      // pixels

uint32_t Component(float value)
{
    // 0.5 gives 128, while 1.0 gives 256 and is cut to 255. Without the clamp, a full component
    // would spill into the byte of the next colour.
    return static_cast<uint32_t>(std::clamp(static_cast<int>(value * 256.0f), 0, 255));
}

void Line(const b2Vec2& a, const b2Vec2& b, float toPixels)
{
    s_Draw->line(a.x * toPixels, a.y * toPixels, b.x * toPixels, b.y * toPixels);
}

// Handles polygons and circles only; a fixture of another shape type draws nothing.
void DrawFixture(const b2Fixture* fixture, const b2Transform& xf, float toPixels)
{
    const b2Shape* shape = fixture->GetShape();
    if (shape->GetType() == b2Shape::e_polygon)
    {
        const auto* polygon = static_cast<const b2PolygonShape*>(shape);
        const int n = polygon->m_count;
        // Vertices are local to the body, so each one goes through the transform first. The modulo
        // closes the outline: with four vertices the pairs are 0-1, 1-2, 2-3 and 3-0.
        for (int i = 1; i <= n; ++i)
            Line(b2Mul(xf, polygon->m_vertices[i - 1]), b2Mul(xf, polygon->m_vertices[i % n]), toPixels);
    }
    else if (shape->GetType() == b2Shape::e_circle)
    {
        // The circle is drawn around the body origin: its local centre is not applied.
        const float r = shape->m_radius;
        // The ellipse is given as its bounding box. A body at x = 2 with radius 0.5 and 10 pixels
        // per metre spans 15 to 25.
        s_Draw->ellipse((xf.p.x - r) * toPixels, (xf.p.y - r) * toPixels, (xf.p.x + r) * toPixels,
                        (xf.p.y + r) * toPixels, true);
    }
}

void DrawJoint(b2Joint* joint, const b2Body* body, float toPixels)
{
    switch (joint->GetType())
    {
        case e_revoluteJoint:
        {
            const float ax = joint->GetAnchorA().x * toPixels, ay = joint->GetAnchorA().y * toPixels;
            // The arm length is added after the conversion to pixels, so the cross stays 4 pixels
            // wide at any world scale.
            s_Draw->line(ax - kCross, ay - kCross, ax + kCross, ay + kCross);
            s_Draw->line(ax - kCross, ay + kCross, ax + kCross, ay - kCross);
            return;
        }
        case e_prismaticJoint:
            Line(joint->GetAnchorA(), body->GetPosition(), toPixels);
            return;
        case e_distanceJoint:
            Line(joint->GetAnchorA(), joint->GetAnchorB(), toPixels);
            return;
        case e_pulleyJoint:
        {
            const auto* pulley = static_cast<const b2PulleyJoint*>(joint);
            // Only this body's side of the pulley is drawn, plus the line between the ground
            // anchors; the other side appears when the other body is drawn.
            if (joint->GetBodyA() == body)
                Line(joint->GetAnchorA(), pulley->GetGroundAnchorA(), toPixels);
            else
                Line(joint->GetAnchorB(), pulley->GetGroundAnchorB(), toPixels);
            Line(pulley->GetGroundAnchorA(), pulley->GetGroundAnchorB(), toPixels);
            return;
        }
        default:
            return;
    }
}
} // namespace

void PhysicsDebugRender_SetPrimitives(const SPhysicsDrawPrimitives* primitives)
{
    s_Draw = primitives != nullptr ? primitives : &kCorePrimitives;
}

uint32_t PhysicsDebugRender_Colour(const b2Color& colour)
{
    return Component(colour.r) | (Component(colour.g) << 8) | (Component(colour.b) << 16);
}

float CPhysicsDebugRender::ToPixels() const
{
    // The scale is metres per pixel, so a scale of 0.1 makes one metre 10 pixels.
    return 1.0f / m_pWorld->m_scale;
}

void CPhysicsDebugRender::Ellipse(const b2Vec2& centre, float radius, bool outline)
{
    const float k = ToPixels();
    s_Draw->ellipse((centre.x - radius) * k, (centre.y - radius) * k, (centre.x + radius) * k, (centre.y + radius) * k,
                    outline);
}

void CPhysicsDebugRender::DrawPolygon(const b2Vec2* vertices, int32 count, const b2Color& colour)
{
    s_Draw->setColour(PhysicsDebugRender_Colour(colour));
    for (int i = 0; i < count; ++i)
        Line(vertices[i], vertices[(i + 1) % count], ToPixels());
}

void CPhysicsDebugRender::DrawSolidPolygon(const b2Vec2* vertices, int32 count, const b2Color& colour)
{
    s_Draw->setColour(PhysicsDebugRender_Colour(colour));
    const float k = ToPixels();
    // Fills the polygon as a fan around vertex 0: five vertices give 0-1-2, 0-2-3 and 0-3-4. This
    // relies on the polygon being convex, and fewer than three vertices draw nothing.
    for (int i = 1; i + 1 < count; ++i)
        s_Draw->triangle(vertices[0].x * k, vertices[0].y * k, vertices[i].x * k, vertices[i].y * k,
                         vertices[i + 1].x * k, vertices[i + 1].y * k, false);
}

void CPhysicsDebugRender::DrawCircle(const b2Vec2& centre, float radius, const b2Color& colour)
{
    s_Draw->setColour(PhysicsDebugRender_Colour(colour));
    Ellipse(centre, radius, true);
}

void CPhysicsDebugRender::DrawSolidCircle(const b2Vec2& centre, float radius, const b2Vec2&, const b2Color& colour)
{
    s_Draw->setColour(PhysicsDebugRender_Colour(colour));
    Ellipse(centre, radius, false);
}

void CPhysicsDebugRender::DrawParticles(const b2Vec2* centres, float radius, const uint8_t* colours, int32 count)
{
    for (int i = 0; i < count; ++i)
    {
        if (colours != nullptr)
        {
            // Particle i starts at byte 4 * i; the fourth byte, alpha, is not used.
            const uint8_t* c = colours + 4 * i;
            s_Draw->setColour(c[0] | (uint32_t(c[1]) << 8) | (uint32_t(c[2]) << 16));
        }
        Ellipse(centres[i], radius, true);
    }
}

void CPhysicsDebugRender::DrawSegment(const b2Vec2& p1, const b2Vec2& p2, const b2Color& colour)
{
    s_Draw->setColour(PhysicsDebugRender_Colour(colour));
    Line(p1, p2, ToPixels());
}

void CPhysicsDebugRender::DrawTransform(const b2Transform& xf)
{
    // The rotation is stored as sine and cosine, so (c, s) is the local x axis and (-s, c) the
    // local y axis. At angle zero the red line runs along +x and the blue one along +y.
    const float s = xf.q.s, c = xf.q.c;
    s_Draw->setColour(kRed);
    Line(xf.p, xf.p + kAxisLength * b2Vec2(c, s), ToPixels());
    s_Draw->setColour(kBlue);
    Line(xf.p, xf.p + kAxisLength * b2Vec2(-s, c), ToPixels());
}

void CPhysicsWorld::DrawDebug(uint32_t flags)
{
    // The caller's bits are mapped one by one, so they need not match the engine's own values.
    // Bits without a line here, such as 16 and 32, have no effect.
    uint32 engineFlags = 0;
    if (flags & 1) engineFlags |= b2Draw::e_shapeBit;
    if (flags & 2) engineFlags |= b2Draw::e_jointBit;
    if (flags & 4) engineFlags |= b2Draw::e_centerOfMassBit;
    if (flags & 8) engineFlags |= b2Draw::e_aabbBit;
    if (flags & 64) engineFlags |= b2Draw::e_pairBit;
    // The flags must be in place before DebugDraw, which reads them to choose what to draw.
    m_pDebugRender->SetFlags(engineFlags);
    m_pWorld->DebugDraw();
    // Particles live in their own system, which the engine's DebugDraw does not visit, so they are
    // drawn here under the same bit as shapes.
    if (flags & 1)
    {
        const CParticleSystem& particles = m_pParticles->m_system;
        static_assert(sizeof(SParticleColour) == 4, "particle colours are four bytes, red first");
        if (particles.GetParticleCount() > 0)
            m_pDebugRender->DrawParticles(particles.GetPositionBuffer(), particles.GetRadius(),
                                          reinterpret_cast<const uint8_t*>(particles.GetColourBuffer()),
                                          particles.GetParticleCount());
    }
    // Leaves the renderer with everything switched off until the next call sets its own flags.
    m_pDebugRender->SetFlags(0);
}

void PhysicsDebug_DrawBody(const CPhysicsObject* object)
{
    const b2Body* body = object->m_pBody;
    if (body == nullptr) return;
    const float toPixels = 1.0f / object->m_pWorld->m_scale;
    const b2Transform& xf = body->GetTransform();
    for (const b2Fixture* fixture = body->GetFixtureList(); fixture != nullptr; fixture = fixture->GetNext())
        DrawFixture(fixture, xf, toPixels);
    // A joint is listed on both bodies it connects, so drawing both bodies draws the joint twice.
    for (const b2JointEdge* edge = body->GetJointList(); edge != nullptr; edge = edge->next)
        DrawJoint(edge->joint, body, toPixels);
}
