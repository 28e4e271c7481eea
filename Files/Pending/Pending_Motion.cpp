/*
 * Leaves friction, gravity, paths and time lines without effect, while four setters store the
 * value they are given.
 */
#include "Files/Pending/Pending_Motion.h"

#include "Files/Instance/Instance.h"

void CInstance::ApplyFrictionAndGravity() {}

bool CInstance::AdvancePath()
{
    return false;
}

void Run_HandleTimeLines() {}

void CInstance::SetDirection(float d)
{
    m_direction = d;
}

void CInstance::SetSpeed(float s)
{
    m_speed = s;
}

void CInstance::SetHSpeed(float h)
{
    m_hspeed = h;
}

void CInstance::SetVSpeed(float v)
{
    // After SetHSpeed(3) and SetVSpeed(4), m_speed keeps its earlier value and does not become 5.
    m_vspeed = v;
}
