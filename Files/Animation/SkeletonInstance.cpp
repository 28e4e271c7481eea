// CSkeletonInstance: creating, copying and freeing, animation tracks and frame numbers, posing with Other event 58,
// and user events delivered as Other event 59 with their ds_map in event_data.
#include "Files/Animation/SkeletonAnimation_Class.h"

#include "Files/Base/RValueConvert.h"
#include "Files/Code/Event.h"
#include "Files/Support/Support_DS.h"
#include "Files/IO/EventData.h"
#include "Files/Room/RoomDraw.h"
#include "Files/Room/Room_Class.h"
#include "Files/Run/RunState.h"
#include "Files/Runner/HeaderChunk.h"
#include "Files/Sprite/Sprite.h"
#include "Files/Support/Console.h"
#include "Files/Support/FrameTimer.h"
#include "Kits/Skeleton/SkAtlas.h"

#include <cmath>
#include <cstdlib>

namespace
{
constexpr int kOtherEvent = 7;
constexpr int kAnimationUpdate = 58;
constexpr int kAnimationEvent = 59;
constexpr int kUserEvent = 3;

// Counts the CSkeletonUse objects alive. While it is above zero, released instances wait in
// s_Released, since a caller further up the stack may still be working on one.
int s_UseDepth = 0;
std::vector<CSkeletonInstance*> s_Released;

// Remainder with the sign of the dividend.
int Remainder(int a, int m)
{
    return a % m;
}
} // namespace

CSkeletonUse::CSkeletonUse()
{
    ++s_UseDepth;
}

CSkeletonUse::~CSkeletonUse()
{
    if (--s_UseDepth > 0) return;
    std::vector<CSkeletonInstance*> released;
    released.swap(s_Released);
    for (CSkeletonInstance* instance : released)
        delete instance;
}

// Deletes at once when no CSkeletonUse is alive, else queues the instance until the outermost one
// ends. Release an instance only once: the queue is not checked for duplicates.
void SkeletonInstance_Release(CSkeletonInstance* instance)
{
    if (instance == nullptr) return;
    if (s_UseDepth > 0)
        s_Released.push_back(instance);
    else
        delete instance;
}

// Frame counts are ints: a game speed or a duration beyond the int range (a damaged file) counts to the range's end.
int Skeleton_FrameRate()
{
    // Newer data takes the rate from the game-wide timer, older data from the current room, with
    // 30 when there is no room. The rate is not checked here, so GetFrame and SetFrame reject zero
    // or less themselves.
    if (g_bNewFormatData) return Real_ClampToInt32(FrameTimer_GetFPS(&g_GameSpeedTimer));
    return g_CurrentRoom != nullptr ? g_CurrentRoom->m_speed : 30;
}

int Skeleton_FramesOf(float duration)
{
    // At 30 frames a second, 0.99 s gives 29.7, then 30.2 with the half added, and counts as 30.
    return Real_ClampToInt32(static_cast<float>(Skeleton_FrameRate()) * duration + 0.5f);
}

// With no sprite or no data the instance stays empty, which is the state CopyFrom requires of its
// target.
CSkeletonInstance::CSkeletonInstance(const CSkeletonSprite* sprite)
{
    if (sprite != nullptr && sprite->Data() != nullptr) Build(sprite->Data());
}

void CSkeletonInstance::Build(const SkSkeletonData* data)
{
    m_pData = data;
    m_pSkeleton = SkSkeleton_Create(data);
    if (m_pSkeleton == nullptr) return;
    // The root's own scale is saved before any pose, because Pose overwrites the root scale with
    // the product of this base and the draw scale.
    m_baseScaleX = m_pSkeleton->RootBone()->scaleX;
    m_baseScaleY = m_pSkeleton->RootBone()->scaleY;
    m_pStateData = SkAnimationStateData_Create(data);
    m_pState = SkAnimationState_Create(m_pStateData);
    m_pState->rendererObject = this;
    m_pState->listener = &CSkeletonInstance::OnAnimationEvent;
    if (!data->animations.empty()) StartAnimation(nullptr);
    if (data->defaultSkin != nullptr) SkSkeleton_SetSkin(m_pSkeleton, data->defaultSkin);
    SkSkeleton_SetSlotsToSetupPose(m_pSkeleton);
    m_pBounds = SkBounds_Create();
}

// Frees the state, the skeleton and the custom attachments, but not m_pData: that belongs to the
// sprite, whose destructor disposes it.
CSkeletonInstance::~CSkeletonInstance()
{
    if (m_pState != nullptr)
    {
        SkAnimationState_Dispose(m_pState);
        SkAnimationStateData_Dispose(m_pStateData);
    }
    if (m_pSkeleton != nullptr)
    {
        SkBounds_Dispose(m_pBounds);
        SkSkeleton_Dispose(m_pSkeleton);
    }
    // The private atlases' pages point at texture pages this instance does not own: the dispose hook leaves them.
    for (SkAtlas* atlas : m_customAtlases)
        SkAtlas_Dispose(atlas);
    for (SkAttachment* attachment : m_customAttachments)
        delete attachment;
}

// Puts an animation on track 0, looping: the named one, or the first in the data for null. An
// unknown name leaves the running animation as it is.
void CSkeletonInstance::StartAnimation(const char* name)
{
    if (m_pState == nullptr) return;
    const SkAnimation* animation = name != nullptr               ? m_pData->FindAnimation(name)
                                   : m_pData->animations.empty() ? nullptr
                                                                 : m_pData->animations[0].get();
    if (animation == nullptr) return;
    SkAnimationState_SetAnimation(m_pState, 0, animation, true);
    // Pose advances by the difference from m_lastFrame, so zero makes it count from the new
    // animation's start: a Pose at frame 12 of 30 then moves it on by 12 frames.
    m_lastFrame = 0;
    m_pCurrentAnimation = animation;
}

void CSkeletonInstance::CopyFrom(const CSkeletonInstance* other)
{
    // Only an empty instance accepts a copy; with a skeleton already there, a second Build would
    // lose the first set of kit objects.
    if (other == nullptr || other->m_pData == nullptr || m_pSkeleton != nullptr) return;
    Build(other->m_pData);
    if (m_pSkeleton == nullptr) return;
    for (int track = 0; track < other->TrackCount(); ++track)
    {
        const char* name = other->GetAnimationName(0);
        if (const SkAnimation* animation = m_pData->FindAnimation(name))
        {
            SkAnimationState_SetAnimation(m_pState, 0, animation, true);
            m_lastFrame = 0;
            m_pCurrentAnimation = animation;
        }
    }
    SkSkeleton_SetSkinByName(m_pSkeleton, other->GetSkinName());
    SkSkeleton_SetSlotsToSetupPose(m_pSkeleton);
    // The source's own attachments are made again here, sharing its textures through
    // rendererObject. This comes before the slot loop, which asks for attachments by name.
    for (size_t i = 0; i < other->m_customAttachments.size(); ++i)
    {
        const SkAttachment* a = other->m_customAttachments[i];
        const SkAtlasRegion* r = a->region;
        CreateAttachment(a->name.c_str(), r->page->name.c_str(), r->page->rendererObject, r->width, r->height, r->u,
                         r->v, r->u2, r->v2, a->x, a->y, a->scaleX, a->scaleY, a->rotation);
    }
    for (const SkSlot& slot : other->m_pSkeleton->slots)
        if (slot.attachment != nullptr) SetAttachment(slot.data->name.c_str(), slot.attachment->name.c_str(), false);
    m_pStateData->mixes = other->m_pStateData->mixes;
    m_pStateData->defaultMix = other->m_pStateData->defaultMix;
    m_drawCollision = other->m_drawCollision;
    const SkBone* root = other->m_pSkeleton->RootBone();
    // Forces the pose (a source at x 0 would otherwise look unchanged and leave the copy without world transforms).
    m_pSkeleton->x = -other->m_pSkeleton->x;
    m_dirty = true;
    // A null instance keeps event 58 from running for a copy.
    Pose(other->m_lastFrame, nullptr, other->m_pSkeleton->x, other->m_pSkeleton->y, root->scaleX, root->scaleY,
         root->rotation);
    m_dirty = false;
}

// Moves the skeleton to a frame and placement, then refreshes the world transforms and bounds. The
// animation is advanced by the difference from the last frame, not set to an absolute time. With
// an instance, event 58 runs whether or not anything changed.
void CSkeletonInstance::Pose(int frame, CInstance* instance, float x, float y, float xscale, float yscale, float angle)
{
    if (m_pSkeleton == nullptr) return;
    // The event code run below may release this very instance. The guard delays the delete until
    // Pose has finished with its members.
    CSkeletonUse use;
    // Room coordinates grow downwards: collisions and bone queries before any draw see the pose drawing shows.
    Sk_SetYDown(true);
    SkBone* root = m_pSkeleton->RootBone();
    const float sx = std::fabs(m_baseScaleX * xscale), sy = std::fabs(m_baseScaleY * yscale);
    const bool changed = m_dirty || frame != m_lastFrame || x != m_pSkeleton->x || y != m_pSkeleton->y ||
                         sx != root->scaleX || sy != root->scaleY || angle != root->rotation;
    if (changed)
    {
        const SkTrackEntry* entry = m_pState->GetCurrent(0);
        if (entry != nullptr && entry->animation != nullptr)
        {
            const int m = Skeleton_FramesOf(entry->animation->duration);
            if (m > 0)
            {
                const int a = Remainder(frame, m), b = Remainder(m_lastFrame, m);
                int step = a - b;
                // Only a fall of m - 1 or more counts as a wrap forwards. With m 10, going from 9
                // to 10 gives a 0 and b 9, so step is -9 + 10 = 1; going from 5 to 3 stays at -2
                // and runs the time backwards.
                if (b - a >= m - 1) step += m;
                const float duration = m_pCurrentAnimation != nullptr ? m_pCurrentAnimation->duration : 0.0f;
                SkAnimationState_Update(m_pState, static_cast<float>(step) / static_cast<float>(m) * duration);
                SkAnimationState_Apply(m_pState, m_pSkeleton);
            }
        }
        m_lastFrame = frame;
        m_pSkeleton->x = x;
        m_pSkeleton->y = y;
        // The root keeps a positive scale and the sign goes into the flip flags: xscale -2 on base
        // 1 gives scaleX 2 with flipX set. Zero does not flip.
        m_pSkeleton->flipX = !(xscale * m_baseScaleX >= 0);
        m_pSkeleton->flipY = !(yscale * m_baseScaleY >= 0);
        root->scaleX = sx;
        root->scaleY = sy;
        root->rotation = angle;
        // Cleared before the event, so a SetFrame call in the event's code still marks the next
        // Pose as changed.
        m_dirty = false;
        if (instance != nullptr) PerformEventOn(instance, instance, kOtherEvent, kAnimationUpdate);
    }
    else
    {
        // Nothing moved and no event code runs, so the last world transforms still hold. With an
        // instance they are rebuilt after the event, as its code may have changed the bones.
        if (instance == nullptr) return;
        PerformEventOn(instance, instance, kOtherEvent, kAnimationUpdate);
    }
    SkSkeleton_UpdateWorldTransform(m_pSkeleton);
    SkBounds_Update(m_pBounds, m_pSkeleton, true);
}

// Called by the kit for events on the state's tracks. A user event goes to the instance being
// drawn, g_pDrawInstance; without one it is dropped.
void CSkeletonInstance::OnAnimationEvent(SkAnimationState*, int track, SkEventType kind, const SkEvent* event, int)
{
    if (kind != kUserEvent || event == nullptr || event->data == nullptr) return;
    CInstance* instance = g_pDrawInstance;
    if (instance == nullptr) return;
    const char* text = event->hasString         ? event->stringValue.c_str()
                       : event->data->hasString ? event->data->stringValue.c_str()
                                                : "";
    const int32_t map =
        DS_MapCreateFromPairs(5, "name", 0.0, event->data->name.c_str(), "track", static_cast<double>(track), nullptr,
                              "integer", static_cast<double>(event->intValue), nullptr, "float",
                              static_cast<double>(event->floatValue), nullptr, "string", 0.0, text);
    const uint32_t serial = DS_MapSerial(map);
    EventDataMap = map;
    PerformEventOn(instance, instance, kOtherEvent, kAnimationEvent);
    // The event's code may have destroyed the map already (and its id may name a newer map by now).
    if (map >= 0 && DS_MapSerial(map) == serial) DS_MapDestroy(map);
    EventDataMap = -1;
}

// Null is ignored here, whereas StartAnimation would take it as the first animation.
void CSkeletonInstance::SetAnimation(const char* name)
{
    if (m_pState == nullptr || name == nullptr) return;
    StartAnimation(name);
}

void CSkeletonInstance::SetAnimationOnTrack(const char* name, int track)
{
    if (m_pState == nullptr || name == nullptr) return;
    // Track 0 goes through StartAnimation because Pose depends on m_lastFrame and
    // m_pCurrentAnimation, which follow that track alone.
    if (track == 0)
    {
        StartAnimation(name);
        return;
    }
    SkAnimationState_SetAnimationByName(m_pState, track, name, true);
}

// Gives an empty string, not null, for an empty track, so callers can compare or build a
// std::string from it directly.
const char* CSkeletonInstance::GetAnimationName(int track) const
{
    const SkTrackEntry* entry = m_pState != nullptr ? m_pState->GetCurrent(track) : nullptr;
    return entry != nullptr && entry->animation != nullptr ? entry->animation->name.c_str() : "";
}

void CSkeletonInstance::ClearTrack(int track)
{
    if (m_pState != nullptr) SkAnimationState_ClearTrack(m_pState, track);
}

int CSkeletonInstance::TrackCount() const
{
    return m_pState != nullptr ? static_cast<int>(m_pState->tracks.size()) : 0;
}

void CSkeletonInstance::SetMix(const char* from, const char* to, float duration)
{
    if (m_pStateData != nullptr && from != nullptr && to != nullptr) m_pStateData->SetMixByName(from, to, duration);
}

float CSkeletonInstance::GetAnimationDuration(const char* name) const
{
    const SkAnimation* animation = m_pData != nullptr && name != nullptr ? m_pData->FindAnimation(name) : nullptr;
    if (animation == nullptr)
    {
        DebugConsole->Output("WARNING: Could not find animation \"%s\"\n", name != nullptr ? name : "");
        return 0;
    }
    return animation->duration;
}

int CSkeletonInstance::GetAnimationFrames(const char* name) const
{
    const SkAnimation* animation = m_pData != nullptr && name != nullptr ? m_pData->FindAnimation(name) : nullptr;
    if (animation == nullptr)
    {
        DebugConsole->Output("WARNING: Could not find animation \"%s\"\n", name != nullptr ? name : "");
        return 0;
    }
    return Skeleton_FramesOf(animation->duration);
}

int CSkeletonInstance::GetFrameCount(int track) const
{
    const SkTrackEntry* entry = m_pState != nullptr ? m_pState->GetCurrent(track) : nullptr;
    if (entry == nullptr || entry->animation == nullptr) return 0;
    return Skeleton_FramesOf(entry->animation->duration);
}

int CSkeletonInstance::GetFrame(int track) const
{
    const SkTrackEntry* entry = m_pState != nullptr ? m_pState->GetCurrent(track) : nullptr;
    const int rate = Skeleton_FrameRate();
    if (entry == nullptr || rate <= 0) return 0;
    const float duration = entry->animation != nullptr ? entry->animation->duration : 0.0f;
    return Real_ClampToInt32(Sprite_WrapValue(entry->time * rate, rate * duration));
}

void CSkeletonInstance::SetFrame(int track, int frame)
{
    SkTrackEntry* entry = m_pState != nullptr ? m_pState->GetCurrent(track) : nullptr;
    const int rate = Skeleton_FrameRate();
    if (entry == nullptr || rate <= 0) return;
    const float duration = entry->animation != nullptr ? entry->animation->duration : 0.0f;
    // The reverse of GetFrame: at 30 frames a second, frame 45 of a 2-second animation (60 frames)
    // becomes 1.5 s.
    entry->time = Sprite_WrapValue(static_cast<float>(frame), rate * duration) / static_cast<float>(rate);
    // Makes the next Pose apply the new time even if nothing else changed. m_lastFrame stays, so
    // that Pose still adds its own step.
    m_dirty = true;
}

// Null selects the default skin. An unknown name returns before the slots are reset, so the
// current look stays.
void CSkeletonInstance::SetSkin(const char* name)
{
    if (m_pSkeleton == nullptr) return;
    if (name == nullptr)
    {
        if (m_pData->defaultSkin != nullptr) SkSkeleton_SetSkin(m_pSkeleton, m_pData->defaultSkin);
    }
    else if (!SkSkeleton_SetSkinByName(m_pSkeleton, name))
        return;
    SkSkeleton_SetSlotsToSetupPose(m_pSkeleton);
}

const char* CSkeletonInstance::GetSkinName() const
{
    return m_pSkeleton != nullptr && m_pSkeleton->skin != nullptr ? m_pSkeleton->skin->name.c_str() : "";
}
