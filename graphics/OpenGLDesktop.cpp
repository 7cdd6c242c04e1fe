// The desktop's GL driver, through GLEW: an entry point the driver lacks is null.
#include "graphics/OpenGLDriver.h"

#include <GL/glew.h>

namespace gldriver {

bool hasShaderObjects() { return glUniform1iARB != nullptr; }

bool hasFramebufferObjects() {
    return glGenFramebuffersEXT && glBindFramebufferEXT && glGenRenderbuffersEXT && glBindRenderbufferEXT &&
           glRenderbufferStorageEXT && glFramebufferRenderbufferEXT && glFramebufferTexture2DEXT &&
           glCheckFramebufferStatusEXT;
}

bool hasBlendEquation() { return glBlendEquationEXT != nullptr; }

} // namespace gldriver
