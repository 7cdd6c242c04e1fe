// The GL entry points where GLX is not the way to them (Windows): GLEW fetches them all.
#include "graphics/OpenGLDriver.h"

#include <GL/glew.h>

namespace gldriver {

unsigned loadEntryPoints() {
    glewExperimental = GL_TRUE;
    return glewInit();
}

} // namespace gldriver
