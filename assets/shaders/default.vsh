#version 120
// The game's default shader: textured, vertex-coloured sprites and shapes.
attribute vec3 in_Position;
attribute vec4 in_Colour;
attribute vec2 in_TextureCoord;

// 0 world, 1 view, 2 projection, 3 world-view, 4 world-view-projection
uniform mat4 ov_Matrices[5];

varying vec4 v_colour;
varying vec2 v_texcoord;

void main()
{
    gl_Position = ov_Matrices[4] * vec4(in_Position, 1.0);
    v_colour = in_Colour;
    v_texcoord = in_TextureCoord;
}
