#include <cstdio>
#include <string>
#include <vector>

#include "app/Application.h"
#include "app/FatalError.h"
#include "game/GameStates.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    try {
        Application application(args, gameStates());
        application.run();
    } catch (const FatalError& error) {
        std::printf("%s\n", error.message().c_str());
        std::fflush(stdout);
    }
    return 0;
}
