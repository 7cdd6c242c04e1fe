// The yardstick for the game's start-up: the least an SDL 1.2 + OpenGL program can
// do to show a frame. It asks for the same window (1280 x 720, or -w/-h) and pixel
// format as the game, clears, draws one quad, presents once and exits.
#include <SDL/SDL.h>
#include <SDL/SDL_opengl.h>

#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
    int width = 1280;
    int height = 720;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "-w") == 0)
            width = std::atoi(argv[i + 1]);
        else if (std::strcmp(argv[i], "-h") == 0)
            height = std::atoi(argv[i + 1]);
    }
    if (width <= 0 || height <= 0 || SDL_Init(SDL_INIT_VIDEO) < 0)
        return 1;
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_SWAP_CONTROL, 1);
    if (SDL_SetVideoMode(width, height, 0, SDL_OPENGL) == nullptr) {
        SDL_Quit();
        return 1;
    }
    glViewport(0, 0, width, height);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, width, height, 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glColor4f(0.2f, 0.3f, 0.8f, 1.0f);
    glBegin(GL_QUADS);
    glVertex2f(100, 100);
    glVertex2f(float(width) - 100, 100);
    glVertex2f(float(width) - 100, float(height) - 100);
    glVertex2f(100, float(height) - 100);
    glEnd();
    SDL_GL_SwapBuffers();
    SDL_Quit();
    return 0;
}
