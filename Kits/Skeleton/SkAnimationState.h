// Playing animations on a skeleton: an animation applied at a time (with a mix weight), and the animation state
// with numbered tracks, looping, cross-fades between animations by mix durations, time steps and a listener that
// hears starts, ends, loop completions and user events.
#pragma once
#include "Kits/Skeleton/SkSkeleton.h"

#include <memory>
#include <vector>

// Applies the animation at time (wrapped when looping) with weight alpha 0..1; user events keyed after lastTime up to
// time are appended to events when it is not null (a lastTime of -1 includes events at time 0).
void SkAnimation_Apply(const SkAnimation* animation, SkSkeleton* skeleton, float lastTime, float time, bool loop,
                       std::vector<SkEvent>* events, float alpha);

struct SkMix
{
    const SkAnimation* from;
    const SkAnimation* to;
    float duration;
};

struct SkAnimationStateData
{
    const SkSkeletonData* skeletonData = nullptr;
    std::vector<SkMix> mixes;
    float defaultMix = 0;

    void SetMix(const SkAnimation* from, const SkAnimation* to, float duration);
    // False when either name is not an animation of the data.
    bool SetMixByName(const char* from, const char* to, float duration);
    float GetMix(const SkAnimation* from, const SkAnimation* to) const;
};
SkAnimationStateData* SkAnimationStateData_Create(const SkSkeletonData* data);
void SkAnimationStateData_Dispose(SkAnimationStateData* data);

enum SkEventType
{
    SK_EVENT_START = 0,
    SK_EVENT_END = 1,
    SK_EVENT_COMPLETE = 2,
    SK_EVENT_USER = 3,
};

struct SkTrackEntry
{
    const SkAnimation* animation = nullptr;
    bool loop = false;
    float time = 0, lastTime = -1;
    float mixTime = 0, mixDuration = 0;
    std::unique_ptr<SkTrackEntry> previous; // the animation being faded out
};

struct SkAnimationState;
using SkAnimationStateListener = void (*)(SkAnimationState* state, int trackIndex, SkEventType type,
                                          const SkEvent* event, int loopCount);

struct SkAnimationState
{
    SkAnimationStateData* data = nullptr;
    std::vector<std::unique_ptr<SkTrackEntry>> tracks; // null entries for empty tracks
    SkAnimationStateListener listener = nullptr;
    void* rendererObject = nullptr;

    SkTrackEntry* GetCurrent(int trackIndex) const;
};
SkAnimationState* SkAnimationState_Create(SkAnimationStateData* data);
void SkAnimationState_Dispose(SkAnimationState* state);
// Puts the animation on the track, fading from the one playing there over their mix duration.
SkTrackEntry* SkAnimationState_SetAnimation(SkAnimationState* state, int trackIndex, const SkAnimation* animation,
                                            bool loop);
SkTrackEntry* SkAnimationState_SetAnimationByName(SkAnimationState* state, int trackIndex, const char* name, bool loop);
void SkAnimationState_ClearTrack(SkAnimationState* state, int trackIndex);
void SkAnimationState_Update(SkAnimationState* state, float delta);
// Applies every track in order; the listener hears the events after all tracks are applied, so it may change the
// state.
void SkAnimationState_Apply(SkAnimationState* state, SkSkeleton* skeleton);
