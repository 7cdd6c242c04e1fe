// The desktop's GL driver, through GLEW's names: an entry point the driver lacks is null.
#include "graphics/OpenGLDriver.h"

#include <GL/glew.h>
#include <SDL/SDL.h>

#include <iostream>

namespace gldriver {

// GLEW fills these pointers when it is initialised with a current context, so asking earlier gives
// false. One entry point stands for the whole shader extension.
bool hasShaderObjects() { return glUniform1iARB != nullptr; }

bool hasShaderInfoLog() { return glGetInfoLogARB != nullptr && glGetObjectParameterivARB != nullptr; }

bool hasFramebufferObjects() {
    // makeRenderTarget calls all eight, so a single null one rules the target out.
    return glGenFramebuffersEXT && glBindFramebufferEXT && glGenRenderbuffersEXT && glBindRenderbufferEXT &&
           glRenderbufferStorageEXT && glFramebufferRenderbufferEXT && glFramebufferTexture2DEXT &&
           glCheckFramebufferStatusEXT;
}

bool hasNonPowerOfTwoTextures() { return GLEW_VERSION_2_0 || GLEW_ARB_texture_non_power_of_two; }

bool contextMade() { return true; }

bool hasBlendEquation() { return glBlendEquationEXT != nullptr; }

bool exactVertexColours() { return true; }

void requestVerticalSync() {
    // SDL applies GL attributes when it creates the context, so this has to come before
    // SDL_SetVideoMode.
    if (SDL_GL_SetAttribute(SDL_GL_SWAP_CONTROL, 1) < 0)
        std::cout << "OpenGLDrawer: Could not set vertical sync..." << std::endl;
}

} // namespace gldriver
