// Patterned lines (railways, boundaries): quads per segment, as wide as the line, with
// the pattern repeated along them.
attribute vec3 Position;     // longitude, latitude (1/2560 arc-second), 0
attribute vec3 Offset;       // unit direction of the point
attribute vec2 SourceColor;  // u along the line in pattern lengths, v across (0 to 1)

// The build puts MapView.glsl (view uniforms, viewPoint, turnByMap) before this text.
uniform float fLineWidth;  // line width in pixels
uniform int IsRollUFO;
uniform float fUFOAngle;

varying vec2 vTexCoord;

void main() {
    vec2 side = turnByMap(Offset.xy) * (fLineWidth * 0.5);
    gl_Position = Projection * vec4(viewPoint(Position) + side, 0.0, 1.0);
    vTexCoord = SourceColor;
}
