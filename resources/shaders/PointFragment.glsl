// Premultiplied pictures; elementColor, premultiplied too, shows where they are clear.
precision mediump float;

uniform sampler2D Texture;
uniform vec4 elementColor;

varying vec2 vTexCoord;

void main() {
    vec4 picture = texture2D(Texture, vTexCoord);
    gl_FragColor = picture + elementColor * (1.0 - picture.a);
}
