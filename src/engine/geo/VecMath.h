// Normals of polylines for widening them into strips. Vertices are three floats (x, y, z),
// 12 bytes apart; normals go to x and y of an array of the same layout (z untouched).
// Lengths use the fast inverse square root, so results are good to three or four digits.
#pragma once

void calc_polyline_normals(const float* vertices, float* normals, int count);
// Unit normal (d.y, -d.x)/|d| of d = b - a.
void Vec_SegmentNormal(const float* a, const float* b, float* out);
// The same normal of d = b - a, end point given first.
void Vec_SegmentNormalBack(const float* b, const float* a, float* out);
// Unit normal at an inner vertex, on the same side as the end normals.
void Vec_VertexNormal(const float* current, const float* previous, const float* next, float* out);
// Scales the pair to unit length in place.
void Vec_Normalize2d(double* v);
inline void normalize_vec2d(double* v) { Vec_Normalize2d(v); }
