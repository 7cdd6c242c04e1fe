#pragma once

#include <cstdint>
#include <string>

#include "app/GameState.h"
#include "audio/AudioSingleton.h"
#include "game/AdventureModel.h"
#include "game/EngineSteps.h"

/// The adventure screen: holds a world of 16 x 8 rooms whose items are the notes of
/// the four melodic tracks, shows the room, the inventory, the answer to the last
/// command and the line being typed, and runs a command when Return is pressed.
/// The world, its texts, the interpreter and the typed line's editing are an
/// AdventureModel writing into the engine's step table.
///
/// Every new adventure places its items at random and writes them into the
/// engine's step table (which the title screen has just emptied); picking an item
/// up empties its step, dropping one writes the player's row at the player's
/// column. Escape, "home", "exit", "quit" and "goodbye" go back to the title.
///
/// While it exists the adventure is the engine's loop listener: registered last in
/// construction, unregistered first in destruction.
class TextAdventure : public GameState, public AudioSingleton::Callback {
public:
    explicit TextAdventure(Application* application);
    ~TextAdventure() override;

    void draw(Drawer& drawer) override;
    /// Escape leaves; otherwise the key symbol alone decides: Backspace, Return,
    /// or a typeable key (space ( ) - . 0-9 a-z) appended to the typed line.
    void actionPressed(const std::string& action, const KeyRecord& key) override;
    std::string name() override { return "TextAdventure"; }
    /// Audio thread; nothing on screen follows the music.
    void loopStarted() override {}

    /// Runs the typed line as one command. May switch back to the title screen,
    /// which destroys this object.
    void executeCommand();

    const AdventureWorld& getWorld() const { return model.getWorld(); }
    const std::string& getRoomDescription() const { return model.getRoomDescription(); }
    const std::string& getInventoryText() const { return model.getInventoryText(); }
    const std::string& getResponseText() const { return model.getResponseText(); }
    const std::string& getInputLine() const { return inputLine; }
    /// Commands run in this adventure so far (the browser page tells each one's answer).
    unsigned long commandsRun() const { return commandCount; }
    /// Which adventure of this run this is: 1 for the first, one more for each new one.
    /// The browser page tells a new adventure by it, even when no frame showed the
    /// title screen in between. Main thread.
    unsigned long adventureNumber() const { return number; }

    /// The character a key symbol types, or 0 for keys that type nothing.
    static char typedCharacter(int keySymbol) { return AdventureModel::typedCharacter(keySymbol); }

private:
    // Before the model, which writes through it.
    EngineSteps steps{AudioSingleton::instance()};
    AdventureModel model;
    /// The application's clock at this adventure's first frame: the underscore's blink
    /// is timed from it (see draw).
    std::uint32_t firstFrameMilliseconds = 0;
    bool drawnYet = false;
    std::string inputLine;
    unsigned long commandCount = 0;
    unsigned long number;
};
