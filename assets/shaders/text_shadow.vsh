#version 120
// Shadowed text, the shadow's pass: every glyph quad grown by the shadow's reach on each side, so that one quad covers
// the four copies of the glyph shifted diagonally by that much. The runner's corner ids (shader_enable_corner_id) tell
// the corners apart: the low bit of red is set on the top-right and bottom-left corners, that of blue on the bottom
// ones. The quads are axis-aligned (unrotated text).
attribute vec3 in_Position;
attribute vec4 in_Colour;
attribute vec2 in_TextureCoord;

// 0 world, 1 view, 2 projection, 3 world-view, 4 world-view-projection
uniform mat4 ov_Matrices[5];

// How far the shadow's copies are shifted on each axis, in room units.
const float kReach = 0.7;

varying vec4 v_colour;
varying vec2 v_position; // the fragment's room position
// The quad's edges as drawn: (position, texture coordinate, 1) on the corners of that edge, 0 on the others, so that
// the fragment finds the edge's position and coordinate as xy / z.
varying vec3 v_left;
varying vec3 v_right;
varying vec3 v_top;
varying vec3 v_bottom;

void main()
{
    vec2 bits = mod(floor(in_Colour.rb * 255.0 + 0.5), 2.0);
    float right = abs(bits.x - bits.y);
    float bottom = bits.y;
    vec2 grown = in_Position.xy + (vec2(right, bottom) * 2.0 - 1.0) * kReach;
    gl_Position = ov_Matrices[4] * vec4(grown, in_Position.z, 1.0);
    v_colour = in_Colour;
    v_position = grown;
    vec3 across = vec3(in_Position.x, in_TextureCoord.x, 1.0);
    vec3 down = vec3(in_Position.y, in_TextureCoord.y, 1.0);
    v_left = (1.0 - right) * across;
    v_right = right * across;
    v_top = (1.0 - bottom) * down;
    v_bottom = bottom * down;
}
