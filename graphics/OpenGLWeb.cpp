// The GL driver in a browser: emscripten's emulation of the fixed-function pipeline on
// WebGL. Its GLEW header declares the extension entry points as plain functions, so
// they cannot be asked about; the answers are given here, and the calls the drawer
// makes on every draw are filled in.
#include "graphics/OpenGLDriver.h"

#include <GL/glew.h>
#include <emscripten/html5.h>

namespace gldriver {

bool contextMade() { return emscripten_webgl_get_current_context() != 0; }

unsigned loadEntryPoints() {
    glewExperimental = GL_TRUE;
    return glewInit();
}

// The game draws with neither; the desktop GLSL would not compile on WebGL anyway.
bool hasShaderObjects() { return false; }
bool hasShaderInfoLog() { return false; }
bool hasFramebufferObjects() { return false; }
bool hasBlendEquation() { return true; }
// WebGL 1 takes other sizes only without mipmaps and repeat, and the drawer's textures
// use neither (clamped to their edges, linear or nearest filtering).
bool hasNonPowerOfTwoTextures() { return true; }
// GLImmediate keeps a colour given inside glBegin as four bytes.
bool exactVertexColours() { return false; }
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

// Named by the drawer's optional paths, which the answers above keep it from taking;
// defined so the program links, and harmless if ever called.
GLhandleARB glCreateShaderObjectARB(GLenum) { return 0; }
void glShaderSourceARB(GLhandleARB, GLsizei, const GLcharARB**, const GLint*) {}
void glCompileShaderARB(GLhandleARB) {}
GLhandleARB glCreateProgramObjectARB() { return 0; }
void glAttachObjectARB(GLhandleARB, GLhandleARB) {}
void glLinkProgramARB(GLhandleARB) {}
void glUseProgramObjectARB(GLhandleARB) {}
void glUniform1fARB(GLint, GLfloat) {}
void glUniform1iARB(GLint, GLint) {}
GLint glGetUniformLocationARB(GLhandleARB, const GLcharARB*) { return -1; }
void glGenFramebuffersEXT(GLsizei count, GLuint* names) {
    for (GLsizei i = 0; i < count; ++i)
        names[i] = 0;
}
void glBindFramebufferEXT(GLenum, GLuint) {}
void glGenRenderbuffersEXT(GLsizei count, GLuint* names) {
    for (GLsizei i = 0; i < count; ++i)
        names[i] = 0;
}
void glBindRenderbufferEXT(GLenum, GLuint) {}
void glRenderbufferStorageEXT(GLenum, GLenum, GLsizei, GLsizei) {}
void glFramebufferRenderbufferEXT(GLenum, GLenum, GLenum, GLuint) {}
void glFramebufferTexture2DEXT(GLenum, GLenum, GLenum, GLuint, GLint) {}
GLenum glCheckFramebufferStatusEXT(GLenum) { return 0; }

} // extern "C"
