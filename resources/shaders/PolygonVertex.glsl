// Areas: triangles at their map positions.
attribute vec3 Position;     // longitude, latitude (1/2560 arc-second), 0
attribute vec3 Offset;       // pixel shift, 0 unless an array is given
attribute vec2 SourceColor;  // not used by areas

// The build puts MapView.glsl (view uniforms, viewPoint, turnByMap) before this text.
uniform float fLineWidth;
uniform int IsRollUFO;
uniform float fUFOAngle;

void main() {
    gl_Position = Projection * vec4(viewPoint(Position) + Offset.xy, 0.0, 1.0);
}
