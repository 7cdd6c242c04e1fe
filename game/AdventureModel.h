#pragma once

#include <string>

#include "game/AdventureWorld.h"
#include "game/StepWriter.h"
#include "util/RandomGenerator.h"

/// The adventure without a screen: the world, its room and inventory texts, the
/// answer to the last command and the command interpreter. The adventure screen
/// (TextAdventure) and the terminal front end (tindlebay-text) both play through it,
/// so the two can never tell the same line apart.
///
/// Every item placed, picked up or dropped is written into the step table given at
/// construction (the game's engine, AudioSingleton::instance()); every random choice
/// (placement, the replies to lines it does not understand) is a draw of the
/// generator given, the process-wide one unless another is named. Main thread only;
/// both must outlive the model. Needs no engine, display or sound library.
class AdventureModel {
public:
    explicit AdventureModel(StepWriter& steps, RandomGenerator& random = RandomGenerator::instance())
        : steps(steps), random(random) {}

    /// What a command did to the adventure.
    enum class Outcome {
        stayed,  ///< still in the adventure; the texts describe what happened
        left,    ///< a leaving word ("exit", "quit", "goodbye", "go home"): the adventure is over
    };

    /// What ends every adventure before the next begins: the whole table emptied, so
    /// the items' parts fall silent and the next placement starts from an empty
    /// table. The title screen does it whenever it is created; tindlebay-text when a
    /// leaving word ends its adventure. The notes stay until then.
    static void silenceItems(StepWriter& steps) { steps.clearSteps(); }

    /// A new adventure: placeItems, then the room and inventory described.
    void begin();
    /// Empties the world and places 8 bass, 1 pad, 8 hi and 2 duck items, one per
    /// column per kind, writing each into the table (whose melodic tracks must be
    /// empty, as silenceItems leaves them). The texts are not rebuilt.
    void placeItems();
    void describeRoom();
    void describeInventory();
    /// Runs one typed line as a command (letters are folded to lower case first).
    /// After left, the caller ends the adventure; nothing here has changed then.
    Outcome execute(const std::string& line);
    /// Replaces the whole world, brings tracks 0 to 3 of the table in line with it and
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
    /// One key press on the typed line: Backspace (8) removes the last character (an
    /// empty line stays empty), a typeable key appends its character, any other key
    /// does nothing. True for Return (13): the line is then to be run, and is left as
    /// it is.
    static bool pressKey(std::string& line, int keySymbol);
    /// line as the game's keyboard could have typed it: ASCII letters folded to lower
    /// case, every other character the keyboard cannot type dropped.
    static std::string typeableLine(const std::string& line);

private:
    void move(const std::string& direction);
    void pickUp(const std::string& object);
    void drop(const std::string& object);

    StepWriter& steps;
    RandomGenerator& random;
    AdventureWorld world;
    std::string roomDescription;
    std::string inventoryText;
    std::string responseText;
};

static_assert(AdventureWorld::kindCount <= StepWriter::trackCount && AdventureWorld::columnCount == StepWriter::stepCount,
              "kinds are tracks and columns are steps");
