#pragma once

#include "app/StateFactory.h"

/// The game's two states for the Application: "TitleScreen" (the first) and
/// "TextAdventure".
StateFactory gameStates();
