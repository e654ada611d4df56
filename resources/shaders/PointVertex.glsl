// Textured quads: labels, icons, placeholder tiles, bubbles and the cursor. Every corner
// sits at its anchor's map position plus its pixel offset.
attribute vec3 Position;     // anchor: longitude, latitude (1/2560 arc-second), 0
attribute vec3 Offset;       // corner offset in pixels, x right, y up
attribute vec2 SourceColor;  // texture coordinate

// The build puts MapView.glsl (view uniforms, viewPoint, turnByMap) before this text.
uniform float fLineWidth;  // label stretch factor while a zoom runs, else 1
uniform int iType;         // 2 upright labels and tiles, 3 names laid along roads
uniform int IsRollUFO;     // 1 while the cursor is drawn
uniform float fUFOAngle;

varying vec2 vTexCoord;

void main() {
    vec2 offset = Offset.xy;
    if (IsRollUFO == 1) {
        float c = cos(fUFOAngle);
        float s = sin(fUFOAngle);
        offset = vec2(offset.x * c - offset.y * s, offset.x * s + offset.y * c);
    } else if (iType == 3) {
        // Road names are laid out on the unturned map: they turn with it.
        offset = turnByMap(offset) * fLineWidth;
    } else {
        offset = offset * fLineWidth;
    }
    gl_Position = Projection * vec4(viewPoint(Position) + offset, 0.0, 1.0);
    vTexCoord = SourceColor;
}
