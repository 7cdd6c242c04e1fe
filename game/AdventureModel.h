#pragma once

#include <string>

#include "audio/AudioSingleton.h"
#include "game/AdventureWorld.h"

/// The adventure without a screen: the world, its room and inventory texts, the
/// answer to the last command and the command interpreter. The adventure screen
/// (TextAdventure) and the terminal front end (tindlebay-text) both play through it,
/// so the two can never tell the same line apart.
///
/// Every item placed, picked up or dropped is written into the engine given at
/// construction (the game's is AudioSingleton::instance()). Main thread only; the
/// engine must outlive the model.
class AdventureModel {
public:
    explicit AdventureModel(AudioSingleton& engine) : engine(engine) {}

    /// What a command did to the adventure.
    enum class Outcome {
        stayed,  ///< still in the adventure; the texts describe what happened
        left,    ///< a leaving word ("exit", "quit", "goodbye", "go home"): the adventure is over
    };

    /// A new adventure: placeItems, then the room and inventory described.
    void begin();
    /// Empties the world and places 8 bass, 1 pad, 8 hi and 2 duck items, one per
    /// column per kind, writing each into the engine (whose melodic tracks must be
    /// empty, as the title screen leaves them). The texts are not rebuilt.
    void placeItems();
    void describeRoom();
    void describeInventory();
    /// Runs one typed line as a command (letters are folded to lower case first).
    /// After left, the caller ends the adventure; nothing here has changed then.
    Outcome execute(const std::string& line);
    /// Replaces the whole world, brings engine tracks 0 to 3 in line with it and
    /// describes it again (for tests and tools that need a known layout).
    void loadWorld(const AdventureWorld& layout);

    const AdventureWorld& getWorld() const { return world; }
    const std::string& getRoomDescription() const { return roomDescription; }
    const std::string& getInventoryText() const { return inventoryText; }
    /// Empty after a successful move, pick-up or drop.
    const std::string& getResponseText() const { return responseText; }

    /// The character a key symbol types, or 0 for keys that type nothing: space,
    /// ( ) - . 0-9 and a-z only (SDL symbols of those keys are their ASCII codes).
    static char typedCharacter(int keySymbol);
    /// line as the game's keyboard could have typed it: ASCII letters folded to lower
    /// case, every other character the keyboard cannot type dropped.
    static std::string typeableLine(const std::string& line);

private:
    void pickUp(const std::string& object);
    void drop(const std::string& object);
    Outcome move(const std::string& direction);

    AudioSingleton& engine;
    AdventureWorld world;
    std::string roomDescription;
    std::string inventoryText;
    std::string responseText;
};
