/*
 * Turns an object's collision shape and physics settings into a fixture, and gives the fixture to
 * the room's world to make an instance's body. CreatePhysicsFixture checks that a body can be
 * made, has Instance_FillPhysicsFixture fill a temporary fixture, and passes on the body offset
 * that comes back. RebuildPhysicsBody drops the old body and takes the same way again.
 * GetSkeletonInstance stands apart from this and makes the instance's skeleton on demand.
 */
#include "Files/Instance/InstancePhysics.h"

#include "Files/Code/ErrorReport.h"
#include "Files/Instance/Instance.h"
#include "Files/Object/Object.h"
#include "Files/Physics/PhysicsBodyState.h"
#include "Files/Physics/PhysicsFixture_Class.h"
#include "Files/Physics/PhysicsObject_Class.h"
#include "Files/Physics/PhysicsWorld_Class.h"
#include "Files/Animation/SkeletonAnimation_Class.h"
#include "Files/Room/Room_Class.h"
#include "Files/Sprite/Sprite.h"
#include "Files/Sprite/SpriteTable.h"

#include <cmath>
#include <cstdio>

namespace
{
constexpr int kShapeCircle = 0;
constexpr int kShapeBox = 1;
constexpr int kShapePolygon = 2;

// The format must hold exactly one %s for the object name. Text beyond 511 characters is cut, and
// a null name prints as nothing.
void ShowShapeError(const char* format, const char* objectName)
{
    char text[512];
    std::snprintf(text, sizeof text, format, objectName != nullptr ? objectName : "");
    Error_Show(text, false);
}

void FillPolygon(const CInstance* instance, const CObject* object, CPhysicsFixture* fixture, float scale)
{
    fixture->SetPolygonShape();
    // The points are pairs of x and y in pixels, so each axis gets its own image scale and both
    // get the world scale.
    const float sx = scale * instance->m_imageXScale;
    const float sy = scale * instance->m_imageYScale;
    const int count = object->m_pShapePoints != nullptr ? object->m_shapePointCount : 0;
    // A mirrored instance takes the points in reverse so the polygon keeps its winding.
    const bool reverse = instance->m_imageXScale * instance->m_imageYScale < 0.0f;
    for (int k = 0; k < count; ++k)
    {
        // With four points and one mirrored axis the order is 3, 2, 1, 0. Mirroring both axes
        // makes the product positive and keeps the stored order.
        const int i = reverse ? count - 1 - k : k;
        fixture->AddPoint(object->m_pShapePoints[2 * i] * sx, object->m_pShapePoints[2 * i + 1] * sy);
    }
}

void FillCircle(const CInstance* instance, const CObject* object, CPhysicsFixture* fixture, float scale, float* offsetX,
                float* offsetY)
{
    // A circle uses two points: the first is the centre, and the x of the second is the radius.
    // One point alone therefore has no radius and is reported.
    const int count = object->m_pShapePoints != nullptr ? object->m_shapePointCount : 0;
    if (count <= 1) ShowShapeError("Corrupt shape data for %s\n", object->GetName());
    // Missing values read as 0: a circle of no size at the origin.
    const float centreX = count >= 1 ? object->m_pShapePoints[0] : 0.0f;
    const float centreY = count >= 1 ? object->m_pShapePoints[1] : 0.0f;
    const float radius = count >= 2 ? object->m_pShapePoints[2] : 0.0f;
    float k = instance->m_imageXScale;
    // A circle cannot be stretched on one axis, so unequal scales are reported and replaced by 1.
    // With radius 16 and world scale 0.1, image scales of 2 and 2 give 3.2, while 2 and 1 give
    // 1.6.
    if (std::fabs(instance->m_imageXScale - instance->m_imageYScale) >= 0.0001f)
    {
        ShowShapeError("Image scale for physics object using circle collision should not vary across axes: %s\n",
                       object->GetName());
        k = 1.0f;
    }
    // Only the radius is converted by the world scale; the offset is handed back in pixels.
    fixture->SetCircleShape(scale * k * radius);
    *offsetX = -centreX * k;
    *offsetY = -centreY * k;
}
} // namespace

void Instance_FillPhysicsFixture(CInstance* instance, CPhysicsFixture* fixture, float scale, float* offsetX,
                                 float* offsetY)
{
    const CObject* object = instance->m_pObject;
    *offsetX = 0.0f;
    *offsetY = 0.0f;
    // Only the circle changes the offsets, which are 0 for the other shapes. An unknown shape adds
    // none, but the settings below are still copied.
    switch (object->m_collisionShape)
    {
        case kShapeBox:
        case kShapePolygon:
            FillPolygon(instance, object, fixture, scale);
            break;
        case kShapeCircle:
            FillCircle(instance, object, fixture, scale, offsetX, offsetY);
            break;
        default:
            break;
    }
    fixture->m_linearDamping = object->m_linearDamping;
    fixture->m_angularDamping = object->m_angularDamping;
    fixture->m_def.isSensor = object->m_bIsSensor;
    // The group must fit in 16 bits, or the narrowing changes its value.
    fixture->m_def.filter.groupIndex = static_cast<int16_t>(object->m_group);
    fixture->m_def.density = object->m_density;
    fixture->m_def.restitution = object->m_restitution;
    fixture->m_def.friction = object->m_friction;
    fixture->m_bAwake = object->m_bAwake;
    // The flag is only ever raised here; otherwise the fixture keeps the value it was created
    // with.
    if (object->m_bKinematic) fixture->m_bKinematic = true;
}

void CInstance::CreatePhysicsFixture(CRoom* room)
{
    // An instance without a valid sprite gets no body, even when its object uses physics.
    if (m_pObject == nullptr || !m_pObject->m_bUsesPhysics || Sprite_Data(m_spriteIndex) == nullptr) return;
    if (room == nullptr || room->m_pPhysicsWorld == nullptr) return;
    CPhysicsWorld* world = room->m_pPhysicsWorld;
    CPhysicsFixture* fixture = PhysicsFixture_Create();
    float offsetX, offsetY;
    Instance_FillPhysicsFixture(this, fixture, PhysicsWorld_GetScale(world), &offsetX, &offsetY);
    world->CreateBody(fixture, this, offsetX, offsetY);
    // The fixture only carries the settings into CreateBody and is deleted by its id straight
    // afterwards.
    PhysicsFixture_Delete(fixture->m_id);
}

void CInstance::RebuildPhysicsBody(CRoom* room)
{
    // The body is destroyed through the world it lives in.
    delete m_pPhysicsBody;
    // Cleared before the new attempt, because CreatePhysicsFixture can return early and would
    // otherwise leave a pointer to the deleted body.
    m_pPhysicsBody = nullptr;
    if (m_pObject != nullptr && m_pObject->m_bUsesPhysics) CreatePhysicsFixture(room);
}

CSkeletonInstance* CInstance::GetSkeletonInstance()
{
    CSprite* sprite = Sprite_Data(m_spriteIndex);
    if (sprite == nullptr || sprite->m_kind != SPRITE_KIND_SKELETON || sprite->m_pSkeleton == nullptr) return nullptr;
    // Made once and kept for later calls, until SetSpriteIndex releases it for another sprite.
    if (m_pSkeleton == nullptr) m_pSkeleton = new CSkeletonInstance(sprite->m_pSkeleton);
    return m_pSkeleton;
}
