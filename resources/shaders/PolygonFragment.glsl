// Areas in one colour.
precision mediump float;

uniform vec4 elementColor;

void main() {
    gl_FragColor = elementColor;
}
