/*
 * Poses a skeleton from keyed timelines and reports what happens on each playing track.
 * SkAnimationState_Update only moves the clocks of the track entries; SkAnimationState_Apply then
 * samples each entry, blends it into the bones and slots, and tells the listener about user events
 * and completed loops. An entry's lastTime and time mark the stretch played since the previous
 * Apply, which is what events and loop ends are found from. Setting an animation may keep the old
 * entry as the new one's previous, so both are applied until the fade is over.
 */
#include "Kits/Skeleton/SkAnimationState.h"

#include <cmath>
#include <cstring>

namespace
{
// Adds or removes whole turns until the angle lies in -180..180, so a difference of 350 becomes
// -10 and a rotation takes the short way round.
float WrapAngle(float degrees)
{
    while (degrees > 180)
        degrees -= 360;
    while (degrees < -180)
        degrees += 360;
    return degrees;
}

// Index of the last key at or before time (the caller has checked time >= times[0]).
size_t KeyAt(const std::vector<float>& times, float time)
{
    // When several keys share a time the last of them wins, because the scan goes on while the
    // next key is not later than time.
    size_t i = 0;
    while (i + 1 < times.size() && times[i + 1] <= time)
        ++i;
    return i;
}

// The keyed values at time, interpolated linearly; false before the first key.
bool Sample(const SkTimeline& t, float time, float* v1, float* v2)
{
    if (t.times.empty() || time < t.times[0]) return false;
    const size_t i = KeyAt(t.times, time);
    // Past the last key its values are held; there is no next key to interpolate towards.
    if (i + 1 >= t.times.size())
    {
        *v1 = t.values1[i];
        *v2 = t.values2[i];
        return true;
    }
    const float span = t.times[i + 1] - t.times[i];
    const float pct = span > 0 ? (time - t.times[i]) / span : 0.0f;
    // Rotation keys blend along the shorter arc: from 170 to -170 the difference of -340 wraps to
    // 20, so halfway gives 180 and not 0.
    if (t.type == SK_TIMELINE_ROTATE)
        *v1 = t.values1[i] + WrapAngle(t.values1[i + 1] - t.values1[i]) * pct;
    else
        *v1 = t.values1[i] + (t.values1[i + 1] - t.values1[i]) * pct;
    *v2 = t.values2[i] + (t.values2[i + 1] - t.values2[i]) * pct;
    return true;
}

// The window excludes lastTime and includes time, so with steps 0.2 to 0.5 and 0.5 to 0.8 an event
// keyed at 0.5 fires in the first step only.
void FireEvents(const SkTimeline& t, float lastTime, float time, std::vector<SkEvent>* events)
{
    for (const SkEvent& e : t.events)
        if ((e.time > lastTime || (lastTime < 0 && e.time >= 0)) && e.time <= time) events->push_back(e);
}

void ApplyTimeline(const SkTimeline& t, SkSkeleton* skeleton, float lastTime, float time, float duration,
                   std::vector<SkEvent>* events, float alpha)
{
    float v1 = 0, v2 = 0;
    switch (t.type)
    {
        case SK_TIMELINE_ROTATE:
        {
            if (!Sample(t, time, &v1, &v2)) return;
            SkBone& bone = skeleton->bones[t.index];
            // Keyed values are offsets from the setup pose in bone.data, and alpha moves the bone
            // that share of the way from its present pose. With a setup rotation of 10, a key of
            // 30, the bone at 0 and alpha 0.25, it turns to 10.
            bone.rotation += WrapAngle(bone.data->rotation + v1 - bone.rotation) * alpha;
            return;
        }
        case SK_TIMELINE_TRANSLATE:
        {
            if (!Sample(t, time, &v1, &v2)) return;
            SkBone& bone = skeleton->bones[t.index];
            bone.x += (bone.data->x + v1 - bone.x) * alpha;
            bone.y += (bone.data->y + v2 - bone.y) * alpha;
            return;
        }
        case SK_TIMELINE_SCALE:
        {
            if (!Sample(t, time, &v1, &v2)) return;
            SkBone& bone = skeleton->bones[t.index];
            // Scale keys multiply the setup scale, where translation keys are added to the setup
            // position.
            bone.scaleX += (bone.data->scaleX * v1 - bone.scaleX) * alpha;
            bone.scaleY += (bone.data->scaleY * v2 - bone.scaleY) * alpha;
            return;
        }
        case SK_TIMELINE_ATTACHMENT:
        {
            if (t.times.empty() || time < t.times[0]) return;
            const size_t i = KeyAt(t.times, time);
            SkSlot& slot = skeleton->slots[t.index];
            // Attachments can't be blended, so alpha is ignored and the switch is made at once,
            // even early in a fade. A key without a name empties the slot.
            slot.attachment = t.hasName[i] ? SkSkeleton_GetAttachment(skeleton, t.index, t.names[i].c_str()) : nullptr;
            return;
        }
        case SK_TIMELINE_EVENT:
            if (events == nullptr) return;
            if (lastTime > time)
            {
                // Wrapped past the end of a looping animation: the rest of the loop, then its start.
                FireEvents(t, lastTime, duration, events);
                // A negative start lets an event keyed at 0 fire in the new loop; starting from 0
                // would leave it out of the window.
                lastTime = -1;
            }
            FireEvents(t, lastTime, time, events);
            return;
    }
}
} // namespace

void SkAnimation_Apply(const SkAnimation* animation, SkSkeleton* skeleton, float lastTime, float time, bool loop,
                       std::vector<SkEvent>* events, float alpha)
{
    if (animation == nullptr || skeleton == nullptr) return;
    const float duration = animation->duration;
    if (loop && duration > 0)
    {
        time = std::fmod(time, duration);
        if (time < 0) time += duration;
        // The starting value of -1 must stay as it is: wrapped, it would land near the end of the
        // loop and look like a wrap that never took place.
        if (lastTime > 0)
        {
            lastTime = std::fmod(lastTime, duration);
            if (lastTime < 0) lastTime += duration;
        }
    }
    for (const SkTimeline& t : animation->timelines)
        ApplyTimeline(t, skeleton, lastTime, time, duration, events, alpha);
}

void SkAnimationStateData::SetMix(const SkAnimation* from, const SkAnimation* to, float duration)
{
    // Pairs are directed, so a mix set for one direction says nothing about the other. Setting a
    // pair again replaces its duration, which keeps one entry for each pair.
    for (SkMix& mix : mixes)
        if (mix.from == from && mix.to == to)
        {
            mix.duration = duration;
            return;
        }
    mixes.push_back({from, to, duration});
}

bool SkAnimationStateData::SetMixByName(const char* from, const char* to, float duration)
{
    const SkAnimation* a = skeletonData->FindAnimation(from);
    const SkAnimation* b = skeletonData->FindAnimation(to);
    if (a == nullptr || b == nullptr) return false;
    SetMix(a, b, duration);
    return true;
}

float SkAnimationStateData::GetMix(const SkAnimation* from, const SkAnimation* to) const
{
    for (const SkMix& mix : mixes)
        if (mix.from == from && mix.to == to) return mix.duration;
    return defaultMix;
}

SkAnimationStateData* SkAnimationStateData_Create(const SkSkeletonData* data)
{
    auto* out = new SkAnimationStateData;
    out->skeletonData = data;
    return out;
}

void SkAnimationStateData_Dispose(SkAnimationStateData* data)
{
    delete data;
}

SkTrackEntry* SkAnimationState::GetCurrent(int trackIndex) const
{
    if (trackIndex < 0 || static_cast<size_t>(trackIndex) >= tracks.size()) return nullptr;
    return tracks[trackIndex].get();
}

SkAnimationState* SkAnimationState_Create(SkAnimationStateData* data)
{
    auto* state = new SkAnimationState;
    state->data = data;
    return state;
}

void SkAnimationState_Dispose(SkAnimationState* state)
{
    // Frees the track entries and those fading out with them, without sending end events; the mix
    // data in state->data is left to its owner.
    delete state;
}

SkTrackEntry* SkAnimationState_SetAnimation(SkAnimationState* state, int trackIndex, const SkAnimation* animation,
                                            bool loop)
{
    if (trackIndex < 0 || animation == nullptr) return nullptr;
    if (static_cast<size_t>(trackIndex) >= state->tracks.size()) state->tracks.resize(trackIndex + 1);
    auto entry = std::make_unique<SkTrackEntry>();
    entry->animation = animation;
    entry->loop = loop;
    std::unique_ptr<SkTrackEntry>& slot = state->tracks[trackIndex];
    if (slot != nullptr)
    {
        // Sent while the old entry is still on the track, so the listener can read it through
        // GetCurrent.
        if (state->listener != nullptr) state->listener(state, trackIndex, SK_EVENT_END, nullptr, 0);
        entry->mixDuration = state->data->GetMix(slot->animation, animation);
        if (entry->mixDuration > 0)
        {
            // Drops a fade still under way, so at most two animations blend on a track: if C
            // interrupts a fade from A to B, A stops at once and C fades from B.
            slot->previous.reset();
            entry->previous = std::move(slot);
        }
    }
    slot = std::move(entry);
    if (state->listener != nullptr) state->listener(state, trackIndex, SK_EVENT_START, nullptr, 0);
    // Looked up again because the listener may have changed the track during the start event.
    return state->GetCurrent(trackIndex);
}

SkTrackEntry* SkAnimationState_SetAnimationByName(SkAnimationState* state, int trackIndex, const char* name, bool loop)
{
    return SkAnimationState_SetAnimation(state, trackIndex, state->data->skeletonData->FindAnimation(name), loop);
}

void SkAnimationState_ClearTrack(SkAnimationState* state, int trackIndex)
{
    if (state->GetCurrent(trackIndex) == nullptr) return;
    if (state->listener != nullptr) state->listener(state, trackIndex, SK_EVENT_END, nullptr, 0);
    state->tracks[trackIndex].reset();
}

// The outgoing animation keeps playing while it fades. lastTime is not touched here, so several
// updates before one Apply widen the event window instead of losing events.
void SkAnimationState_Update(SkAnimationState* state, float delta)
{
    for (auto& entry : state->tracks)
    {
        if (entry == nullptr) continue;
        entry->time += delta;
        if (entry->previous == nullptr) continue;
        entry->previous->time += delta;
        entry->mixTime += delta;
    }
}

void SkAnimationState_Apply(SkAnimationState* state, SkSkeleton* skeleton)
{
    struct SFired
    {
        int track;
        SkEventType type;
        SkEvent event;
        int loops;
    };
    std::vector<SFired> fired;
    std::vector<SkEvent> events;
    for (size_t i = 0; i < state->tracks.size(); ++i)
    {
        SkTrackEntry* entry = state->tracks[i].get();
        if (entry == nullptr) continue;
        events.clear();
        // The old animation is applied in full, then the new one pulls the pose towards itself:
        // 0.1 into a fade of 0.4 gives it a weight of 0.25. The old one gets no event list, so its
        // user events are silent during the fade.
        if (entry->previous != nullptr && entry->mixTime < entry->mixDuration)
        {
            const SkTrackEntry& p = *entry->previous;
            SkAnimation_Apply(p.animation, skeleton, p.lastTime, p.time, p.loop, nullptr, 1.0f);
            SkAnimation_Apply(entry->animation, skeleton, entry->lastTime, entry->time, entry->loop, &events,
                              entry->mixTime / entry->mixDuration);
        }
        else
        {
            entry->previous.reset();
            SkAnimation_Apply(entry->animation, skeleton, entry->lastTime, entry->time, entry->loop, &events, 1.0f);
        }
        for (SkEvent& e : events)
            fired.push_back({static_cast<int>(i), SK_EVENT_USER, std::move(e), 0});
        const float duration = entry->animation->duration;
        // A completion is a change in the number of whole loops played: with duration 2, going
        // from 3.9 to 4.1 raises it from 1 to 2 and reports 2. A step over several loop ends
        // reports once, with the total. The test on lastTime keeps the first Apply, coming from
        // -1, from counting as a loop.
        if (entry->loop && duration > 0 && entry->lastTime >= 0 &&
            std::floor(entry->time / duration) > std::floor(entry->lastTime / duration))
            fired.push_back(
                {static_cast<int>(i), SK_EVENT_COMPLETE, SkEvent(), static_cast<int>(entry->time / duration)});
        // Moved on only now, since both the event window and the loop test above need the old
        // value.
        entry->lastTime = entry->time;
        if (entry->previous != nullptr) entry->previous->lastTime = entry->previous->time;
    }
    if (state->listener == nullptr) return;
    // Tracks come in ascending order, and within a track user events precede the completion. The
    // event pointer refers to this function's local list, so it is valid only during the call.
    for (const SFired& f : fired)
        state->listener(state, f.track, f.type, f.type == SK_EVENT_USER ? &f.event : nullptr, f.loops);
}
