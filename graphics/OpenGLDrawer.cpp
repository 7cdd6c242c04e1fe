#include "graphics/OpenGLDrawer.h"

#include <SDL/SDL.h>
#include <GL/gl.h>

#include <cstdlib>

OpenGLDrawer::OpenGLDrawer(std::int16_t virtualWidth, std::int16_t virtualHeight)
    : Drawer(virtualWidth, virtualHeight) {}

OpenGLDrawer::~OpenGLDrawer() {}

bool OpenGLDrawer::initialise(std::uint16_t width, std::uint16_t height, bool fullscreen, int) {
    Uint32 flags = SDL_OPENGL;
    if (fullscreen)
        flags |= SDL_FULLSCREEN;
    else
        setenv("SDL_VIDEO_CENTERED", "1", 1);
    return SDL_SetVideoMode(width, height, 0, flags) != nullptr;
}

void OpenGLDrawer::beginFrame() { glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT); }

void OpenGLDrawer::endFrame() { SDL_GL_SwapBuffers(); }
