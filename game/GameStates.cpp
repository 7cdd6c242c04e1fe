/*
 * Registers a maker for each screen under the name the screens pass to switchState; no screen is
 * built until its maker runs.
 */
#include "game/GameStates.h"

#include "game/TextAdventure.h"
#include "game/TitleScreen.h"

StateFactory gameStates() {
    StateFactory states;
    states.first = "TitleScreen";
    states.makers["TitleScreen"] = [](Application* application) { return std::make_unique<TitleScreen>(application); };
    states.makers["TextAdventure"] = [](Application* application) {
        return std::make_unique<TextAdventure>(application);
    };
    return states;
}
