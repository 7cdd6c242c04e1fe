// SDL's header renames main on Windows, where SDL's own start-up code calls it.
#include <SDL/SDL.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/Application.h"
#include "app/FatalError.h"
#include "game/GameStates.h"
#include "util/Platform.h"

int main(int argc, char** argv) {
    platform::keepLineEndsAsWritten();
    const std::vector<std::string> args(argv + 1, argv + argc);
    try {
        Application application(args, gameStates());
        application.run();
    } catch (const FatalError& error) {
        std::printf("%s\n", error.message().c_str());
        std::fflush(stdout);
        return error.status();
    }
    return 0;
}
