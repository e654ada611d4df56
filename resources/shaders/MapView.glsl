// Shared head of the four vertex shaders: the build puts it before each of them in the
// bundle. The view: the map centre, map units per pixel and the rotation of the map.
uniform int vMapcenPointx;
uniform int vMapcenPointy;
uniform float fLon_100M;
uniform float fLat_100M;
uniform float fSinMapAngle;
uniform float fCosMapAngle;
uniform float fHeadUpViewHeight;
uniform float fAngle;
uniform float fMapScale;
uniform mat4 Projection;
uniform mat4 Modelview;  // never loaded

// Distance from the centre along one axis. The centre is split into a multiple of 4096
// and a rest, both exact as floats, so that it adds no rounding of its own to positions
// near 2^30.
float fromCentre(float position, int centre) {
    int high = (centre / 4096) * 4096;
    return (position - float(high)) - float(centre - high);
}

vec2 turnByMap(vec2 v) {
    return vec2(v.x * fCosMapAngle - v.y * fSinMapAngle, v.x * fSinMapAngle + v.y * fCosMapAngle);
}

// View pixels of a map position: centred, y up, turned with the map, and moved down by
// the heading-up shift.
vec2 viewPoint(vec3 position) {
    vec2 d = vec2(fromCentre(position.x, vMapcenPointx) / fLon_100M, fromCentre(position.y, vMapcenPointy) / fLat_100M);
    return turnByMap(d) - vec2(0.0, fHeadUpViewHeight);
}

