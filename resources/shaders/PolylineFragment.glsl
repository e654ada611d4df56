// Lines in one colour (straight alpha: blended with source alpha when translucent).
precision mediump float;

uniform vec4 elementColor;

void main() {
    gl_FragColor = elementColor;
}
