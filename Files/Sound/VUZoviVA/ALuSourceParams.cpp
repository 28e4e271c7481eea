/*
 * Turns a source's settings and the listener's state into a pitch and one gain per output channel.
 * ALu_CalcSourceParams first brings the vectors into listener space, then multiplies distance
 * attenuation, cone gain and the caller's gain, and clamps the product. A direct source stops
 * there with equal gains. Any other source goes on to the Doppler shift and to a row of the
 * device's panning table, chosen by PanningRow, which must number directions just as the table was
 * filled.
 */
#include "Files/Sound/VUZoviVA/ALCdevice.h"
#include "Files/Sound/VUZoviVA/ALu.h"

#include <cmath>

namespace
{
struct SVec
{
    float x, y, z;
};

float Dot(SVec a, SVec b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

SVec Normalise(SVec v)
{
    const float length = std::sqrt(Dot(v, v));
    // A zero vector stays zero instead of dividing by 0, so later dot products with it are 0.
    if (length == 0.0f) return v;
    return {v.x / length, v.y / length, v.z / length};
}

SVec FromArray(const float* a)
{
    return {a[0], a[1], a[2]};
}

float InverseAttenuation(float d, float r, float f)
{
    if (r <= 0.0f) return 1.0f;
    // With r 100, f 1 and d 300 the gain is 100 / 300, a third; a divisor at or below 0 gives full
    // gain.
    const float q = r + f * (d - r);
    return q > 0.0f ? r / q : 1.0f;
}

float LinearAttenuation(float d, float r, float m, float f)
{
    // Equal distances would divide by 0. With r 100, m 300, f 1 and d 200 the result is 1 - 100 /
    // 200 = 0.5.
    if (m == r) return 1.0f;
    return 1.0f + f * (r - std::min(d, m)) / (m - r);
}

float ExponentAttenuation(float d, float r, float f)
{
    if (r <= 0.0f || d <= 0.0f) return 1.0f;
    // With d 200, r 100 and f 1 this is 2 to the power -1, or 0.5.
    return static_cast<float>(std::pow(double(d) / double(r), -double(f)));
}

float ClampDistance(float d, float r, float m)
{
    // The upper bound is applied last and would win if m were below r, so the clamped models
    // return 1 for that case before they call this.
    if (d <= r) d = r;
    if (m <= d) d = m;
    return d;
}

float Attenuation(const ALsource* s, float d)
{
    const float r = s->referenceDistance, m = s->maxDistance, f = s->rolloffFactor;
    switch (s->distanceModel)
    {
        case AL_INVERSE_DISTANCE:
            return InverseAttenuation(d, r, f);
        case AL_INVERSE_DISTANCE_CLAMPED:
            if (r <= 0.0f || m < r) return 1.0f;
            return InverseAttenuation(ClampDistance(d, r, m), r, f);
        case AL_LINEAR_DISTANCE:
            return LinearAttenuation(d, r, m, f);
        case AL_LINEAR_DISTANCE_CLAMPED:
            if (m < r) return 1.0f;
            return LinearAttenuation(ClampDistance(d, r, m), r, m, f);
        case AL_EXPONENT_DISTANCE:
            return ExponentAttenuation(d, r, f);
        case AL_EXPONENT_DISTANCE_CLAMPED:
            if (m < r) return 1.0f;
            return ExponentAttenuation(ClampDistance(d, r, m), r, f);
        default:
            return 1.0f;
    }
}

float ConeGain(const ALsource* s, SVec direction, SVec toListener)
{
    const float angle = std::acos(Dot(direction, toListener)) * 57.295776f;
    const float inner = s->coneInnerAngle, outer = s->coneOuterAngle;
    // Between the two angles the gain slides from 1 to the outer gain: inner 30, outer 90, outer
    // gain 0.2 and angle 60 give 1 - 0.8 * 0.5 = 0.6. The test inside keeps equal angles from
    // dividing by 0.
    if (angle >= inner && angle <= outer)
    {
        if (outer <= inner) return 1.0f;
        return 1.0f + (s->coneOuterGain - 1.0f) * (angle - inner) / (outer - inner);
    }
    if (angle > outer) return s->coneOuterGain;
    return 1.0f;
}

// Row of the panning table for a direction in listener space (x right, z behind).
int PanningRow(float x, float z)
{
    const float d = std::fabs(x) + std::fabs(z);
    int k = d > 0.0f ? static_cast<int>(std::fabs(x) * 128.0f / d + 0.5f) : 0;
    // The two mirrorings carry the front right quarter to the others. For x 1 and z 1, k is 64 and
    // becomes 192, which RowAngle reads as 135 degrees; the final modulo turns 512 back into 0.
    if (z > 0.0f) k = 256 - k;
    if (x < 0.0f) k = 512 - k;
    return ((k % 512) + 512) % 512;
}
} // namespace

void ALu_CalcSourceParams(const ALsource* s, const ALCcontext_struct* c, const ALCdevice_struct* device, float gain,
                          SALuSourceParams* result)
{
    const float dopplerFactor = s->dopplerScale * c->dopplerFactor;

    SVec position, direction, velocity, listenerVelocity;
    // A relative source is already given in listener space, so it needs no rotation and the
    // listener counts as at rest.
    if (s->relative)
    {
        position = FromArray(s->position);
        direction = FromArray(s->direction);
        velocity = FromArray(s->velocity);
        listenerVelocity = {0.0f, 0.0f, 0.0f};
    }
    else
    {
        const SVec n = Normalise(FromArray(c->listenerAt));
        const SVec v = Normalise(FromArray(c->listenerUp));
        // Forward cross up points right. The right axis is normalised again because the up vector
        // need not be perpendicular to forward.
        const SVec u = Normalise({n.y * v.z - n.z * v.y, n.z * v.x - n.x * v.z, n.x * v.y - n.y * v.x});
        auto toListener = [&](SVec w) { return SVec{Dot(w, u), Dot(w, v), -Dot(w, n)}; };
        position = toListener({s->position[0] - c->listenerPosition[0], s->position[1] - c->listenerPosition[1],
                               s->position[2] - c->listenerPosition[2]});
        direction = toListener(FromArray(s->direction));
        velocity = toListener(FromArray(s->velocity));
        listenerVelocity = toListener(FromArray(c->listenerVelocity));
    }

    const float distance = std::sqrt(Dot(position, position));
    SVec toListener = {0.0f, 0.0f, 0.0f};
    if (distance > 0.0f) toListener = {-position.x / distance, -position.y / distance, -position.z / distance};
    direction = Normalise(direction);

    float g = Attenuation(s, distance) * gain * ConeGain(s, direction, toListener);
    // The lower bound comes second and wins if the two conflict. Listener gain follows the clamp,
    // so it can take the result outside both bounds.
    g = std::min(g, s->maxGain);
    g = std::max(g, s->minGain);
    g *= c->listenerGain;

    // These values survive only for a direct source, in the channels past the device's count; the
    // panned path clears them all.
    for (int i = 0; i < AL_MAX_CHANNELS; ++i)
        result->gains[i] = s->mixGains[i];
    if (s->direct)
    {
        result->pitch = 1.0f;
        for (uint32_t i = 0; i < device->panningChannels; ++i)
            result->gains[i] = g;
        return;
    }

    result->pitch = s->pitch;
    if (dopplerFactor != 0.0f)
    {
        const float speed = c->speedOfSound * c->dopplerVelocity;
        const float vmax = speed / dopplerFactor;
        // Holding speeds 1 short of vmax keeps the divisor below from reaching 0: at the upper
        // limit it equals dopplerFactor. A source approaching at 34 with speed 340 and factor 1
        // raises the pitch by 340 / 306.
        auto limit = [vmax](float v) { return v >= vmax ? vmax - 1.0f : v <= -vmax ? 1.0f - vmax : v; };
        const float vs = limit(Dot(toListener, velocity));
        const float vl = limit(Dot(toListener, listenerVelocity));
        // The ratio first, so that a source and listener at rest keep the pitch exactly.
        result->pitch = s->pitch * ((speed - dopplerFactor * vl) / (speed - dopplerFactor * vs));
    }

    float x = position.x, z = position.z;
    // Inside the reference distance the vector stays shorter than 1, so the sound spreads over all
    // speakers as the source nears the listener. At half that distance to the side, spread is 0.5;
    // straight overhead it is 0.
    const float l = std::max(s->referenceDistance, distance);
    if (l > 0.0f)
    {
        x /= l;
        z /= l;
    }
    const float* row = device->panningTable[PanningRow(x, z)];
    const float spread = std::sqrt(x * x + z * z);
    // Equal shares whose squares sum to 1, about 0.707 each for two channels.
    const float even = 1.0f / std::sqrt(static_cast<float>(device->panningChannels));
    for (int i = 0; i < AL_MAX_CHANNELS; ++i)
        result->gains[i] = 0.0f;
    for (uint32_t sp = 0; sp < device->panningChannels; ++sp)
        result->gains[sp] = (row[device->speakerOrder[sp]] * spread + even * (1.0f - spread)) * g;
}
