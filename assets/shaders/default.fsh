#version 120
// The game's default shader: the texel times the vertex colour, with the runner's alpha test.
uniform sampler2D ov_BaseTexture;
uniform bool ov_AlphaTestEnabled;
uniform float ov_AlphaRefValue;

varying vec4 v_colour;
varying vec2 v_texcoord;

void main()
{
    vec4 colour = texture2D(ov_BaseTexture, v_texcoord) * v_colour;
    if (ov_AlphaTestEnabled && colour.a <= ov_AlphaRefValue)
    {
        discard;
    }
    gl_FragColor = colour;
}
