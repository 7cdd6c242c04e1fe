/*
 * Passes a state's requests to switch or quit to its application.
 */
#include "app/GameState.h"

#include "app/Application.h"

void GameState::switchState(const std::string& name, const std::string& parameter) {
    application->switchState(name, parameter);
}

void GameState::quit() { application->quit(); }
