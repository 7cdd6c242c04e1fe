#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

class Application;
class GameState;

/// The game's states as the Application makes them. main hands one to the
/// Application, so the application shell knows no state of its own and app/ never
/// reaches into game/ (the game's is gameStates(), game/GameStates.h).
struct StateFactory {
    using Maker = std::function<std::unique_ptr<GameState>(Application*)>;

    /// The name of the state the Application starts in.
    std::string first;
    /// Each state under the name that selects it in switchState; names compare
    /// exactly, case included.
    std::map<std::string, Maker> makers;
};
