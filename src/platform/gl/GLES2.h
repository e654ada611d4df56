// OpenGL ES 2.0 for the map and its overlays, which call GL functions directly; the
// context, drawable and display link come from the rest of this folder.
#pragma once

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>
