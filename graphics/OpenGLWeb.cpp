// The GL driver in a browser: emscripten's emulation of the fixed-function pipeline on
// WebGL. Its GLEW header declares the extension entry points as plain functions, so
// they cannot be asked about; the answers are given here, and the calls the drawer
// makes on every draw are filled in.
#include "graphics/OpenGLDriver.h"

#include <GL/glew.h>

namespace gldriver {

// The game draws with neither; the desktop GLSL would not compile on WebGL anyway.
bool hasShaderObjects() { return false; }
bool hasShaderInfoLog() { return false; }
bool hasFramebufferObjects() { return false; }
bool hasBlendEquation() { return true; }
void requestVerticalSync() {}

} // namespace gldriver

extern "C" {

// Only unit 0 carries a texture in the emulation; the second unit's coordinates
// (the render target's shaders) have nothing to go to.
void glMultiTexCoord2f(GLenum target, GLfloat s, GLfloat t) {
    if (target == GL_TEXTURE0)
        glTexCoord2f(s, t);
}

void glBlendEquationEXT(GLenum mode) { glBlendEquation(mode); }

} // extern "C"
