#version 120
// Shadowed text, the shadow's pass: the four black copies of the glyph shifted diagonally by 0.7 room units, blended
// as one. Black drawn with alpha a leaves dst * (1 - a), so the four draws leave dst * (1 - a1)(1 - a2)(1 - a3)(1 - a4)
// and one draw of alpha 1 - (1 - a1)(1 - a2)(1 - a3)(1 - a4) leaves the same. A copy counts only where its own
// shifted quad would have covered the fragment, and only past the runner's alpha test as its draw would have.
uniform sampler2D ov_BaseTexture;
uniform bool ov_AlphaTestEnabled;
uniform float ov_AlphaRefValue;

const float kReach = 0.7;

varying vec4 v_colour;
varying vec2 v_position;
varying vec3 v_left;
varying vec3 v_right;
varying vec3 v_top;
varying vec3 v_bottom;

vec2 s_low;        // the quad's top-left corner, room units
vec2 s_high;       // its bottom-right corner
vec2 s_uvLow;      // the texture coordinate at the top-left corner
vec2 s_uvPerUnit;  // texture coordinate per room unit

// The alpha the glyph drawn shifted by `shift` gives this fragment.
float Copy(vec2 shift)
{
    vec2 at = v_position - shift;
    vec2 inside = step(s_low, at) * (1.0 - step(s_high, at));
    float a = texture2D(ov_BaseTexture, s_uvLow + (at - s_low) * s_uvPerUnit).a * v_colour.a * inside.x * inside.y;
    return (ov_AlphaTestEnabled && a <= ov_AlphaRefValue) ? 0.0 : a;
}

void main()
{
    s_low = vec2(v_left.x / v_left.z, v_top.x / v_top.z);
    s_high = vec2(v_right.x / v_right.z, v_bottom.x / v_bottom.z);
    s_uvLow = vec2(v_left.y / v_left.z, v_top.y / v_top.z);
    vec2 uvHigh = vec2(v_right.y / v_right.z, v_bottom.y / v_bottom.z);
    s_uvPerUnit = (uvHigh - s_uvLow) / (s_high - s_low);
    float kept = (1.0 - Copy(vec2(kReach, kReach))) * (1.0 - Copy(vec2(-kReach, -kReach))) *
                 (1.0 - Copy(vec2(-kReach, kReach))) * (1.0 - Copy(vec2(kReach, -kReach)));
    if (kept >= 1.0)
    {
        discard;
    }
    gl_FragColor = vec4(0.0, 0.0, 0.0, 1.0 - kept);
}
