// The page the game's start-up is compared with: emscripten's SDL 1.2 and legacy GL,
// one coloured quad on a cleared screen, emscripten's default shell. It notes when its
// first frame was drawn, as the game's page does.
#include <SDL/SDL.h>
#include <GL/gl.h>
#include <emscripten.h>

static void frame(void) {
    glClearColor(0.0f, 0.0f, 0.3f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glBegin(GL_QUADS);
    glColor3f(1.0f, 0.5f, 0.0f);
    glVertex2f(-0.5f, -0.5f);
    glColor3f(1.0f, 0.5f, 0.0f);
    glVertex2f(0.5f, -0.5f);
    glColor3f(1.0f, 0.5f, 0.0f);
    glVertex2f(0.5f, 0.5f);
    glColor3f(1.0f, 0.5f, 0.0f);
    glVertex2f(-0.5f, 0.5f);
    glEnd();
    SDL_GL_SwapBuffers();
    EM_ASM({
        if (window.tindlebayFirstFrame === undefined)
            window.tindlebayFirstFrame = performance.now();
    });
}

int main(void) {
    SDL_Init(SDL_INIT_VIDEO);
    SDL_SetVideoMode(1280, 720, 32, SDL_OPENGL);
    emscripten_set_main_loop(frame, 0, 0);
    return 0;
}
