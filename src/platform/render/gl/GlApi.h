#pragma once

// OpenGL 3.3 core entry points, taken straight from the system's libOpenGL (the prototypes are
// declared by the glext header). Only the renderer's own sources include this.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>
