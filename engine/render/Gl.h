// The OpenGL ES 3.0 API as the renderer uses it (one include for every file that calls GL).
#pragma once

#include <GLES3/gl3.h>
