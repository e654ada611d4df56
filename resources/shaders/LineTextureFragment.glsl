// The line's pattern texture (premultiplied).
precision mediump float;

uniform sampler2D Texture;

varying vec2 vTexCoord;

void main() {
    gl_FragColor = texture2D(Texture, vTexCoord);
}
