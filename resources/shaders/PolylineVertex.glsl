// Solid wide lines: each line point comes twice, pushed apart along its unit direction
// (given on the map, so it turns with it) to the line width in pixels.
attribute vec3 Position;     // longitude, latitude (1/2560 arc-second), 0
attribute vec3 Offset;       // unit direction of the point, or of a circle's rim
attribute vec2 SourceColor;  // not used by solid lines

// The build puts MapView.glsl (view uniforms, viewPoint, turnByMap) before this text.
uniform float fLineWidth;  // line width in pixels
uniform int IsRollUFO;
uniform float fUFOAngle;

void main() {
    vec2 side = turnByMap(Offset.xy) * (fLineWidth * 0.5);
    gl_Position = Projection * vec4(viewPoint(Position) + side, 0.0, 1.0);
}
